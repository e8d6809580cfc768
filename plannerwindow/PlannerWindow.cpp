#include "plannerwindow/PlannerWindow.h"

#include "storechoice/RegisterStore.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QPagedPaintDevice>
#include <QPixmap>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <filesystem>
#include <functional>
#include <type_traits>
#include <typeinfo>

#include "planner/PlannerText.h"
#include "planner/RunSheetFileName.h"
#include "plannerwindow/ChangeRotorPanel.h"
#include "plannerwindow/ChartsAndPaper.h"
#include "plannerwindow/ComparePanel.h"
#include "plannerwindow/ConvertPanel.h"
#include "plannerwindow/DensityPanel.h"
#include "plannerwindow/FieldBox.h"
#include "plannerwindow/MyRotorDialog.h"
#include "plannerwindow/MyRotors.h"
#include "plannerwindow/NumberBox.h"
#include "plannerwindow/PanelParts.h"
#include "plannerwindow/ParticlesPanel.h"
#include "plannerwindow/PelletingPanel.h"
#include "plannerwindow/PlannerDesktop.h"
#include "plannerwindow/PlannerInformation.h"
#include "plannerwindow/PlannerLines.h"
#include "plannerwindow/PlannerTab.h"
#include "plannerwindow/ProtocolPanel.h"
#include "plannerwindow/RcfChart.h"
#include "plannerwindow/RotorChooser.h"
#include "plannerwindow/RotorLogWindow.h"
#include "planner/HeldRotor.h"
#include "planner/PlannerText.h"
#include "rotorstore/RotorRegister.h"
#include "plannerwindow/SpeedInput.h"
#include "plannerwindow/rotaglen-planner.xpm"

namespace rotaglen::plannerwindow {

namespace {

// A tab's page scrolls rather than squeeze its boxes when the window is small or the text large.
QScrollArea* Scrolling(QWidget* page)
{
    auto* area = new QScrollArea;
    area->setWidget(page);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    // The page's boxes take the focus, not the page: Tab goes from the tab bar to the first box.
    area->setFocusPolicy(Qt::NoFocus);
    return area;
}

// The room the window manager's frame takes around the window: a title bar and a border. The
// first size leaves it, so that the whole window, frame and all, is on the screen it opens on.
constexpr int kFrameSideRoom = 8;
constexpr int kFrameTitleRoom = 40;
// A first size that answers every tab's question without sideways scrolling, and shows the
// comparison's first rows: room for the chooser beside the widest page. On a screen smaller than
// that with its frame (1366 x 768, the smallest laptop screen still common, at 100 % or 200 %) the
// window takes the whole screen less its frame instead.
constexpr QSize kRoomyFirstSize(1340, 720);

} // namespace

QSize PlannerWindow::FirstSize(const QRect& available)
{
    const QSize room(available.width() - 2 * kFrameSideRoom,
                     available.height() - kFrameTitleRoom - kFrameSideRoom);
    return kRoomyFirstSize.boundedTo(room);
}

struct PlannerWindow::TabRow {
    // A tab's page as made: the widget it shows, and what the window asks of it.
    struct Made {
        QWidget* page;
        PlannerTab* tab;
    };

    // The row of a tab whose page `make` makes for the window; the class it makes is the one the
    // window's accessors know the tab by.
    template <class Make> static TabRow Of(const char* title, Make make)
    {
        using Panel = std::remove_pointer_t<std::invoke_result_t<Make, PlannerWindow&>>;
        static_assert(std::is_base_of_v<QWidget, Panel> && std::is_base_of_v<PlannerTab, Panel>,
                      "a tab's page is a widget that is a PlannerTab");
        return TabRow{title, &typeid(Panel), [make](PlannerWindow& window) {
                          Panel* panel = make(window);
                          return Made{panel, panel};
                      }};
    }

