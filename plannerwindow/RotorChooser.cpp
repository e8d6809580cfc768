#include "plannerwindow/RotorChooser.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QToolButton>

#include <algorithm>
#include <string_view>

#include "planner/PlannerText.h"
#include "planner/RotorAnswer.h"
#include "plannerwindow/PanelParts.h"
#include "plannerwindow/PlannerLines.h"
#include "plannerwindow/RotorListModel.h"
#include "plannerwindow/RotorSearch.h"

namespace rotaglen::plannerwindow {

using planner::Rotor;
using planner::RotorSet;

namespace {

constexpr int kSpecTextCharacters = 24;

// The columns of the planner's show answer that people read, each under the answer's own heading,
// so that a rotor's figures are named as rotaglen-cli and the page name them and as the planner's
// other boxes do ("Max RCF (x g)" beside "RCF (x g)"), and a figure the answer gains shows here too.
// The rotor and its maker are the list's own choice, and the kind has a line of its own below.
std::vector<const planner::AnswerColumn*> SpecColumns()
{
    std::vector<const planner::AnswerColumn*> columns;
    for (const auto& column : planner::RotorColumns()) {
        const std::string_view key = column.column.key;
        if (!column.column.programsOnly && key != "rotor" && key != "maker" && key != "kind")
            columns.push_back(&column.column);
    }
    return columns;
}

QString HeadingOf(std::string_view key)
{
    for (const auto& column : planner::RotorColumns()) {
        if (column.column.key == key)
            return ToQString(column.column.heading);
    }
    return ToQString(std::string(key));
}

// A cell's text as the store holds it: the window shows the figures used below, in its own words.
QString StoredText(const planner::Answer& shown, std::string_view key)
{
    const planner::AnswerCell* cell = shown.cell(0, key);
    return cell ? ToQString(cell->forPrograms()) : QString();
}

// "k factor used: 337, derived from R max and R min; ...", a line each.
QStringList UsedLines(const planner::Answer& shown)
{
    QStringList used;
    for (const planner::AnswerNote& note : shown.notesOf("used"))
        used << ToQString(note.line());
    return used;
}

// The rotor of that name (ignoring case and blanks) among `rotors`, or none.
const Rotor* Named(const std::vector<const Rotor*>& rotors, const std::string& name)
{
    const std::string folded = RotorSet::FoldedName(name);
    for (const Rotor* rotor : rotors) {
        if (RotorSet::FoldedName(rotor->name) == folded)
            return rotor;
    }
    return nullptr;
}

} // namespace

std::vector<std::string> RotorChooser::Makers(const RotorSet& rotors)
{
    std::vector<std::string> makers;
    for (const Rotor& rotor : rotors.all()) {
        if (std::find(makers.begin(), makers.end(), rotor.maker) == makers.end())
            makers.push_back(rotor.maker);
    }
    return makers;
}

RotorChooser::RotorChooser(std::shared_ptr<const RotorSet> rotors, QWidget* parent)
    : QGroupBox(QStringLiteral("Rotor"), parent), rotors_(std::move(rotors)), rotor_(&rotors_->all().front()),
      makerBox_(new QComboBox(this)), searchBox_(new QLineEdit(this)), rotorList_(new QListView(this)),
      listed_(new RotorListModel(this)),
      addAction_(new QAction(QStringLiteral("&Add rotor to My rotors\u2026"), this)),
      editAction_(new QAction(QStringLiteral("Ed&it this rotor\u2026"), this)),
      removeAction_(new QAction(QStringLiteral("&Remove this rotor\u2026"), this)),
      addButton_(new QToolButton(this)), editButton_(new QToolButton(this)),
      removeButton_(new QToolButton(this)), storeNote_(new QLabel(this))
{
    setObjectName(QStringLiteral("rotorChooser"));
    fillMakers();
    searchBox_->setPlaceholderText(QStringLiteral("part of a name, e.g. 41ti"));
    searchBox_->installEventFilter(this);
    rotorList_->setModel(listed_);
    rotorList_->setSelectionMode(QAbstractItemView::SingleSelection);
    rotorList_->setUniformItemSizes(true);
    rotorList_->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Caption(QStringLiteral("Ma&ker:"), *makerBox_), 0, 0);
    grid->addWidget(makerBox_, 0, 1);
    grid->addWidget(Caption(QStringLiteral("&Search:"), *searchBox_), 1, 0);
    grid->addWidget(searchBox_, 1, 1);
    grid->addWidget(Caption(QStringLiteral("R&otors:"), *rotorList_), 2, 0, Qt::AlignTop);
    grid->addWidget(rotorList_, 2, 1);

