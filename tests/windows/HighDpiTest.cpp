#include <QDir>
#include <QLocale>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTextStream>

#include <cmath>
#include <iostream>
#include <map>

#include "app/Startup.h"
#include "catalogue/RotorCatalogue.h"
#include "tests/windowparts/TextFit.h"
#include "tests/windows/WindowTestSupport.h"

// The windows at the desktop's scale factor, which ctest sets through QT_SCALE_FACTOR for each
// run of this program (1, 1.5 and 2). Qt then measures everything in device-independent pixels
// and draws in device pixels: every box must come out as its size at 100 % times the factor,
// and no text may grow out of its box when its glyphs are drawn at the larger size.
namespace rotaglen::testing {
namespace {

constexpr auto kPrintLayout = "--print-layout";
constexpr auto kLayoutLine = "box";

// The factor this run was started with; the windows must be drawn at it.
qreal ScaleFactor()
{
    bool ok = false;
    const qreal factor = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble(&ok);
    return ok ? factor : 1;
}

// The main window with fixed clock, locale, messages and browser, and the three information
// windows opened from it.
struct AllWindows {
    AllWindows()
    {
        main = std::make_unique<Form1>(Form1::Services{messages, clock, locale, browser});
        main->show();
        windows.push_back(main.get());
        for (const auto& [button, name] : {std::pair{"Command6", "Form2"}, std::pair{"Command8", "Form3"},
                                           std::pair{"Command7", "Form5"}}) {
            QTest::mouseClick(Find<QWidget>(*main, button), Qt::LeftButton);
            const auto open = VisibleWindows(QString::fromLatin1(name));
            EXPECT_EQ(open.size(), 1u) << name;
            if (!open.empty())
                windows.push_back(open.front());
        }
        for (QWidget* window : windows)
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window)) << window->objectName().toStdString();
    }

    ~AllWindows()
    {
        main.reset();
        CloseAllWindows();
    }

    RecordingMessageBox messages;
    FixedClock clock{{2026, 3, 7, 9, 5}};
    UsDateLocale locale;
    std::shared_ptr<RecordingBrowser> browser = std::make_shared<RecordingBrowser>();
    std::unique_ptr<Form1> main;
    std::vector<QWidget*> windows; // Form1, Form2, Form3, Form5
};

// Each control of a window under "Window.Control", with its box in the window's pixels.
using Layout = std::map<std::string, QRect>;

Layout LayoutOf(QWidget& window)
{
    Layout layout;
    const std::string prefix = window.objectName().toStdString() + ".";
    layout[window.objectName().toStdString()] = QRect(QPoint(), window.size());
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        const QString name = control->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || control->window() != &window)
            continue;
        layout[prefix + name.toStdString()] = QRect(control->mapTo(&window, QPoint()), control->size());
    }
    return layout;
}

// The layout as a run at 100 % makes it: this program started again with the factor 1.
Layout LayoutAtFactorOne()
{
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1"));
    run.setProcessEnvironment(environment);
    run.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kPrintLayout)});
    EXPECT_TRUE(run.waitForFinished(60000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    Layout layout;
    QTextStream lines(run.readAllStandardOutput());
    QString line;
    while (lines.readLineInto(&line)) {
        const QStringList fields = line.split(QLatin1Char(' '));
        if (fields.size() != 6 || fields[0] != QLatin1String(kLayoutLine))
            continue;
        layout[fields[1].toStdString()] =
            QRect(fields[2].toInt(), fields[3].toInt(), fields[4].toInt(), fields[5].toInt());
    }
    return layout;
}

// `box` in device pixels at `factor`, as Qt maps a widget's edges.
QRect InDevicePixels(const QRect& box, qreal factor)
{
    const QPoint topLeft(qRound(box.x() * factor), qRound(box.y() * factor));
    const QPoint end(qRound((box.x() + box.width()) * factor), qRound((box.y() + box.height()) * factor));
    return {topLeft, end - QPoint(1, 1)};
}

// The rows and columns of `image` inside `search` in which at least a quarter of the expected
// extent is painted exactly in `colour`: the edges of a filled box, whatever text it holds.
QRect PaintedBox(const QImage& image, const QRect& search, QRgb colour, QSize expected)
{
    const QRect area = search & image.rect();
    int top = -1, bottom = -1, left = -1, right = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int count = 0;
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixel(x, y) == colour;
        if (count * 4 >= expected.width()) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    }
    for (int x = area.left(); x <= area.right(); ++x) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            count += image.pixel(x, y) == colour;
        if (count * 4 >= expected.height()) {
            left = left < 0 ? x : left;
            right = x;
        }
    }
    if (top < 0 || left < 0)
        return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Where ink stands in an image drawn on a transparent ground, in device pixels.