    const char* title; // with the access key that shows the tab
    const std::type_info* panelClass;
    std::function<Made(PlannerWindow&)> make;
};

const std::vector<PlannerWindow::TabRow>& PlannerWindow::TabRows()
{
    static const std::vector<TabRow> rows{
        TabRow::Of("Con&vert", [](PlannerWindow& window) { return new ConvertPanel(&window); }),
        TabRow::Of("C&hange rotor",
                   [](PlannerWindow& window) { return new ChangeRotorPanel(window.rotors_, &window); }),
        TabRow::Of("&Pelleting", [](PlannerWindow& window) { return new PelletingPanel(&window); }),
        TabRow::Of("&Dense samples", [](PlannerWindow& window) { return new DensityPanel(&window); }),
        TabRow::Of("Partic&les", [](PlannerWindow& window) { return new ParticlesPanel(&window); }),
        // Every letter of "Protocol" is the access key of a box, a tab or a button that is on the
        // screen with it, so that tab is reached by Ctrl+Tab or the arrow keys on the tab bar.
        TabRow::Of("Protocol",
                   [](PlannerWindow& window) {
                       return new ProtocolPanel(window.rotors_, window.desktop_, &window);
                   }),
        TabRow::Of("Co&mpare",
                   [](PlannerWindow& window) {
                       auto* compare =
                           new ComparePanel(window.rotors_, window.myRotors_->comparableRotors(), &window);
                       window.connectComparison(*compare);
                       return compare;
                   }),
    };
    return rows;
}

void PlannerWindow::connectComparison(ComparePanel& compare)
{
    // The comparison's buttons do what the File menu's items do, and a rotor picked from its table
    // is the one the window plans for.
    connect(compare.copyButton(), &QPushButton::clicked, this, &PlannerWindow::copyComparison);
    connect(compare.exportButton(), &QPushButton::clicked, this, &PlannerWindow::exportComparison);
    connect(compare.printButton(), &QPushButton::clicked, this, &PlannerWindow::printRunSheet);
    connect(compare.pdfButton(), &QPushButton::clicked, this, &PlannerWindow::saveRunSheetAsPdf);
    connect(&compare, &ComparePanel::comparisonChanged, this, [this, &compare] {
        copyAction_->setEnabled(compare.comparison().has_value());
        exportAction_->setEnabled(compare.comparison().has_value());
    });
    connect(&compare, &ComparePanel::rotorPicked, this, [this](const planner::Rotor& picked) {
        chooser_->choose(picked);
        tell(QStringLiteral("Planning for ") + ToQString(picked.name));
    });
}

// My rotors, read before the window is built unless they are to be read after its first frame.
struct PlannerWindow::Start {
    std::unique_ptr<MyRotors> myRotors;
    bool readLater = false;
};

PlannerWindow::Start PlannerWindow::StartWith(std::shared_ptr<storechoice::MyRotorsStore> store,
                                              StoreReading reading)
{
    auto myRotors = std::make_unique<MyRotors>(std::move(store), nullptr);
    std::error_code error;
    // The facility's store is across the network: never waited for before the first frame.
    const bool exists = myRotors->store().kind() == storechoice::StoreKind::Facility ||
                        std::filesystem::exists(myRotors->store().shown(), error) || error;
    if (reading == StoreReading::AfterFirstFrame && exists)
        return Start{std::move(myRotors), true};
    myRotors->poll();
    return Start{std::move(myRotors), false};
}

PlannerWindow::PlannerWindow()
    : PlannerWindow(StartWith(storechoice::OpenStore(storechoice::StoreFromEnvironment().value_or("")),
                              StoreReading::AfterFirstFrame),
                    nullptr,
                    std::make_unique<DesktopDialogs>())
{
}

PlannerWindow::PlannerWindow(rotorstore::RotorStore store, PlannerDesktop& desktop, StoreReading reading)
    : PlannerWindow(storechoice::LabStore(store.path()), desktop, reading)
{
}

PlannerWindow::PlannerWindow(std::shared_ptr<storechoice::MyRotorsStore> store, PlannerDesktop& desktop,
                             StoreReading reading)
    : PlannerWindow(StartWith(std::move(store), reading), &desktop, nullptr)
{
}

PlannerWindow::PlannerWindow(Start start, PlannerDesktop* desktop, std::unique_ptr<PlannerDesktop> own)
    : ownDesktop_(std::move(own)), desktop_(desktop ? *desktop : *ownDesktop_),
      myRotors_(start.myRotors.release()), readStoreAfterFirstFrame_(start.readLater),
      rotors_(myRotors_->plannerRotors()), chooser_(new RotorChooser(rotors_, this)),
      tabs_(new QTabWidget(this))
{
    setObjectName(QStringLiteral("PlannerWindow"));
    myRotors_->setParent(this);
    // A PC set up for the facility's store says so where the user looks first: whose rotors these are.
    setWindowTitle(myRotors_->store().kind() == storechoice::StoreKind::Facility
                       ? QStringLiteral("Rotaglen Run Planner \u2014 %1").arg(ToQString(myRotors_->storeLine()))
                       : QStringLiteral("Rotaglen Run Planner"));
    setWindowIcon(QIcon(QPixmap(rotaglen_planner_xpm)));

    addTabs();
    tabs_->setObjectName(QStringLiteral("plannerTabs"));
    // Every question's tab stays in sight, whole: the window is as wide as its tabs need rather
    // than hiding some behind scroll arrows, which would also take a place in the Tab order.
    tabs_->tabBar()->setUsesScrollButtons(false);
    tabs_->tabBar()->setElideMode(Qt::ElideNone);
    connect(tabs_, &QTabWidget::currentChanged, this, &PlannerWindow::buildTab);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(chooser_);
    // Above the tabs, where every tab's results stand: the rotor planned for is no longer the one
    // the user chose, because another program removed it.
    auto* results = new QWidget(this);
    auto* resultsLayout = new QVBoxLayout(results);
    resultsLayout->setContentsMargins(0, 0, 0, 0);
    goneNote_ = new QLabel(results);
    goneNote_->setObjectName(QStringLiteral("rotorGoneNote"));
    goneNote_->setTextFormat(Qt::PlainText);
    goneNote_->setWordWrap(true);
    goneNote_->setFrameShape(QFrame::StyledPanel);
    goneNote_->setMargin(6);
    goneNote_->setVisible(false);
    resultsLayout->addWidget(goneNote_);
    // The serial beside the rotor: a real rotor of the lab's, whose limits in force hold every tab.
    auto* serialRow = new QHBoxLayout;
    serialBox_ = new QComboBox(results);
    serialBox_->setObjectName(QStringLiteral("serialBox"));
    serialBox_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    const QString serialCaption = QStringLiteral("Serial:");
    serialBox_->setAccessibleName(SpokenCaption(serialCaption));
    serialRow->addWidget(Caption(serialCaption, *serialBox_));
    serialRow->addWidget(serialBox_);
    serialNote_ = new QLabel(results);
    serialNote_->setObjectName(QStringLiteral("serialNote"));
    serialNote_->setTextFormat(Qt::PlainText);
    serialNote_->setWordWrap(true);
    serialRow->addWidget(serialNote_, 1);
    resultsLayout->addLayout(serialRow);
    resultsLayout->addWidget(tabs_, 1);
    // While the tabs are out of sight (a retired serial chosen) the serial's row stays at the top.
    resultsLayout->addStretch(0);
    connect(serialBox_, &QComboBox::currentIndexChanged, this, [this] { holdToSerial(); });
    splitter->addWidget(results);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    splitter->setSizes({chooser_->sizeHint().width(), 10000});
    setCentralWidget(splitter);

    addMenus();
    statusBar();

    connect(chooser_, &RotorChooser::rotorChanged, this, &PlannerWindow::showRotor);
    connect(chooser_->addAction(), &QAction::triggered, this, &PlannerWindow::addToMyRotors);
    connect(chooser_->editAction(), &QAction::triggered, this, &PlannerWindow::editMyRotor);
    connect(chooser_->removeAction(), &QAction::triggered, this, &PlannerWindow::removeMyRotor);
    connect(myRotors_, &MyRotors::changed, this, &PlannerWindow::showMyRotors);

    // The chooser first, then the tab bar and the page: the order the questions are asked in.
    setTabOrder(chooser_->makerBox(), chooser_->searchBox());
    setTabOrder(chooser_->searchBox(), chooser_->rotorList());
    setTabOrder(chooser_->rotorList(), chooser_->addButton());
    setTabOrder(chooser_->addButton(), chooser_->editButton());
    setTabOrder(chooser_->editButton(), chooser_->removeButton());
    setTabOrder(chooser_->removeButton(), serialBox_);
    setTabOrder(serialBox_, tabs_);
    showRotor();
    // Another program's runs and serials (rotaglen-cli beside the window) are looked for as My
    // rotors are: by the store's stamp.
    registerTimer_ = new QTimer(this);
    connect(registerTimer_, &QTimer::timeout, this, &PlannerWindow::pollRegister);
    registerTimer_->start(kStorePollMs);
    if (!readStoreAfterFirstFrame_)
        readStore();
    chooser_->searchBox()->setFocus(Qt::OtherFocusReason);
    // Alt with a letter no caption on the screen underlines is a key pressed for nothing, not a
    // letter typed: the boxes of the window are watched for it wherever they are built.
    qApp->installEventFilter(this);
    // Ctrl+Tab goes to the next tab wherever the focus is, as it does once the focus is on a tab's
    // page; the window opens with the focus in the chooser's search box, outside the tabs.
    auto* nextTab = new QAction(this);
    nextTab->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)});
    connect(nextTab, &QAction::triggered, this,
            [this] { tabs_->setCurrentIndex((tabs_->currentIndex() + 1) % tabs_->count()); });
    addAction(nextTab);
    auto* previousTab = new QAction(this);
    previousTab->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                               QKeySequence(Qt::CTRL | Qt::Key_PageUp)});
    connect(previousTab, &QAction::triggered, this, [this] {
        tabs_->setCurrentIndex((tabs_->currentIndex() + tabs_->count() - 1) % tabs_->count());
    });
    addAction(previousTab);
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    resize(screen ? FirstSize(screen->availableGeometry()) : kRoomyFirstSize);
}

