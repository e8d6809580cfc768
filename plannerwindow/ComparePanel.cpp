#include "plannerwindow/ComparePanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "planner/CompareAnswer.h"
#include "planner/ComparisonJob.h"
#include "planner/PlannerText.h"
#include "planner/TubePath.h"
#include "plannerwindow/LeftOutModel.h"
#include "plannerwindow/NumberBox.h"
#include "plannerwindow/PanelParts.h"
#include "plannerwindow/PlannerLines.h"
#include "plannerwindow/RotorChooser.h"
#include "plannerwindow/RotorPicker.h"
#include "plannerwindow/SpeedInput.h"

namespace rotaglen::plannerwindow {

using namespace planner;

namespace {

constexpr RadiusKind kRadiusKinds[] = {RadiusKind::Max, RadiusKind::Av, RadiusKind::Min};
// The kinds the kind box offers after "all kinds", in its order.
constexpr RotorKind kKinds[] = {RotorKind::FixedAngle, RotorKind::SwingingBucket, RotorKind::Vertical,
                                RotorKind::NearVertical, RotorKind::Unknown};
// The sort box's entry for the planner's own order, which sorts by no column.
constexpr int kPlannersOrder = -1;
// How many rows the columns are sized to.
constexpr int kRowsSized = 40;
// How many of the rotors left out the line under the table names; the list names every one.
constexpr std::size_t kLeftOutNamed = 3;

// "Left out: A, B, C and 4830 more.": as long for 4,833 rotors as for four.
QString LeftOutLine(const std::vector<LeftOut>& leftOut)
{
    if (leftOut.empty())
        return {};
    QStringList names;
    for (std::size_t i = 0; i < std::min(leftOut.size(), kLeftOutNamed); ++i)
        names << ToQString(leftOut[i].rotor->name);
    QString last = names.takeLast();
    if (leftOut.size() > kLeftOutNamed) {
        names << last;
        last = QStringLiteral("%1 more").arg(leftOut.size() - kLeftOutNamed);
    }
    return QStringLiteral("Left out: ") +
           (names.isEmpty() ? last : names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last) +
           QLatin1Char('.');
}

// What the list of the rotors left out says above them.
QString LeftOutHeading(const std::optional<Comparison>& comparison)
{
    if (!comparison)
        return QStringLiteral("No comparison: its figures are not complete.");
    const std::size_t count = comparison->leftOut.size();
    if (count == 0)
        return QStringLiteral("Every rotor asked for can do the job.");
    if (count == 1)
        return QStringLiteral("1 rotor cannot do the job as asked:");
    return QStringLiteral("%1 rotors cannot do the job as asked:").arg(count);
}

} // namespace

ComparePanel::ComparePanel(std::shared_ptr<const RotorSet> rotors,
                           std::shared_ptr<const ComparableRotors> ready, QWidget* parent)
    : QWidget(parent), rotors_(std::move(rotors)), rcf_(new NumberBox(QStringLiteral("RCF (x g)"), this)),
      radius_(new QComboBox(this)), maker_(new QComboBox(this)),
      minCapacity_(new NumberBox(QStringLiteral("Least capacity (ml)"), this)),
      density_(new NumberBox(QStringLiteral("Sample density (g/ml)"), this)), kind_(new QComboBox(this)),
      svedberg_(new NumberBox(QStringLiteral("Particle size (S)"), this)),
      within_(new NumberBox(QStringLiteral("Within (min)"), this)),
      top_(new NumberBox(QStringLiteral("First rows"), this)), job_(new QLabel(this)),
      reference_(new QCheckBox(QStringLiteral("Match a reference r&un:"), this)),
      referenceRotor_(new RotorPicker(rotors_, QStringLiteral("Reference rotor"), this)),
      referenceMinutes_(new NumberBox(QStringLiteral("Reference time (min)"), this)),
      referenceSpeed_(
          // A reference given in x g is read at the radius every rotor is compared at.
          new SpeedInput(QStringLiteral("Reference sp&eed:"), QStringLiteral("Reference speed"), this,
                         SpeedRadius::Elsewhere)),
      model_(new ComparisonModel(this)), table_(new QTableView(this)), sortBy_(new QComboBox(this)),
      sortOrder_(new QComboBox(this)), leftOut_(new QLabel(this)),
      whyLeftOut_(new QPushButton(QStringLiteral("Why left out\u2026"), this)), note_(new QLabel(this)),
      // The three buttons that do what the File menu does take no access key of their own: with
      // the chooser's, the tab bar's and the page's there are more captions on this tab than
      // letters, and Alt+F reaches the same three through the menu.
      copy_(new QPushButton(QStringLiteral("Copy table"), this)),
      export_(new QPushButton(QStringLiteral("E&xport CSV\u2026"), this)),
      print_(new QPushButton(QStringLiteral("Print run sheet\u2026"), this)),
      pdf_(new QPushButton(QStringLiteral("Write run sheet to PDF\u2026"), this))
{
    takeSet(rotors_, std::move(ready));
    setObjectName(QStringLiteral("comparePanel"));
    rcf_->setPlaceholderText(QStringLiteral("top speed"));
    for (const char* radius : {"R max", "R av", "R min"})
        radius_->addItem(QString::fromLatin1(radius));
    fillMakers();
    kind_->setObjectName(QStringLiteral("compareKind"));
    kind_->addItem(QStringLiteral("all kinds"));
    for (const RotorKind kind : kKinds)
        kind_->addItem(ToQString(std::string(RotorKindName(kind))));
    svedberg_->setObjectName(QStringLiteral("compareSvedberg"));
    svedberg_->setPlaceholderText(QStringLiteral("Svedberg units, e.g. 70"));
    within_->setObjectName(QStringLiteral("compareWithin"));
    within_->setPlaceholderText(QStringLiteral("any time"));
    top_->setObjectName(QStringLiteral("compareTop"));
    top_->setPlaceholderText(QStringLiteral("all"));
    job_->setObjectName(QStringLiteral("compareJob"));
    job_->setWordWrap(true);
    job_->setTextFormat(Qt::PlainText);
    // Two lines are kept for it, so that the table below stays where it is as the job changes.
    job_->setMinimumHeight(job_->fontMetrics().lineSpacing() * 2);
    note_->setWordWrap(true);
    note_->setVisible(false);

    setUpTable();
    fillSortBox();
    placeBoxes();

    setTabOrder(rcf_, radius_);
    setTabOrder(radius_, maker_);
    setTabOrder(maker_, minCapacity_);
    setTabOrder(minCapacity_, kind_);
    setTabOrder(kind_, density_);
    setTabOrder(density_, svedberg_);
    setTabOrder(svedberg_, within_);
    setTabOrder(within_, top_);
    setTabOrder(top_, reference_);
    setTabOrder(reference_, referenceRotor_);
    setTabOrder(referenceRotor_, referenceMinutes_);
    setTabOrder(referenceMinutes_, referenceSpeed_->box());
    setTabOrder(referenceSpeed_->box(), referenceSpeed_->kindBox());
    setTabOrder(referenceSpeed_->kindBox(), sortBy_);
    setTabOrder(sortBy_, sortOrder_);
    setTabOrder(sortOrder_, table_);
    setTabOrder(table_, whyLeftOut_);
    setTabOrder(whyLeftOut_, copy_);
    setTabOrder(copy_, export_);
    setTabOrder(export_, print_);
    setTabOrder(print_, pdf_);
    connectBoxes();
}

void ComparePanel::setUpTable()
{
    table_->setModel(model_);
    table_->setSortingEnabled(true);
    // Until the user sorts by a column, the rows stand in the planner's order: soonest first.
    table_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    model_->sort(-1);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->setVisible(false);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
    // Columns are sized to the texts of the first rows, a screenful and more. Qt would otherwise
    // measure a thousand rows' texts, or every row's while the table is not yet on the screen,
    // which held the tab's first showing for a tenth of a second with the lab's 10,000 rotors.
    table_->horizontalHeader()->setResizeContentsPrecision(kRowsSized);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setAccessibleName(QStringLiteral("Rotors that can do the job"));
    table_->setTabKeyNavigation(false);
    table_->setMinimumHeight(table_->fontMetrics().height() * 14);
    sortBy_->setObjectName(QStringLiteral("compareSortBy"));
    sortOrder_->setObjectName(QStringLiteral("compareSortOrder"));
    sortOrder_->addItem(QStringLiteral("ascending"));
    sortOrder_->addItem(QStringLiteral("descending"));
    sortOrder_->setAccessibleName(QStringLiteral("Sort order"));
}

void ComparePanel::placeBoxes()
{
    auto* grid = new QGridLayout(this);
    int row = 0;
    grid->addWidget(Caption(QStringLiteral("&RCF (x g):"), *rcf_), row, 0);
    grid->addWidget(rcf_, row, 1);
    grid->addWidget(Caption(QStringLiteral("R&adius:"), *radius_), row, 2);
    grid->addWidget(radius_, row++, 3);
    grid->addWidget(rcf_->note(), row++, 1, 1, 3);
    grid->addWidget(Caption(QStringLiteral("Onl&y maker:"), *maker_), row, 0);
    grid->addWidget(maker_, row, 1);
    grid->addWidget(Caption(QStringLiteral("Least &capacity (ml):"), *minCapacity_), row, 2);
    grid->addWidget(minCapacity_, row++, 3);
    grid->addWidget(minCapacity_->note(), row++, 3);
    // The kind's words are long: its box stands under the maker's, which is as wide.
    grid->addWidget(Caption(QStringLiteral("Only kind:"), *kind_), row, 0);
    grid->addWidget(kind_, row, 1);
    grid->addWidget(Caption(QStringLiteral("Sample de&nsity (g/ml):"), *density_), row, 2);
    grid->addWidget(density_, row++, 3);
    grid->addWidget(density_->note(), row++, 3);
    grid->addWidget(Caption(QStringLiteral("Particle si&ze (S):"), *svedberg_), row, 0);
    grid->addWidget(svedberg_, row, 1);
    grid->addWidget(Caption(QStringLiteral("Finish wi&thin (min):"), *within_), row, 2);
    grid->addWidget(within_, row++, 3);
    grid->addWidget(svedberg_->note(), row, 1);
    grid->addWidget(within_->note(), row++, 3);
    grid->addWidget(Caption(QStringLiteral("Only the first ro&ws:"), *top_), row, 0);
    grid->addWidget(top_, row++, 1);
    grid->addWidget(top_->note(), row++, 1, 1, 3);

    grid->addWidget(reference_, row++, 0, 1, 4);
    grid->addLayout(placeReferenceRun(), row++, 0, 1, 4);

    grid->addWidget(note_, row++, 0, 1, 4);
    grid->addWidget(job_, row++, 0, 1, 4);
    auto* sortRow = new QHBoxLayout;
    sortRow->addWidget(Caption(QStringLiteral("Sort &by:"), *sortBy_));
    sortRow->addWidget(sortBy_);
    sortRow->addWidget(sortOrder_);
    sortRow->addStretch(1);
    grid->addLayout(sortRow, row++, 0, 1, 4);
    grid->addWidget(table_, row, 0, 1, 4);
    grid->setRowStretch(row++, 1);
    grid->addLayout(placeLeftOut(), row++, 0, 1, 4);
    // The table names, in each row's "k from", a published k set aside for its radii's; the note
    // says so once rather than list every such rotor of the catalogue again beneath it.
    kLimits_ =
        new QLabel(ToQString(KFactorCaveat({})) +
                       QStringLiteral(" Where a rotor's published k differs from the one its radii give, "
                                      "\u201ck from\u201d names both."),
                   this);
    kLimits_->setObjectName(QStringLiteral("compareKLimits"));
    kLimits_->setWordWrap(true);
    grid->addWidget(kLimits_, row++, 0, 1, 4);
    upperBound_ = new QLabel(this);
    upperBound_->setObjectName(QStringLiteral("compareUpperBound"));
    upperBound_->setWordWrap(true);
    upperBound_->setVisible(false);
    grid->addWidget(upperBound_, row++, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {copy_, export_, print_, pdf_}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    grid->addLayout(buttons, row++, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
}

QHBoxLayout* ComparePanel::placeLeftOut()
{
    leftOut_->setObjectName(QStringLiteral("leftOut"));
    leftOut_->setWordWrap(true);
    leftOut_->setTextFormat(Qt::PlainText);
    leftOut_->setAccessibleDescription(QStringLiteral("Each one's reason: the button Why left out"));
    whyLeftOut_->setAutoDefault(false);
    auto* line = new QHBoxLayout;
    line->addWidget(leftOut_, 1);
    line->addWidget(whyLeftOut_, 0, Qt::AlignTop);
    // The line keeps its place while no rotor is left out, so that a keystroke that leaves one out,
    // or takes the last back, moves nothing on the page: the table would be laid out and drawn anew.
    for (QWidget* part : {static_cast<QWidget*>(leftOut_), static_cast<QWidget*>(whyLeftOut_)}) {
        QSizePolicy policy = part->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        part->setSizePolicy(policy);
        part->setVisible(false);
    }
    return line;
}

QGridLayout* ComparePanel::placeReferenceRun()
{
    auto* referenceGrid = new QGridLayout;
    int referenceRow = 0;
    referenceGrid->addWidget(Caption(QStringLiteral("Reference rotor:"), *referenceRotor_), referenceRow, 0);
    referenceGrid->addWidget(referenceRotor_, referenceRow++, 1, 1, 2);
    referenceGrid->addWidget(referenceRotor_->note(), referenceRow++, 1, 1, 2);
    referenceGrid->addWidget(Caption(QStringLiteral("Reference t&ime (min):"), *referenceMinutes_),
                             referenceRow, 0);
    referenceGrid->addWidget(referenceMinutes_, referenceRow++, 1);
    referenceGrid->addWidget(referenceMinutes_->note(), referenceRow++, 1, 1, 2);
    referenceSpeed_->place(*referenceGrid, referenceRow);
    referenceGrid->setColumnStretch(1, 1);
    referenceGrid->setContentsMargins(24, 0, 0, 0);
    return referenceGrid;
}

void ComparePanel::connectBoxes()
{
    const auto enableReference = [this] {
        const bool on = reference_->isChecked();
        for (QWidget* box : {static_cast<QWidget*>(referenceRotor_), static_cast<QWidget*>(referenceMinutes_),
                             static_cast<QWidget*>(referenceSpeed_->box()),
                             static_cast<QWidget*>(referenceSpeed_->kindBox())})
            box->setEnabled(on);
    };
    enableReference();
    connect(reference_, &QCheckBox::toggled, this, [this, enableReference] {
        enableReference();
        recompute();
    });
    for (NumberBox* box : {rcf_, minCapacity_, density_, svedberg_, within_, top_, referenceMinutes_})
        connect(box, &QLineEdit::textChanged, this, [this] { recompute(); });
    for (QComboBox* box : {radius_, maker_, kind_})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { recompute(); });
    connect(referenceRotor_, &QComboBox::currentTextChanged, this, [this] { recompute(); });
    connect(referenceSpeed_, &SpeedInput::changed, this, [this] { recompute(); });
    connect(whyLeftOut_, &QPushButton::clicked, this, [this] { openLeftOutList(); });
    connect(sortBy_, &QComboBox::currentIndexChanged, this, [this] { sortAsChosen(); });
    connect(sortOrder_, &QComboBox::currentIndexChanged, this, [this] { sortAsChosen(); });
    connect(table_->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            [this](int column, Qt::SortOrder order) { showSortOf(column, order); });
    connect(table_, &QTableView::activated, this, [this](const QModelIndex& index) {
        if (const Rotor* rotor = model_->rotorAt(index.row()))
            emit rotorPicked(*rotor);
    });
}

void ComparePanel::fillSortBox()
{
    // The minutes are a column to sort by only while they are shown.
    const int chosen = sortBy_->currentIndex() >= 0 ? sortBy_->currentData().toInt() : kPlannersOrder;
    const QSignalBlocker block(sortBy_);
    sortBy_->clear();
    sortBy_->addItem(QStringLiteral("quickest first"), kPlannersOrder);
    for (int column = RotorColumn; column <= TubesColumn; ++column) {
        if (column != MinutesColumn || (comparison() && withMinutes()))
            sortBy_->addItem(ComparisonModel::Title(column), column);
    }
    sortBy_->setCurrentIndex(std::max(0, sortBy_->findData(chosen)));
    sortOrder_->setEnabled(sortBy_->currentIndex() > 0);
}

void ComparePanel::sortAsChosen()
{
    const int column = sortBy_->currentData().toInt();
    sortOrder_->setEnabled(column != kPlannersOrder);
    if (column == kPlannersOrder) {
        table_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        model_->sort(-1);
        return;
    }
    table_->sortByColumn(column, sortOrder_->currentIndex() == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void ComparePanel::showSortOf(int column, Qt::SortOrder order)
{
    const QSignalBlocker blockColumn(sortBy_);
    const QSignalBlocker blockOrder(sortOrder_);
    sortBy_->setCurrentIndex(std::max(0, sortBy_->findData(column < 0 ? kPlannersOrder : column)));
    sortOrder_->setCurrentIndex(order == Qt::AscendingOrder ? 0 : 1);
    sortOrder_->setEnabled(sortBy_->currentIndex() > 0);
}

void ComparePanel::fillMakers()
{
    // A maker chosen stays chosen while it has rotors; My rotors may all have been removed.
    const QString chosen = maker_->currentText();
    const QSignalBlocker block(maker_);
    maker_->clear();
    maker_->addItem(QStringLiteral("all makers"));
    for (const std::string& maker : RotorChooser::Makers(*rotors_))
        maker_->addItem(ToQString(maker));
    maker_->setCurrentIndex(std::max(0, maker_->findText(chosen)));
}

QString ComparePanel::removalNote(const std::string& rotorName) const
{
    return reference_->isChecked() && referenceRotor_->names(rotorName)
               ? QStringLiteral("It is the reference rotor of the comparison, which will wait for another.")
               : QString();
}

void ComparePanel::rotorRenamed(const std::string& from, const std::string& to)
{
    referenceRotor_->renamed(from, to);
}

void ComparePanel::takeSet(std::shared_ptr<const RotorSet> rotors,
                           std::shared_ptr<const ComparableRotors> ready)
{
    rotors_ = std::move(rotors);
    // Held ready over another set, its rows would name rotors this set no longer has.
    comparable_ = ready && ready->shared() == rotors_ ? std::move(ready) : nullptr;
}

void ComparePanel::reload(const TabRotors& rotors)
{
    takeSet(rotors.rotors, rotors.comparable);
    fillMakers();
    referenceRotor_->reload(rotors_);
    if (computed_)
        recompute();
}

void ComparePanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
}

void ComparePanel::refresh()
{
    if (!computed_)
        recompute();
}

std::string ComparePanel::csv() const
{
    return comparison() ? ComparisonCsv(*comparison(), withMinutes()) : std::string();
}

void ComparePanel::recompute()
{
    computed_ = true;
    note_->clear();
    note_->setVisible(false);
    const std::optional<CompareQuery> query = readQuery();
    shownQuery_.reset();
    if (!query) {
        model_->show(rotors_, std::nullopt, false);
        showComparison();
        return;
    }
    if (!comparable_)
        comparable_ = std::make_shared<const ComparableRotors>(rotors_);
    Result<Comparison> result = Compare(*comparable_, *query);
    if (!result) {
        const Refusal& refusal = result.error();
        if (refusal.input == RefusalInput::Speed)
            referenceSpeed_->box()->mark(ToQString(refusal.reason));
        else if (refusal.input == RefusalInput::Within)
            within_->mark(ToQString(refusal.reason)); // a time to finish within, for a job with none
        else {
            note_->setText((query->reference ? QStringLiteral("The reference run cannot be worked out: ")
                                             : QStringLiteral("No comparison: ")) +
                           ToQString(refusal.reason));
            note_->setVisible(true);
        }
        model_->show(rotors_, std::nullopt, false);
    } else {
        shownQuery_ = query;
        // The model keeps the set the rows point into.
        model_->show(rotors_, std::move(result.value()), ComparedWithMinutes(*query));
    }
    showComparison();
}

std::optional<CompareQuery> ComparePanel::readQuery()
{
    CompareQuery query;
    bool complete = true;
    const auto optional = [&complete](NumberBox* box) {
        const FieldReading reading = box->readAndMark();
        complete = complete && reading.problem.empty();
        return reading.value;
    };
    query.rcfG = optional(rcf_);
    query.radius = kRadiusKinds[std::max(0, radius_->currentIndex())];
    if (maker_->currentIndex() > 0)
        query.maker = maker_->currentText().toStdString();
    query.minCapacityMl = optional(minCapacity_);
    query.density = optional(density_);
    query.svedberg = optional(svedberg_);
    if (kind_->currentIndex() > 0)
        query.kinds = {kKinds[kind_->currentIndex() - 1]};
    query.withinMinutes = [&] {
        const FieldReading reading = within_->readAndMark(Bound::ZeroOrMore);
        complete = complete && reading.problem.empty();
        return reading.value;
    }();
    if (const FieldReading first = top_->readAndMark(); first.value) {
        if (const std::string problem = TopRowsProblem(*first.value); !problem.empty()) {
            top_->mark(ToQString(problem));
            complete = false;
        } else {
            query.top = TopRows(*first.value);
        }
    } else {
        complete = complete && first.problem.empty();
    }
    if (!reference_->isChecked()) {
        referenceRotor_->note()->setVisible(false);
        referenceMinutes_->unmark();
        referenceSpeed_->box()->unmark();
        return complete ? std::optional(query) : std::nullopt;
    }
    const Rotor* rotor = referenceRotor_->readAndMark();
    const FieldReading minutes = referenceMinutes_->readAndMark();
    const SpeedInput::Reading speed = referenceSpeed_->readAndMark();
    if (rotor && minutes.value && speed.speed) {
        query.reference = CompareQuery::Reference{rotor, *minutes.value, *speed.speed};
        return complete ? std::optional(query) : std::nullopt;
    }
    // An empty table says why it is empty: the reference run still lacks a figure.
    QStringList missing;
    if (!rotor && referenceRotor_->currentText().trimmed().isEmpty())
        missing << QStringLiteral("its rotor");
    if (minutes.empty())
        missing << QStringLiteral("its time");
    if (referenceSpeed_->box()->text().trimmed().isEmpty())
        missing << QStringLiteral("its speed");
    if (!missing.isEmpty()) {
        note_->setText(QStringLiteral("No rotors yet: the reference run needs %1 to be matched.")
                           .arg(missing.join(QStringLiteral(" and "))));
        note_->setVisible(true);
    }
    return std::nullopt;
}

void ComparePanel::showComparison()
{
    const std::optional<Comparison>& comparison = model_->comparison();
    // The table takes its new rows' layout now, not on Qt's next pass, which would draw it a second
    // time when the rows are fewer or more than before.
    table_->doItemsLayout();
    // The job above the table and the upper bound under it are the planner's answer's notes; the
    // table names a published k set aside in its own rows, and the rotors left out are listed apart.
    const std::vector<AnswerNote> notes =
        comparison && shownQuery_ ? CompareNotes(*shownQuery_, *comparison) : std::vector<AnswerNote>();
    const auto noteOf = [&](std::string_view key) {
        for (const AnswerNote& note : notes) {
            if (note.key == key)
                return note.text;
        }
        return std::string();
    };
    job_->setText(ToQString(noteOf("job")));
    showLeftOut();
    // The minutes column, and the sort box's entry for it, come and go with the minutes; at a
    // keystroke that keeps them as they were, neither is touched.
    const bool minutes = comparison && withMinutes();
    if (table_->isColumnHidden(MinutesColumn) == minutes) {
        table_->setColumnHidden(MinutesColumn, !minutes);
        fillSortBox();
    }
    sizeColumns();
    const std::string bound = noteOf("upper_bound");
    upperBound_->setText(ToQString(bound));
    upperBound_->setVisible(!bound.empty());
    for (QPushButton* button : {copy_, export_})
        button->setEnabled(comparison.has_value());
    emit comparisonChanged();
}

void ComparePanel::showLeftOut()
{
    const std::optional<Comparison>& comparison = model_->comparison();
    const bool any = comparison && !comparison->leftOut.empty();
    if (any)
        leftOut_->setText(LeftOutLine(comparison->leftOut));
    leftOut_->setVisible(any);
    whyLeftOut_->setVisible(any);
    if (leftOutHeading_)
        leftOutHeading_->setText(LeftOutHeading(comparison));
    if (leftOutGroups_) {
        QStringList lines;
        if (comparison)
            for (const LeftOutGroup& group : LeftOutGroups(comparison->leftOut))
                lines << ToQString(LeftOutGroupText(group));
        leftOutGroups_->setText(lines.join(QLatin1Char('\n')));
        leftOutGroups_->setVisible(!lines.isEmpty());
    }
}

void ComparePanel::openLeftOutList()
{
    if (!leftOutList_)
        makeLeftOutList();
    leftOutList_->show();
    leftOutList_->raise();
    leftOutList_->activateWindow();
    leftOutTable_->setFocus();
}

void ComparePanel::makeLeftOutList()
{
    leftOutList_ = new QDialog(this);
    leftOutList_->setObjectName(QStringLiteral("leftOutList"));
    leftOutList_->setWindowTitle(QStringLiteral("Rotors left out of the comparison"));
    leftOutHeading_ = new QLabel(leftOutList_);
    leftOutHeading_->setWordWrap(true);
    leftOutGroups_ = new QLabel(leftOutList_);
    leftOutGroups_->setObjectName(QStringLiteral("leftOutGroups"));
    leftOutGroups_->setWordWrap(true);
    leftOutGroups_->setTextFormat(Qt::PlainText);
    leftOutGroups_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    leftOutTable_ = new QTableView(leftOutList_);
    leftOutTable_->setModel(new LeftOutModel(*model_));
    leftOutTable_->setAccessibleName(QStringLiteral("Rotors left out, each with its reason"));
    leftOutTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
    leftOutTable_->setTabKeyNavigation(false);
    leftOutTable_->verticalHeader()->setVisible(false);
    leftOutTable_->horizontalHeader()->setStretchLastSection(true);
    leftOutTable_->setColumnWidth(LeftOutModel::RotorColumn,
                                  leftOutTable_->fontMetrics().averageCharWidth() * 24);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, leftOutList_);
    connect(buttons, &QDialogButtonBox::rejected, leftOutList_, &QDialog::reject);
    auto* layout = new QVBoxLayout(leftOutList_);
    layout->addWidget(leftOutHeading_);
    layout->addWidget(leftOutGroups_);
    layout->addWidget(leftOutTable_, 1);
    layout->addWidget(buttons);
    leftOutList_->resize(leftOutTable_->fontMetrics().averageCharWidth() * 110,
                         leftOutTable_->fontMetrics().height() * 30);
    showLeftOut();
}

void ComparePanel::sizeColumns()
{
    if (model_->rowCount() == 0)
        return;
    if (!columnsSized_) {
        table_->resizeColumnsToContents();
        columnsSized_ = true;
        minutesSized_ = !table_->isColumnHidden(MinutesColumn);
    } else if (!minutesSized_ && !table_->isColumnHidden(MinutesColumn)) {
        table_->resizeColumnToContents(MinutesColumn);
        minutesSized_ = true;
    }
}

void ComparePanel::fillSheet(RunSheet& sheet) const
{
    sheet.title = QStringLiteral("Comparison of rotors");
    // The job in the user's own words and figures, as the boxes hold them.
    const auto given = [](const QLineEdit* box) { return box->text().trimmed(); };
    RunSheet::Section job{QStringLiteral("The job"), {}};
    job.rows.emplace_back(QStringLiteral("Speed"),
                          given(rcf_).isEmpty()
                              ? QStringLiteral("each rotor's top speed")
                              : given(rcf_) + QStringLiteral(" x g at ") + radius_->currentText());
    job.rows.emplace_back(QStringLiteral("Maker"), maker_->currentText());
    job.rows.emplace_back(QStringLiteral("Kind"), kind_->currentText());
    if (!given(minCapacity_).isEmpty())
        job.rows.emplace_back(QStringLiteral("Least capacity (ml)"), given(minCapacity_));
    if (!given(density_).isEmpty())
        job.rows.emplace_back(QStringLiteral("Sample density (g/ml)"), given(density_));
    if (!given(svedberg_).isEmpty())
        job.rows.emplace_back(QStringLiteral("Particle size (S)"), given(svedberg_));
    if (!given(within_).isEmpty())
        job.rows.emplace_back(QStringLiteral("Finish within (min)"), given(within_));
    if (!given(top_).isEmpty())
        job.rows.emplace_back(QStringLiteral("Only the first rows"), given(top_));
    if (reference_->isChecked())
        job.rows.emplace_back(QStringLiteral("Reference run"),
                              referenceRotor_->currentText().trimmed() + QStringLiteral(", ") +
                                  given(referenceMinutes_) + QStringLiteral(" min at ") +
                                  given(referenceSpeed_->box()) + QLatin1Char(' ') +
                                  referenceSpeed_->kindBox()->currentText());
    sheet.left.push_back(job);
    sheet.footnote = kLimits_->text();
    if (!upperBound_->text().isEmpty())
        sheet.footnote += QLatin1Char(' ') + upperBound_->text();
    const std::optional<Comparison>& comparison = model_->comparison();
    if (!comparison) {
        sheet.run = note_->isVisible() ? note_->text()
                                       : QStringLiteral("No comparison: its figures are not complete.");
        return;
    }
    sheet.run = QStringLiteral("%1 rotors can do the job, in the order shown.").arg(comparison->rows.size());
    if (shownQuery_)
        sheet.run = job_->text() + QLatin1Char(' ') + sheet.run;
    // The rotors left out, each reason once with every rotor it leaves out.
    if (!comparison->leftOut.empty()) {
        RunSheet::Section leftOut{QStringLiteral("Left out"), {}};
        for (const LeftOutGroup& group : LeftOutGroups(comparison->leftOut)) {
            QStringList names;
            for (const Rotor* rotor : group.rotors)
                names << ToQString(rotor->name);
            leftOut.rows.emplace_back(ToQString(group.reason) +
                                          QStringLiteral(" (%1)").arg(group.rotors.size()),
                                      names.join(QStringLiteral(", ")));
        }
        sheet.right.push_back(std::move(leftOut));
    }
    // The rows as the table shows them, sorted as the user sorted them, in the columns shown.
    RunSheet::Table table;
    std::vector<int> columns;
    for (int column = 0; column < model_->columnCount(); ++column) {
        if (!table_->isColumnHidden(column)) {
            columns.push_back(column);
            table.columns << ComparisonModel::Title(column);
        }
    }
    for (int row = 0; row < model_->rowCount(); ++row)
        table.rows.push_back(model_->rowTexts(row, columns));
    sheet.table = std::move(table);
}
} // namespace rotaglen::plannerwindow
