#include <QAbstractButton>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>

#include <string>
#include <vector>

#include "plannerwindow/PanelParts.h"
#include "plannerwindow/PlannerHelpText.h"
#include "tests/plannerwindow/PlannerWindowFixture.h"

// Help names every access key the window underlines, read from the window's own captions tab by
// tab, so a caption given another letter and not Help is caught here: each key with its caption's
// words on its tab's line of Help's keys, or on the line of those shown with every tab.
namespace rotaglen::plannerwindow::testing {
namespace {

struct Key {
    QChar letter;
    std::string words; // the caption as read aloud: "Tube angle (°)"
};

// The access key of a caption written with "&"; none where it has none.
QChar AccessKey(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text[i + 1].toUpper();
    }
    return {};
}

void AddKey(std::vector<Key>& keys, const QString& caption)
{
    const QChar letter = AccessKey(caption);
    if (letter.isNull())
        return;
    QString words = SpokenCaption(caption);
    words.remove(QChar(0x2026));
    keys.push_back({letter, words.toStdString()});
}

// The keys of the captions, buttons and group boxes in `widget`, shown now or once a choice on the
// page shows them (a salt's figures, a medium's).
std::vector<Key> KeysIn(const QWidget& widget)
{
    std::vector<Key> keys;
    for (QLabel* label : widget.findChildren<QLabel*>()) {
        if (label->buddy())
            AddKey(keys, label->text());
    }
    for (QAbstractButton* button : widget.findChildren<QAbstractButton*>())
        AddKey(keys, button->text());
    for (QGroupBox* box : widget.findChildren<QGroupBox*>())
        AddKey(keys, box->title());
    return keys;
}

// Help's line that begins with `start`; empty where it has none.
std::string HelpLine(const std::string& help, const std::string& start)
{
    const std::size_t at = help.find("\n" + start);
    if (at == std::string::npos)
        return {};
    return help.substr(at + 1, help.find('\n', at + 1) - at - 1);
}

std::string Title(const QTabWidget& tabs, int index)
{
    return tabs.tabText(index).remove(QLatin1Char('&')).toStdString();
}

void ExpectNamed(const std::string& line, const std::string& named, const std::string& where)
{
    EXPECT_NE(line.find(named), std::string::npos) << "Help's line " << where << " does not name \"" << named
                                                   << "\":\n" << line;
}

class HelpKeys : public PlannerWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(HelpKeys, HelpNamesEveryKeyOfTheTabOnItsLine)
{
    const int tab = GetParam();
    showTab(tab);
    QApplication::processEvents();
    const std::string help = PlannerHelpMarkdown();
    const std::string title = Title(*window->tabs(), tab);
    const std::string line = HelpLine(help, "- " + title + ":");
    ASSERT_FALSE(line.empty()) << "Help has no line of keys for " << title;
    const std::vector<Key> keys = KeysIn(*window->tabs()->currentWidget());
    ASSERT_GT(keys.size(), 1u) << "the page's captions were not found";
    for (const Key& key : keys)
        ExpectNamed(line, "Alt+" + QString(key.letter).toStdString() + " " + key.words, title);
}

std::string TabName(const ::testing::TestParamInfo<int>& info)
{
    static const char* const names[] = {"Convert",   "ChangeRotor", "Pelleting", "DenseSamples",
                                        "Particles", "Protocol",    "Compare"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Tabs, HelpKeys, ::testing::Range(0, 7), TabName);

// The keys shown with every tab (the chooser's, the tabs' own and the menus') on one line, the File
// menu's on its own, and the keys that change tab.
TEST_F(PlannerWindowTest, HelpNamesTheKeysOfEveryTabAndOfTheFileMenu)
{
    const std::string help = PlannerHelpMarkdown();
    std::vector<Key> keys = KeysIn(*window->chooser());
    QTabBar& bar = *window->tabs()->tabBar();
    for (int index = 0; index < bar.count(); ++index)
        AddKey(keys, bar.tabText(index));
    std::vector<Key> fileKeys;
    for (QAction* action : window->menuBar()->actions()) {
        AddKey(keys, action->text());
        if (action->menu() && action->text() == QStringLiteral("&File")) {
            for (QAction* item : action->menu()->actions())
                AddKey(fileKeys, item->text());
        }
    }
    ASSERT_GT(keys.size(), 5u);
    ASSERT_GT(fileKeys.size(), 3u);
    const std::string every = HelpLine(help, "- Every tab:");
    ASSERT_FALSE(every.empty()) << "Help has no line of the keys of every tab";
    for (const Key& key : keys)
        ExpectNamed(every, "Alt+" + QString(key.letter).toStdString() + " " + key.words, "of every tab");
    // In an open menu a letter alone chooses its entry.
    const std::string file = HelpLine(help, "- The File menu (Alt+F):");
    ASSERT_FALSE(file.empty()) << "Help has no line of the File menu's keys";
    for (const Key& key : fileKeys)
        ExpectNamed(file, QString(key.letter).toStdString() + " " + key.words, "of the File menu");
    for (const char* change : {"Ctrl+Tab", "Ctrl+Shift+Tab"})
        EXPECT_NE(help.find(change), std::string::npos) << change;
}

} // namespace
} // namespace rotaglen::plannerwindow::testing