void PlannerWindow::addMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    copyAction_ = file->addAction(QStringLiteral("&Copy comparison"), this, &PlannerWindow::copyComparison);
    exportAction_ = file->addAction(QStringLiteral("&Export comparison as CSV\u2026"), this,
                                    &PlannerWindow::exportComparison);
    file->addSeparator();
    QAction* print =
        file->addAction(QStringLiteral("&Print run sheet\u2026"), this, &PlannerWindow::printRunSheet);
    print->setShortcut(QKeySequence::Print);
    file->addAction(QStringLiteral("Save run sheet as P&DF\u2026"), this, &PlannerWindow::saveRunSheetAsPdf);
    file->addSeparator();
    file->addAction(chooser_->addAction());
    file->addAction(chooser_->editAction());
    file->addAction(chooser_->removeAction());
    file->addSeparator();
    file->addAction(QStringLiteral("Rotor &log\u2026"), this, &PlannerWindow::openRotorLog);
    file->addSeparator();
    QAction* quit = file->addAction(QStringLiteral("&Quit"), this, &QWidget::close);
    quit->setShortcut(QKeySequence::Quit);
    // Every letter of "Help" is an access key of a tab or a box already; F1 opens it.
    QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
    QAction* helpAction = help->addAction(QStringLiteral("&Help"), this, [] { PlannerHelp::Open(); });
    helpAction->setShortcut(QKeySequence::HelpContents);
    help->addAction(QStringLiteral("&About"), this, [] { PlannerAbout::Open(); });
}