    grid->addLayout(placeButtons(), 3, 1);
    storeNote_->setObjectName(QStringLiteral("storeNote"));
    storeNote_->setTextFormat(Qt::PlainText);
    storeNote_->setWordWrap(true);
    storeNote_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    storeNote_->setVisible(false);
    grid->addWidget(storeNote_, 4, 0, 1, 2);

    // Beneath the list, so the chooser stays narrow and the tabs keep the window's width.
    grid->addLayout(placeSpecs(), 5, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);

    connect(makerBox_, &QComboBox::currentIndexChanged, this, [this] { chooseMaker(); });
    connect(searchBox_, &QLineEdit::textChanged, this, [this] {
        // The clear button shows only over text, so it is added with the first text: finding the
        // desktop theme's icon for it costs more than the rest of the window's start.
        if (!searchBox_->text().isEmpty() && !searchBox_->isClearButtonEnabled())
            searchBox_->setClearButtonEnabled(true);
        fillList();
    });
    connect(rotorList_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { chooseRow(current.row()); });
    fillList();
    showRotor(*rotor_);
}

QHBoxLayout* RotorChooser::placeButtons()
{
    // The buttons say what their menu entries say, shorter; the access keys are the File menu's,
    // since every letter a caption could take is taken by the tabs' boxes.
    const std::pair<QToolButton*, QAction*> buttons[] = {
        {addButton_, addAction_}, {editButton_, editAction_}, {removeButton_, removeAction_}};
    addAction_->setIconText(QStringLiteral("Add\u2026"));
    editAction_->setIconText(QStringLiteral("Edit\u2026"));
    removeAction_->setIconText(QStringLiteral("Remove\u2026"));
    auto* buttonRow = new QHBoxLayout;
    for (const auto& [button, action] : buttons) {
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setFocusPolicy(Qt::TabFocus);
        buttonRow->addWidget(button);
    }
    buttonRow->addStretch(1);
    return buttonRow;
}

QGridLayout* RotorChooser::placeSpecs()
{
    auto* specGrid = new QGridLayout;
    specColumns_ = SpecColumns();
    for (std::size_t i = 0; i < specColumns_.size(); ++i) {
        auto* caption = new QLabel(ToQString(specColumns_[i]->heading), this);
        specs_.push_back(ValueLabel(this, *caption));
        specs_[i]->setObjectName(QStringLiteral("rotorText%1").arg(i));
        specGrid->addWidget(caption, int(i), 0);
        specGrid->addWidget(specs_[i], int(i), 1);
    }
    auto* kindCaption = new QLabel(HeadingOf("kind"), this);
    kind_ = ValueLabel(this, *kindCaption);
    kind_->setObjectName(QStringLiteral("rotorKind"));
    specGrid->addWidget(kindCaption, int(specs_.size()), 0);
    specGrid->addWidget(kind_, int(specs_.size()), 1);
    used_ = new QLabel(this);
    used_->setObjectName(QStringLiteral("figuresUsed"));
    used_->setTextFormat(Qt::PlainText);
    used_->setWordWrap(true);
    used_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    specGrid->addWidget(used_, int(specs_.size()) + 1, 0, 1, 2);
    specGrid->setColumnStretch(1, 1);
    return specGrid;
}

void RotorChooser::fillMakers()
{
    const QSignalBlocker block(makerBox_);
    makerBox_->clear();
    for (const std::string& maker : Makers(*rotors_))
        makerBox_->addItem(ToQString(maker));
}