QRect InkBounds(const QImage& image)
{
    int top = image.height(), bottom = -1, left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) == 0)
                continue;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    return bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QImage Transparent(QSize size, qreal factor)
{
    QImage image((QSizeF(size) * factor).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(factor);
    image.fill(Qt::transparent);
    return image;
}

// The ink of a label's text drawn by a copy of the label with room to spare, so that nothing is
// cut off: wrapped text keeps the width, and so its line breaks; a single line gets the room on
// both sides.
QRect UnclippedInk(const QLabel& label, const QString& text, qreal factor)
{
    QLabel copy;
    copy.setFont(label.font());
    copy.setTextFormat(label.textFormat());
    copy.setAlignment(label.alignment());
    copy.setWordWrap(label.wordWrap());
    copy.setIndent(label.indent());
    copy.setMargin(label.margin());
    copy.setContentsMargins(label.contentsMargins());
    copy.setText(text);
    const QSize room = label.wordWrap() ? QSize(label.width(), label.height() * 4) : label.size() * 4;
    copy.resize(room);
    QImage image = Transparent(room, factor);
    copy.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return InkBounds(image);
}

// The ink of one line of text drawn from the top left corner.
QRect UnclippedInk(const QFont& font, const QString& text, qreal factor)
{
    const QSize room(QFontMetrics(font).horizontalAdvance(text) * 2 + 20, QFontMetrics(font).height() * 3);
    QImage image = Transparent(room, factor);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(QPoint(), room), Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, text);
    painter.end();
    return InkBounds(image);
}

// The label's text as drawn at `factor` stays within the part of its box that the window shows.
void ExpectInkFits(const QLabel& label, const QString& text, qreal factor)
{
    if (text.trimmed().isEmpty())
        return;
    const QRect ink = UnclippedInk(label, text, factor);
    const QRect room = InDevicePixels(label.contentsRect() & VisibleRect(label), factor);
    const std::string what = Describe(label).toStdString() + " '" + text.toStdString() + "'";
    ASSERT_FALSE(ink.isNull()) << what << " drew nothing";
    if (label.wordWrap()) {
        EXPECT_TRUE(room.contains(ink)) << what;
    } else if (label.alignment() & Qt::AlignHCenter) {
        EXPECT_LE(ink.width(), room.width()) << what;
    } else {
        EXPECT_LE(ink.right(), room.right()) << what;
    }
    EXPECT_LE(ink.bottom(), room.bottom()) << what;
}

void ExpectLineInkFits(const QFont& font, const QString& text, const QRect& room, qreal factor,
                       const std::string& what)
{
    const QRect ink = UnclippedInk(font, text, factor);
    ASSERT_FALSE(ink.isNull()) << what << " '" << text.toStdString() << "' drew nothing";
    EXPECT_LE(ink.width(), InDevicePixels(room, factor).width()) << what << " '" << text.toStdString() << "'";
    EXPECT_LE(ink.height(), InDevicePixels(room, factor).height())
        << what << " '" << text.toStdString() << "'";
}

void ExpectEveryInkFits(QWidget& window, qreal factor)
{
    for (const QLabel* label : window.findChildren<QLabel*>())
        ExpectInkFits(*label, label->text(), factor);
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.features =
            button->autoDefault() ? QStyleOptionButton::AutoDefaultButton : QStyleOptionButton::None;
        const QRect contents =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button) &
            VisibleRect(*button);
        ExpectLineInkFits(button->font(), button->text(), contents, factor, Describe(*button).toStdString());
    }
    // A frame's caption is drawn into the box its text measures, which cuts off whatever ink
    // would stand outside it.
    for (const DesignFrame* frame : window.findChildren<DesignFrame*>()) {
        if (!frame->title().isEmpty())
            ExpectLineInkFits(frame->font(), frame->title(), frame->captionRect(), factor,
                              Describe(*frame).toStdString());
    }
}