PlannerWindow::~PlannerWindow() = default;

void PlannerWindow::addTabs()
{
    const std::vector<TabRow>& rows = TabRows();
    built_.assign(rows.size(), nullptr);
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const QString title = QString::fromUtf8(rows[index].title);
        // The first tab is on the screen with the window, so its page is built with it; it is given
        // the rotor with the others once the chooser has one.
        if (index == 0) {
            const TabRow::Made made = rows[index].make(*this);
            built_[index] = made.tab;
            tabs_->addTab(Scrolling(made.page), title);
            continue;
        }
        // The other pages hold their place until they are built.
        auto* place = new QWidget;
        auto* layout = new QVBoxLayout(place);
        layout->setContentsMargins(0, 0, 0, 0);
        tabs_->addTab(place, title);
    }
}

void PlannerWindow::buildTab(int index)
{
    if (index < 0 || std::size_t(index) >= built_.size() || built_[std::size_t(index)])
        return;
    const TabRow::Made made = TabRows()[std::size_t(index)].make(*this);
    built_[std::size_t(index)] = made.tab;
    made.tab->setRotor(planned_);
    QScrollArea* area = Scrolling(made.page);
    tabs_->widget(index)->layout()->addWidget(area);
    // Shown at once, not when the layout gets round to it, so that the page takes keys and the
    // focus as soon as its tab is chosen.
    area->show();
}

int PlannerWindow::TabIndex(const std::type_info& panelClass)
{
    const std::vector<TabRow>& rows = TabRows();
    for (std::size_t index = 0; index < rows.size(); ++index) {
        if (*rows[index].panelClass == panelClass)
            return int(index);
    }
    return -1;
}

template <class Panel> Panel* PlannerWindow::builtTab() const
{
    const int index = TabIndex(typeid(Panel));
    return index < 0 ? nullptr : static_cast<Panel*>(built_[std::size_t(index)]);
}

template <class Panel> Panel* PlannerWindow::tab()
{
    buildTab(TabIndex(typeid(Panel)));
    return builtTab<Panel>();
}