RotorChooser::Chosen RotorChooser::chosen() const
{
    Chosen chosen{rotor_->maker, rotor_->name, 0};
    const std::vector<const Rotor*> ofMaker = rotors_->ofMaker(rotor_->maker);
    chosen.place = std::size_t(std::find(ofMaker.begin(), ofMaker.end(), rotor_) - ofMaker.begin());
    return chosen;
}

void RotorChooser::reload(std::shared_ptr<const RotorSet> rotors, const Chosen& chosen)
{
    rotors_ = std::move(rotors);
    const std::vector<const Rotor*> ofMaker = rotors_->ofMaker(chosen.maker);
    rotor_ = Named(ofMaker, chosen.name);
    if (!rotor_)
        rotor_ =
            ofMaker.empty() ? &rotors_->all().front() : ofMaker[std::min(chosen.place, ofMaker.size() - 1)];
    fillMakers();
    const int maker = makerBox_->findText(ToQString(rotor_->maker), Qt::MatchFixedString);
    {
        const QSignalBlocker block(makerBox_);
        makerBox_->setCurrentIndex(std::max(maker, 0));
    }
    fillList();
    showRotor(*rotor_);
}

void RotorChooser::setStoreProblem(const QString& problem)
{
    storeProblem_ = problem;
    showStoreNote();
    enableActions();
}

void RotorChooser::setLeftOutNote(const QString& leftOut)
{
    leftOutNote_ = leftOut;
    showStoreNote();
}

void RotorChooser::showStoreNote()
{
    QStringList lines;
    for (const QString& line : {storeProblem_, leftOutNote_}) {
        if (!line.isEmpty())
            lines << line;
    }
    storeNote_->setText(lines.join(QLatin1Char('\n')));
    storeNote_->setVisible(!lines.isEmpty());
}

void RotorChooser::enableActions()
{
    const bool own = rotor_->maker == planner::kMyRotorsMaker;
    const bool writable = storeProblem_.isEmpty();
    addAction_->setEnabled(writable);
    editAction_->setEnabled(writable && own);
    removeAction_->setEnabled(writable && own);
    // A button that cannot be used says why, to the pointer and to screen readers.
    const QString notOwn = QStringLiteral("Only rotors of My rotors can be changed; choose one of them.");
    const std::pair<QAction*, QString> reasons[] = {
        {addAction_, writable ? QStringLiteral("Add a rotor of the lab's own to My rotors") : storeProblem_},
        {editAction_, !writable ? storeProblem_
                      : own     ? QStringLiteral("Change this rotor's figures")
                                : notOwn},
        {removeAction_, !writable ? storeProblem_
                        : own     ? QStringLiteral("Remove this rotor from My rotors")
                                  : notOwn},
    };
    for (const auto& [action, reason] : reasons)
        action->setToolTip(reason);
    for (QToolButton* button : {addButton_, editButton_, removeButton_})
        button->setAccessibleDescription(button->defaultAction()->toolTip());
}

void RotorChooser::choose(const Rotor& rotor)
{
    const std::vector<const Rotor*> ofMaker = rotors_->ofMaker(rotor.maker);
    const Rotor* ours = std::find(ofMaker.begin(), ofMaker.end(), &rotor) != ofMaker.end()
                            ? &rotor
                            : Named(ofMaker, rotor.name);
    if (!ours)
        return;
    const QSignalBlocker blockSearch(searchBox_);
    searchBox_->clear();
    const int maker = makerBox_->findText(ToQString(rotor.maker), Qt::MatchFixedString);
    rotor_ = ours;
    if (maker >= 0 && maker != makerBox_->currentIndex()) {
        const QSignalBlocker blockMaker(makerBox_);
        makerBox_->setCurrentIndex(maker);
    }
    fillList();
    showRotor(*rotor_);
}