class HighDpi : public ::testing::Test {
protected:
    const qreal factor = ScaleFactor();
    AllWindows all;
};

TEST_F(HighDpi, EveryWindowIsDrawnAtTheScaleFactorInFullResolution)
{
    ASSERT_EQ(all.windows.size(), 4u);
    EXPECT_DOUBLE_EQ(all.main->screen()->devicePixelRatio(), factor);
    const QString screenshots = qEnvironmentVariable("ROTAGLEN_SCREENSHOTS");
    for (QWidget* window : all.windows) {
        SCOPED_TRACE(window->objectName().toStdString());
        EXPECT_DOUBLE_EQ(window->devicePixelRatioF(), factor);
        const QPixmap picture = window->grab();
        EXPECT_DOUBLE_EQ(picture.devicePixelRatio(), factor);
        EXPECT_EQ(picture.size(), InDevicePixels(window->rect(), factor).size())
            << "drawn at full resolution";
        // The text keeps its size in the windows' pixels, so it grows with the boxes.
        EXPECT_EQ(QFontInfo(window->font()).pixelSize(), 11);
        if (!screenshots.isEmpty())
            picture.save(
                QDir(screenshots)
                    .filePath(
                        QStringLiteral("%1-%2.png").arg(window->objectName()).arg(qRound(factor * 100))));
    }
}

TEST_F(HighDpi, EveryControlIsItsBoxAtOneHundredPercentTimesTheFactor)
{
    const Layout reference = LayoutAtFactorOne();
    ASSERT_GT(reference.size(), 60u);
    std::size_t compared = 0;
    for (QWidget* window : all.windows) {
        for (const auto& [name, box] : LayoutOf(*window)) {
            const auto atOne = reference.find(name);
            ASSERT_NE(atOne, reference.end()) << name << " is missing at 100 %";
            EXPECT_EQ(InDevicePixels(box, factor), InDevicePixels(atOne->second, factor)) << name;
            ++compared;
        }
    }
    EXPECT_EQ(compared, reference.size()) << "a control at 100 % is missing here";
}

// The coloured fields and captions, found in the picture itself: each filled box stands where
// its box at 100 % times the factor puts it, to a device pixel.
TEST_F(HighDpi, EveryColouredBoxIsPaintedAtItsPlaceTimesTheFactor)
{
    const Layout reference = LayoutAtFactorOne();
    std::size_t checked = 0;
    for (QWidget* window : all.windows) {
        const QImage picture = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (QWidget* control : window->findChildren<QWidget*>()) {
            QWidget* parent = control->parentWidget();
            if (!control->autoFillBackground() || control->objectName().isEmpty() || !parent)
                continue;
            const QRgb colour = control->palette().color(control->backgroundRole()).rgb();
            if (colour == parent->palette().color(parent->backgroundRole()).rgb())
                continue; // a box in its container's colour has no edge to find
            if (qobject_cast<QLineEdit*>(control) || qobject_cast<QComboBox*>(control))
                continue; // an input box's white lies inside the frame that the style draws round it
            const std::string name =
                window->objectName().toStdString() + "." + control->objectName().toStdString();
            SCOPED_TRACE(name);
            const auto atOne = reference.find(name);
            ASSERT_NE(atOne, reference.end());
            const QRect expected = InDevicePixels(atOne->second & window->rect(), factor);
            const QRect painted =
                PaintedBox(picture, expected.adjusted(-4, -4, 4, 4), colour, expected.size());
            EXPECT_LE(std::abs(painted.left() - expected.left()), 1) << "left";
            EXPECT_LE(std::abs(painted.top() - expected.top()), 1) << "top";
            EXPECT_LE(std::abs(painted.right() - expected.right()), 1) << "right";
            EXPECT_LE(std::abs(painted.bottom() - expected.bottom()), 1) << "bottom";
            ++checked;
        }
    }
    // The title bands of the main and Help windows, and the main window's twelve coloured
    // captions and eleven white fields.
    EXPECT_EQ(checked, 2u + 12u + 11u);
}