ConvertPanel* PlannerWindow::convert() const { return builtTab<ConvertPanel>(); }
ChangeRotorPanel* PlannerWindow::changeRotor() { return tab<ChangeRotorPanel>(); }
PelletingPanel* PlannerWindow::pelleting() { return tab<PelletingPanel>(); }
DensityPanel* PlannerWindow::density() { return tab<DensityPanel>(); }
ParticlesPanel* PlannerWindow::particles() { return tab<ParticlesPanel>(); }
ProtocolPanel* PlannerWindow::protocol() { return tab<ProtocolPanel>(); }
ComparePanel* PlannerWindow::compare() { return tab<ComparePanel>(); }

MyRotorDialog* PlannerWindow::rotorDialog() const { return rotorDialog_; }

bool PlannerWindow::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Paint:
        // The window's own paint opens the pass that draws its first frame; the store is read once
        // that frame is on the screen.
        if (readStoreAfterFirstFrame_) {
            readStoreAfterFirstFrame_ = false;
            QTimer::singleShot(0, this, &PlannerWindow::readStore);
        }
        break;
    case QEvent::WindowActivate:
        // A user coming back from a terminal where they added a rotor sees it at once.
        if (myRotors_->hasBeenRead())
            myRotors_->pollInBackground();
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

bool PlannerWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A shortcut that the letter names has had its turn before the key reaches a box, so what
    // comes here is Alt with a letter that names nothing shown; a line box would type it as if Alt
    // were not held ("c" in the density box). AltGr, with which some keyboards type "@" or "|",
    // comes as another modifier, and Ctrl+Alt is AltGr where the desktop sends it so.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        const Qt::KeyboardModifiers held = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (held == Qt::AltModifier && box && box->window() == this && !key->text().isEmpty() &&
            key->text().at(0).isPrint())
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void PlannerWindow::readStore()
{
    // Read before the window was built, the rotors are in the set already; read after the first
    // frame, they are read on a worker thread and shown when they come.
    if (myRotors_->hasBeenRead())
        showStoreNote();
    else
        myRotors_->pollInBackground();
    myRotors_->watch(kStorePollMs);
    readSerials();
}

void PlannerWindow::showStoreNote()
{
    chooser_->setStoreProblem(myRotors_->problem() ? ToQString(myRotors_->problem()->reason) : QString());
    // The rows left out are said as rotaglen-cli says them, so that the window does not show fewer
    // rotors than the store holds without a word.
    QStringList leftOut;
    for (const std::string& line : rotorstore::LeftOutLines(myRotors_->leftOut()))
        leftOut << ShownAsOneLine(ToQString(line));
    chooser_->setLeftOutNote(leftOut.join(QLatin1Char('\n')));
}

void PlannerWindow::showMyRotors()
{
    const RotorChooser::Chosen chosen = chooser_->chosen();
    // What the status line said of My rotors may no longer be so; the window's own writes
    // say what they did once this returns.
    if (!writingStore_)
        statusBar()->clearMessage();
    rotors_ = myRotors_->plannerRotors();
    const TabRotors reread{rotors_, myRotors_->comparableRotors()};
    for (PlannerTab* tab : built_) {
        if (tab)
            tab->reload(reread);
    }
    chooser_->reload(rotors_, chosen);
    showStoreNote();
    const bool gone =
        planner::RotorSet::FoldedName(chooser_->rotor().name) != planner::RotorSet::FoldedName(chosen.name) ||
        chooser_->rotor().maker != chosen.maker;
    if (gone && !writingStore_) {
        const QString said =
            QStringLiteral("%1 was removed from My rotors by another program: the figures shown are "
                           "now for %2.")
                .arg(ToQString(chosen.name), ToQString(chooser_->rotor().name));
        goneNote_->setText(said);
        goneNote_->setVisible(true);
        tell(said);
    }
}

void PlannerWindow::addToMyRotors() { openRotorDialog(nullptr); }

void PlannerWindow::editMyRotor()
{
    if (const rotorstore::MyRotor* rotor = myRotors_->find(chooser_->rotor().name);
        rotor && chooser_->rotor().maker == planner::kMyRotorsMaker)
        openRotorDialog(rotor);
}