void RotorChooser::fillList()
{
    // While searching, rotors of every maker are listed; the maker is said with each.
    const bool searching = !searchBox_->text().trimmed().isEmpty();
    const QSignalBlocker block(rotorList_->selectionModel());
    listed_->show(
        rotors_,
        SearchRotors(*rotors_, makerBox_->currentText().toStdString(), searchBox_->text().toStdString()),
        searching);
    setCurrentRow(listed_->rowOf(rotor_));
}

void RotorChooser::setCurrentRow(int row) { rotorList_->setCurrentIndex(listed_->index(row)); }

void RotorChooser::chooseMaker()
{
    fillList();
    // As in the calculator, a maker chosen brings its first rotor, so the figures shown are always
    // those of a rotor in the list; while searching the list is the search's, and stays.
    const std::vector<const Rotor*> ofMaker = rotors_->ofMaker(makerBox_->currentText().toStdString());
    if (searchBox_->text().trimmed().isEmpty() && !ofMaker.empty() &&
        std::find(ofMaker.begin(), ofMaker.end(), rotor_) == ofMaker.end())
        setCurrentRow(0);
}

void RotorChooser::chooseRow(int row)
{
    const Rotor* rotor = listed_->rotorAt(row);
    if (!rotor || rotor == rotor_)
        return;
    rotor_ = rotor;
    // A rotor found by a search across makers shows its maker in the maker box.
    const int maker = makerBox_->findText(ToQString(rotor_->maker), Qt::MatchFixedString);
    if (maker >= 0 && maker != makerBox_->currentIndex()) {
        const QSignalBlocker block(makerBox_);
        makerBox_->setCurrentIndex(maker);
    }
    showRotor(*rotor_);
}

void RotorChooser::showRotor(const Rotor& rotor)
{
    // Wide enough for every catalogue text (the longest, "microplate", is 10 characters); a text of
    // My rotors up to the store's 64 characters is cut, and whole in the tooltip.
    const planner::Answer shown = planner::ShowAnswer(rotor);
    for (std::size_t i = 0; i < specs_.size(); ++i)
        SetTextWithin(*specs_[i], StoredText(shown, specColumns_[i]->key), kSpecTextCharacters);
    kind_->setText(StoredText(shown, "kind"));
    const QStringList used = UsedLines(shown);
    used_->setText(used.join(QLatin1Char('\n')));
    used_->setVisible(!used.isEmpty());
    enableActions();
    emit rotorChanged();
}

void RotorChooser::fillSheet(RunSheet& sheet) const
{
    const Rotor& rotor = *rotor_;
    const planner::Answer shown = planner::ShowAnswer(rotor);
    sheet.title = QStringLiteral("Run sheet: ") + ToQString(rotor.name) + QStringLiteral(" (") +
                  ToQString(rotor.maker) + QStringLiteral(")");
    RunSheet::Section specs{QStringLiteral("Rotor"), {}};
    specs.rows.emplace_back(QStringLiteral("Rotor"), ToQString(rotor.name));
    specs.rows.emplace_back(QStringLiteral("Kind"), kind_->text());
    specs.rows.emplace_back(QStringLiteral("Limits"), ToQString(shown.note("limits")));
    for (std::size_t i = 0; i < specs_.size(); ++i)
        specs.rows.emplace_back(ToQString(specColumns_[i]->heading), specs_[i]->text().trimmed());
    for (const planner::AnswerNote& note : shown.notesOf("used"))
        specs.rows.emplace_back(ToQString(note.caption), ToQString(note.text));
    sheet.left.push_back(specs);
    sheet.footnote = ToQString(shown.note("caveat"));
}

bool RotorChooser::eventFilter(QObject* watched, QEvent* event)
{
    // From the search box the arrow keys go on into the list, and Enter takes the first match, so a
    // rotor is found and chosen without leaving the keyboard's home row.
    if (watched == searchBox_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Down || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            listed_->rowCount() > 0) {
            rotorList_->setFocus(Qt::OtherFocusReason);
            if (key->key() != Qt::Key_Down || !rotorList_->currentIndex().isValid())
                setCurrentRow(0);
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

} // namespace rotaglen::plannerwindow