// The text fit measured with the font's metrics, which are the same at every factor, and with
// the ink of the glyphs as they are drawn at this factor.
TEST_F(HighDpi, NoTextIsClippedAtTheFactor)
{
    for (QWidget* window : all.windows) {
        SCOPED_TRACE(window->objectName().toStdString());
        ExpectAllFixedTextFits(*window);
        ExpectEveryInkFits(*window, factor);
    }
}

TEST_F(HighDpi, NoCatalogueTextIsClippedAtTheFactor)
{
    const auto* valueBox = Find<QLabel>(*all.main, "Label24");
    const auto* maker = Find<QLabel>(*all.main, "Label16");
    QLineEdit* rotorField = Find<QComboBox>(*all.main, "Combo1")->lineEdit();
    constexpr int kLineEditMargins = 2; // Qt keeps two pixels each side of a line edit's text
    const QRect rotorRoom = rotorField->contentsRect().adjusted(kLineEditMargins, 0, -kLineEditMargins, 0);
    for (const Manufacturer manufacturer :
         {Manufacturer::BeckmanInstruments, Manufacturer::Sorvall, Manufacturer::Other})
        ExpectInkFits(*maker, QString::fromUtf8(RotorCatalogue::DisplayName(manufacturer).data()), factor);
    for (const Manufacturer manufacturer : {Manufacturer::BeckmanInstruments, Manufacturer::Sorvall}) {
        for (const CatalogueEntry& entry : RotorCatalogue::Rotors(manufacturer)) {
            const QString name = QString::fromUtf8(entry.name.data(), qsizetype(entry.name.size()));
            ExpectLineInkFits(rotorField->font(), name, rotorRoom, factor, "Combo1");
            const RotorSpec& specs = entry.specs;
            for (const std::string_view value :
                 {specs.MaxSpeed, specs.MaxRcf, specs.RMax, specs.RMin, specs.RAv.value_or("   - "),
                  specs.TubesVol, specs.Capacity, specs.KFactor})
                ExpectInkFits(*valueBox, QString::fromUtf8(value.data(), qsizetype(value.size())), factor);
        }
    }
}

// The separator lines of the About and Help windows grow with the window: as many device pixels
// high as their one-pixel box times the factor, in their fixed colour, along their whole length.
TEST_F(HighDpi, SeparatorLinesAreTheirBoxTimesTheFactorHigh)
{
    std::size_t checked = 0;
    for (QWidget* window : all.windows) {
        const auto* line = window->findChild<QWidget*>(QStringLiteral("Line1"), Qt::FindDirectChildrenOnly);
        if (!line)
            continue;
        SCOPED_TRACE(window->objectName().toStdString());
        const QImage picture = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect expected = InDevicePixels(QRect(line->mapTo(window, QPoint()), line->size()), factor);
        const QRect columns = expected & picture.rect();
        int top = -1, bottom = -1;
        for (int y = std::max(0, expected.top() - 4);
             y <= std::min(picture.height() - 1, expected.bottom() + 4); ++y) {
            int black = 0;
            for (int x = columns.left(); x <= columns.right(); ++x)
                black += picture.pixel(x, y) == qRgb(0, 0, 0);
            if (black == columns.width()) {
                top = top < 0 ? y : top;
                bottom = y;
            }
        }
        EXPECT_EQ(top, expected.top());
        EXPECT_EQ(bottom, expected.bottom());
        ++checked;
    }
    EXPECT_EQ(checked, 2u) << "the About and Help windows each have a line";
}

// Run with --print-layout, the program prints the layout of the four windows, one control a
// line, and ends: the reference at 100 % for a run at another factor. A window that fails to open
// leaves its controls out, which the run that asked for the layout notices.
int PrintLayout()
{
    AllWindows all;
    for (QWidget* window : all.windows) {
        for (const auto& [name, box] : LayoutOf(*window))
            std::cout << kLayoutLine << ' ' << name << ' ' << box.x() << ' ' << box.y() << ' ' << box.width()
                      << ' ' << box.height() << '\n';
    }
    return 0;
}

} // namespace
} // namespace rotaglen::testing

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication application(argc, argv);
    rotaglen::SetUpApplication();
    if (argc == 2 && std::string_view(argv[1]) == rotaglen::testing::kPrintLayout)
        return rotaglen::testing::PrintLayout();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