void PlannerWindow::openRotorDialog(const rotorstore::MyRotor* editing)
{
    if (rotorDialog_)
        rotorDialog_->close();
    // Copied: a store read anew while the dialog is open replaces the rotor it was opened for.
    const std::optional<std::string> editedName =
        editing ? std::optional<std::string>(editing->name) : std::nullopt;
    const auto save = [this, editedName](const rotorstore::MyRotorTexts& texts) -> rotorstore::Status {
        const rotorstore::Outcome<rotorstore::MyRotor> rotor = rotorstore::RotorFromTexts(texts);
        if (!rotor)
            return rotor.error();
        if (!editedName) {
            const QScopedValueRollback<bool> writing(writingStore_, true);
            rotorstore::Status added = myRotors_->add(*rotor);
            if (added) {
                // The new rotor is the one planned for, found in its maker's list.
                for (const planner::Rotor& planned : rotors_->all()) {
                    if (planned.maker == planner::kMyRotorsMaker &&
                        planner::RotorSet::FoldedName(planned.name) ==
                            planner::RotorSet::FoldedName(rotor->name))
                        chooser_->choose(planned);
                }
                tell(QStringLiteral("Added %1 to My rotors.").arg(ToQString(rotor->name).trimmed()));
            }
            return added;
        }
        const QScopedValueRollback<bool> writing(writingStore_, true);
        rotorstore::Status changed = myRotors_->edit(*editedName, *rotor);
        if (changed) {
            // The run and the reference that named the rotor go on naming it under its new name.
            for (PlannerTab* tab : built_) {
                if (tab)
                    tab->rotorRenamed(*editedName, rotor->name);
            }
            tell(QStringLiteral("Saved %1 in My rotors.").arg(ToQString(rotor->name).trimmed()));
        }
        return changed;
    };
    const rotorstore::MyRotorTexts texts =
        editing ? rotorstore::TextsOf(*editing) : rotorstore::MyRotorTexts{};
    rotorDialog_ = new MyRotorDialog(
        editing ? QStringLiteral("Edit %1").arg(ToQString(editing->name)) : QStringLiteral("Add a rotor"),
        editing ? QStringLiteral("&Save") : QStringLiteral("&Add"), texts, save, this);
    rotorDialog_->setAttribute(Qt::WA_DeleteOnClose);
    rotorDialog_->open();
}

bool PlannerWindow::removeMyRotor()
{
    if (chooser_->rotor().maker != planner::kMyRotorsMaker)
        return false;
    // Copied: removing it replaces the set the chosen rotor belongs to.
    const std::string name = chooser_->rotor().name;
    QString question =
        QStringLiteral("Remove %1 from My rotors? This cannot be undone.").arg(ToQString(name));
    for (const PlannerTab* tab : built_) {
        if (const QString note = tab ? tab->removalNote(name) : QString(); !note.isEmpty())
            question += QLatin1Char(' ') + note;
    }
    if (!desktop_.confirm(this, QStringLiteral("Remove rotor"), question, QStringLiteral("&Remove")))
        return false;
    const QScopedValueRollback<bool> writing(writingStore_, true);
    const rotorstore::Status removed = myRotors_->remove(name);
    tell(removed ? QStringLiteral("Removed %1 from My rotors.").arg(ToQString(name))
                 : ToQString(removed.error().reason));
    return removed.ok();
}

void PlannerWindow::showRotor()
{
    // A rotor chosen again is the user's: the note that the last one was removed has been read, and
    // what the status line said ("Planning for SW 28") may be so no longer. Whatever chose the
    // rotor says its own words after this.
    goneNote_->setVisible(false);
    statusBar()->clearMessage();
    showSerials();
}

void PlannerWindow::setClock(LogClock clock)
{
    clock_ = std::move(clock);
    readSerials();
}

void PlannerWindow::readSerials()
{
    // The register is read with the store, once the first frame is on the screen, not before it.
    if (readStoreAfterFirstFrame_)
        return;
    // The stamp before the register: a write that falls between the two is seen by the next poll.
    registerStamp_ = myRotors_->store().changeStamp();
    registerReadOn_ = rotorlog::DayOf(clock_());
    serials_.clear();
    if (storechoice::StampProblem(registerStamp_).empty()) {
        if (auto read = myRotors_->store().openRegister()->list(clock_()))
            serials_ = std::move(read->entries);
    }
    showSerials();
}

void PlannerWindow::pollRegister()
{
    if (myRotors_->store().changeStamp() != registerStamp_ || rotorlog::DayOf(clock_()) != registerReadOn_)
        readSerials();
}

