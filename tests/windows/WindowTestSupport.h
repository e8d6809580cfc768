#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "app/Form1.h"
#include "catalogue/RotorCatalogue.h"
#include "infowindows/WebsiteOpener.h"
#include "tests/calculator/CalculatorDoubles.h"

namespace rotaglen::testing {

// The eight specifications of "Type 100Ti", the rotor shown at start, in display order.
inline const std::vector<std::string> kType100Ti{"100000", "799772",  "71.6", "39.5",
                                                 "55.5",   "8 x 6.5", "52",   "15"};

// The catalogue's rotor names of one manufacturer, in list order.
inline std::vector<std::string> NamesOf(Manufacturer manufacturer)
{
    const auto names = RotorCatalogue::RotorNames(manufacturer);
    return {names.begin(), names.end()};
}

// The entries of a rotor list, in order.
inline std::vector<std::string> ListOf(const QComboBox& combo)
{
    std::vector<std::string> names;
    for (int i = 0; i < combo.count(); ++i)
        names.push_back(combo.itemText(i).toStdString());
    return names;
}

// A control of a window's design: its name, the frame or window that holds it, its box in
// pixels from the design's twips, its caption (null where the text is a field's, not fixed) and
// its tooltip.
struct Placed {
    const char* name;
    const char* container;
    QRect box;
    const char* caption;
    const char* tooltip;
};

inline QString CaptionOf(const QWidget& widget)
{
    if (auto* label = qobject_cast<const QLabel*>(&widget))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(&widget))
        return button->text();
    if (auto* frame = qobject_cast<const QGroupBox*>(&widget))
        return frame->title();
    return {};
}

inline void ExpectPlaced(const QWidget& window, const Placed& placed)
{
    SCOPED_TRACE(placed.name);
    auto* widget = window.findChild<QWidget*>(QString::fromLatin1(placed.name));
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->parentWidget()->objectName().toStdString(), placed.container);
    EXPECT_EQ(widget->geometry(), placed.box);
    if (placed.caption) {
        EXPECT_EQ(CaptionOf(*widget).toStdString(), placed.caption);
    }
    EXPECT_EQ(widget->toolTip().toStdString(), placed.tooltip);
}

// Records each address instead of starting a browser, together with what windows were on the
// screen at that moment.
class RecordingBrowser final : public WebsiteOpener {
public:
    void open(std::string_view address) override
    {
        opened.emplace_back(address);
        visibleWindowsWhenOpened.push_back(visibleWindowNames());
    }

    static std::vector<std::string> visibleWindowNames()
    {
        std::vector<std::string> names;
        for (const QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible())
                names.push_back(window->objectName().toStdString());
        }
        return names;
    }

    std::vector<std::string> opened;
    std::vector<std::vector<std::string>> visibleWindowsWhenOpened;
};

// The visible top-level windows of one design name.
inline std::vector<QWidget*> VisibleWindows(const QString& name)
{
    std::vector<QWidget*> windows;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->objectName() == name)
            windows.push_back(window);
    }
    return windows;
}

// Lets closed windows finish being destroyed.
inline void DestroyClosedWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Closes every window a test left open, so the next test starts with none.
inline void CloseAllWindows()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            window->close();
    }
    DestroyClosedWindows();
}

template <class Widget> Widget* Find(QWidget& window, const char* name)
{
    auto* widget = window.findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

inline void Activate(QWidget& window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// The main window as the program starts it, with its messages recorded, the clock at 09:05 on
// 7 March 2026, the US English locale and a browser that only records.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<Form1>(Form1::Services{messages, clock, locale, browser});
        Activate(*window);
    }

    void TearDown() override
    {
        window.reset();
        CloseAllWindows();
    }

    template <class Widget = QWidget> Widget* control(const char* name)
    {
        return Find<Widget>(*window, name);
    }

    std::string text(const char* name)
    {
        QWidget* widget = control(name);
        if (auto* label = qobject_cast<QLabel*>(widget))
            return label->text().toStdString();
        if (auto* box = qobject_cast<QLineEdit*>(widget))
            return box->text().toStdString();
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            return combo->currentText().toStdString();
        ADD_FAILURE() << name << " holds no text";
        return {};
    }

    std::vector<std::string> specTexts()
    {
        std::vector<std::string> texts;
        for (const char* name :
             {"Label19", "Label20", "Label21", "Label22", "Label23", "Label24", "Label25", "Label26"})
            texts.push_back(text(name));
        return texts;
    }

    void clickOn(const char* name)
    {
        QWidget* widget = control(name);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    // Clicks into an input box and types, as a user does.
    void typeInto(const char* name, const QString& typed)
    {
        clickOn(name);
        QTest::keyClicks(control(name), typed);
    }

    // Opens the rotor list and clicks the entry with the mouse.
    void chooseWithMouse(const QString& rotor)
    {
        auto* combo = control<QComboBox>("Combo1");
        const int row = combo->findText(rotor, Qt::MatchExactly);
        ASSERT_GE(row, 0) << rotor.toStdString();
        combo->showPopup();
        QAbstractItemView* list = combo->view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
        const QModelIndex entry = list->model()->index(row, 0);
        list->scrollTo(entry);
        const QPoint at = list->visualRect(entry).center();
        QTest::mouseMove(list->viewport(), at);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTRY_VERIFY(!list->window()->isVisible());
    }

    // Alt with a letter presses its button as a short animated click; this returns once the
    // button has come back up and its handler has run.
    void pressAccessKey(Qt::Key letter)
    {
        press(letter, Qt::AltModifier);
        const auto anyDown = [] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                for (const QPushButton* button : top->findChildren<QPushButton*>()) {
                    if (button->isDown())
                        return true;
                }
            }
            return false;
        };
        for (int waited = 0; waited < 2000 && anyDown(); waited += 10)
            QTest::qWait(10);
        ASSERT_FALSE(anyDown());
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, key, modifiers);
    }

    // The name of the control that has the focus; the rotor box's text field counts as the box.
    std::string focusedName()
    {
        QWidget* focused = QApplication::focusWidget();
        if (!focused)
            return "(none)";
        if (qobject_cast<QComboBox*>(focused->parentWidget()))
            focused = focused->parentWidget();
        return focused->objectName().toStdString();
    }

    RecordingMessageBox messages;
    FixedClock clock{{2026, 3, 7, 9, 5}};
    UsDateLocale locale;
    std::shared_ptr<RecordingBrowser> browser = std::make_shared<RecordingBrowser>();
    std::unique_ptr<Form1> window;
};

} // namespace rotaglen::testing