void PlannerWindow::showSerials()
{
    // The serials of the rotor chosen, from the register as last read: choosing another rotor, as
    // the user types its name, reads nothing.
    const QString kept = serialBox_->currentIndex() > 0 ? serialBox_->currentText() : QString();
    const QSignalBlocker quiet(serialBox_);
    serialBox_->clear();
    serialBox_->addItem(QStringLiteral("no serial: the model's limits"));
    const planner::Rotor& rotor = chooser_->rotor();
    for (const rotorstore::RegisterEntry& entry : serials_) {
        if (entry.model.maker == rotor.maker &&
            planner::RotorSet::FoldedName(entry.model.name) == planner::RotorSet::FoldedName(rotor.name))
            serialBox_->addItem(ShownAsOneLine(ToQString(entry.rotor.serial)),
                                QVariant::fromValue(ToQString(entry.rotor.serial)));
    }
    const int found = kept.isEmpty() ? 0 : serialBox_->findText(kept);
    serialBox_->setCurrentIndex(std::max(found, 0));
    serialBox_->setEnabled(serialBox_->count() > 1);
    holdToSerial();
}

void PlannerWindow::holdToSerial()
{
    const planner::Rotor& rotor = chooser_->rotor();
    planned_ = rotor;
    tabs_->setEnabled(true);
    tabs_->setVisible(true);
    serialNote_->clear();
    heldSerial_.clear();
    heldLimits_.clear();
    if (serialBox_->currentIndex() > 0) {
        const std::string serial = serialBox_->currentData().toString().toStdString();
        const auto entry = myRotors_->store().openRegister()->show(serial, clock_());
        if (!entry) {
            serialNote_->setText(ShownAsOneLine(ToQString(entry.error().reason)));
        } else if (entry->status.retired) {
            // No run is planned on a rotor that may not run: the tabs, and every figure on them, are
            // out of sight until another serial, or none, is chosen.
            serialNote_->setText(QStringLiteral("Serial %1 is retired: %2. Choose another serial or no serial.")
                                     .arg(ShownAsOneLine(ToQString(entry->rotor.serial)),
                                          ShownAsOneLine(ToQString(entry->status.retiredBecause))));
            tabs_->setEnabled(false);
            tabs_->setVisible(false);
        } else {
            planned_ = planner::HeldTo(rotor, entry->status.maxSpeedInForce);
            heldSerial_ = ShownAsOneLine(ToQString(entry->rotor.serial));
            heldLimits_ = QStringLiteral("%1 rpm, %2 x g at R max")
                              .arg(ToQString(planner::WholeText(planned_.maxSpeedRpm)),
                                   ToQString(planner::WholeText(planned_.maxRcfG)));
            if (entry->status.derated)
                heldLimits_ += QStringLiteral(" (derated since run %1)").arg(entry->status.derated->afterRuns);
            QString said = QStringLiteral("Held to serial %1's limits: %2").arg(heldSerial_, heldLimits_);
            said += QStringLiteral("; ") + ToQString(std::string(rotorlog::StatusWordText(entry->status.word)));
            if (!entry->status.warnings.empty())
                said += QStringLiteral(". ") + ShownAsOneLine(ToQString(entry->status.warnings.front()));
            serialNote_->setText(said + QLatin1Char('.'));
        }
    }
    for (PlannerTab* tab : built_) {
        if (tab)
            tab->setRotor(planned_);
    }
}

RotorLogWindow* PlannerWindow::rotorLog() const { return rotorLog_; }

RotorLogWindow* PlannerWindow::openRotorLog()
{
    if (!rotorLog_) {
        rotorLog_ = new RotorLogWindow(
            myRotors_->store(), [this] { return clock_(); },
            [this] {
                QStringList names{ToQString(chooser_->rotor().name)};
                for (const planner::Rotor& rotor : rotors_->all())
                    if (rotor.name != chooser_->rotor().name)
                        names << ToQString(rotor.name);
                return names;
            },
            desktop_, this);
        rotorLog_->setAttribute(Qt::WA_DeleteOnClose);
        connect(rotorLog_, &RotorLogWindow::registerChanged, this, &PlannerWindow::readSerials);
    }
    rotorLog_->show();
    rotorLog_->raise();
    rotorLog_->activateWindow();
    return rotorLog_;
}

void PlannerWindow::tell(const QString& message) { statusBar()->showMessage(message); }

void PlannerWindow::copyComparison()
{
    ComparePanel& compare = *this->compare();
    compare.refresh();
    if (!compare.comparison()) {
        tell(QStringLiteral("Nothing to copy: the comparison's figures are not complete."));
        return;
    }
    // The same text as the CSV file, which spreadsheets take when pasted.
    const QByteArray csv = QByteArray::fromStdString(compare.csv());
    auto* data = new QMimeData;
    data->setText(QString::fromUtf8(csv));
    data->setData(QStringLiteral("text/csv"), csv);
    QApplication::clipboard()->setMimeData(data);
    tell(QStringLiteral("Comparison copied: %1 rotors.").arg(compare.comparison()->rows.size()));
}

bool PlannerWindow::exportComparison()
{
    ComparePanel& compare = *this->compare();
    compare.refresh();
    if (!compare.comparison()) {
        tell(QStringLiteral("Nothing to export: the comparison's figures are not complete."));
        return false;
    }
    const QString path =
        desktop_.saveFileName(this, QStringLiteral("Export comparison"), QStringLiteral("comparison.csv"),
                              QStringLiteral("CSV files (*.csv)"));
    if (path.isEmpty())
        return false;
    // Written beside the target and put in its place whole, so an old file is never left torn.
    QSaveFile file(path);
    const std::string csv = compare.csv();
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(csv.data(), qint64(csv.size())) != qint64(csv.size()) || !file.commit()) {
        tell(QStringLiteral("Could not write %1: %2").arg(path, file.errorString()));
        return false;
    }
    tell(QStringLiteral("Comparison written to %1").arg(path));
    return true;
}

RunSheet PlannerWindow::runSheet() const
{
    // One sheet is one run: the tab in use gives it, and no other tab's figures reach it.
    RunSheet sheet;
    const int index = tabs_->currentIndex();
    const PlannerTab* tab =
        index >= 0 && std::size_t(index) < built_.size() ? built_[std::size_t(index)] : nullptr;
    if (!tab)
        return sheet;
    if (tab->sheetOfTheRotorChosen()) {
        chooser_->fillSheet(sheet);
        // The real rotor the run is planned on, and the limits it is held to, at the machine.
        if (!heldSerial_.isEmpty() && !sheet.left.empty()) {
            sheet.title += QStringLiteral(", serial ") + heldSerial_;
            auto& rows = sheet.left.front().rows;
            rows.insert(rows.begin() + 1, {QStringLiteral("Serial"), heldSerial_});
            rows.insert(rows.begin() + 2, {QStringLiteral("Limits in force"), heldLimits_});
        }
    }
    tab->fillSheet(sheet);
    return sheet;
}

bool PlannerWindow::printRunSheet()
{
    // No sheet of a run on a rotor that may not run: the serial's refusal is said instead.
    if (!tabs_->isEnabled()) {
        tell(serialNote_->text());
        return false;
    }
    QString problem;
    ChartsAndPaper* paper = LoadChartsAndPaper(&problem);
    if (!paper) {
        tell(QStringLiteral("The run sheet cannot be printed: ") + problem);
        return false;
    }
    const RunSheet sheet = runSheet();
    const auto paint = [&](QPagedPaintDevice& page, const QRectF& area) {
        return PaintRunSheet(page, area, sheet, *convert()->chart());
    };
    switch (paper->printPage(this, desktop_, paint)) {
    case ChartsAndPaper::Printed::Cancelled:
        return false;
    case ChartsAndPaper::Printed::Failed:
        tell(QStringLiteral("The run sheet could not be printed."));
        return false;
    case ChartsAndPaper::Printed::Done:
        break;
    }
    tell(QStringLiteral("Run sheet sent to the printer."));
    return true;
}

bool PlannerWindow::saveRunSheetAsPdf()
{
    // No sheet of a run on a rotor that may not run: the serial's refusal is said instead.
    if (!tabs_->isEnabled()) {
        tell(serialNote_->text());
        return false;
    }
    const QString suggested = ToQString(planner::RunSheetFileName(chooser_->rotor().name));
    const QString path = desktop_.saveFileName(this, QStringLiteral("Save run sheet as PDF"), suggested,
                                               QStringLiteral("PDF files (*.pdf)"));
    if (path.isEmpty())
        return false;
    QString problem;
    ChartsAndPaper* paper = LoadChartsAndPaper(&problem);
    if (!paper) {
        tell(QStringLiteral("Could not write %1: %2").arg(path, problem));
        return false;
    }
    const RunSheet sheet = runSheet();
    const auto paint = [&](QPagedPaintDevice& page, const QRectF& area) {
        return PaintRunSheet(page, area, sheet, *convert()->chart());
    };
    if (!paper->writePdf(path, paint)) {
        tell(QStringLiteral("Could not write %1").arg(path));
        return false;
    }
    tell(QStringLiteral("Run sheet written to %1").arg(path));
    return true;
}

} // namespace rotaglen::plannerwindow
