#include "plannerwindow/ComparePanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>

#include "planner/PlannerText.h"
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
// Sorting reads this role: figures by their values, texts by their words.
constexpr int kSortRole = Qt::UserRole + 1;
constexpr int kRotorRole = Qt::UserRole + 2;

QStandardItem* Cell(const QString& text, const QVariant& sortKey)
{
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    item->setData(sortKey, kSortRole);
    return item;
}

QStandardItem* FigureCell(const std::string& text, double value)
{
    QStandardItem* item = Cell(ToQString(text), value);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QString Trimmed(const std::string& text) { return ToQString(text).trimmed(); }

} // namespace

ComparePanel::ComparePanel(const RotorSet& rotors, QWidget* parent)
    : QWidget(parent), rotors_(rotors), rcf_(new NumberBox(QStringLiteral("RCF (x g)"), this)),
      radius_(new QComboBox(this)), maker_(new QComboBox(this)),
      minCapacity_(new NumberBox(QStringLiteral("Least capacity (ml)"), this)),
      density_(new NumberBox(QStringLiteral("Sample density (g/ml)"), this)),
      reference_(new QCheckBox(QStringLiteral("Match a reference r&un:"), this)),
      referenceRotor_(new RotorPicker(rotors, QStringLiteral("Reference rotor"), this)),
      referenceMinutes_(new NumberBox(QStringLiteral("Reference time (min)"), this)),
      referenceSpeed_(
          new SpeedInput(QStringLiteral("Reference sp&eed:"), QStringLiteral("Reference speed"), this)),
      model_(new QStandardItemModel(this)), sorted_(new QSortFilterProxyModel(this)),
      table_(new QTableView(this)), leftOut_(new QLabel(this)), note_(new QLabel(this)),
      copy_(new QPushButton(QStringLiteral("Copy tab&le"), this)),
      export_(new QPushButton(QStringLiteral("E&xport CSV\u2026"), this)),
      print_(new QPushButton(QStringLiteral("Prin&t run sheet\u2026"), this)),
      pdf_(new QPushButton(QStringLiteral("&Write run sheet to PDF\u2026"), this))
{
    setObjectName(QStringLiteral("comparePanel"));
    rcf_->setPlaceholderText(QStringLiteral("top speed"));
    for (const char* radius : {"R max", "R av", "R min"})
        radius_->addItem(QString::fromLatin1(radius));
    fillMakers();
    leftOut_->setObjectName(QStringLiteral("leftOut"));
    leftOut_->setWordWrap(true);
    leftOut_->setTextFormat(Qt::PlainText);
    note_->setWordWrap(true);
    note_->setVisible(false);

    sorted_->setSourceModel(model_);
    sorted_->setSortRole(kSortRole);
    sorted_->setSortCaseSensitivity(Qt::CaseInsensitive);
    table_->setModel(sorted_);
    table_->setSortingEnabled(true);
    // Until the user sorts by a column, the rows stand in the planner's order: soonest first.
    table_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    sorted_->sort(-1);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->setVisible(false);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setAccessibleName(QStringLiteral("Rotors that can do the job"));
    table_->setTabKeyNavigation(false);
    table_->setMinimumHeight(table_->fontMetrics().height() * 14);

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
    grid->addWidget(Caption(QStringLiteral("Sample de&nsity (g/ml):"), *density_), row, 0);
    grid->addWidget(density_, row++, 1);
    grid->addWidget(density_->note(), row++, 1, 1, 3);

    grid->addWidget(reference_, row++, 0, 1, 4);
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
    grid->addLayout(referenceGrid, row++, 0, 1, 4);

    grid->addWidget(note_, row++, 0, 1, 4);
    grid->addWidget(table_, row, 0, 1, 4);
    grid->setRowStretch(row++, 1);
    grid->addWidget(leftOut_, row++, 0, 1, 4);
    auto* limits = new QLabel(ToQString(std::string(kKFactorLimits)), this);
    limits->setObjectName(QStringLiteral("compareKLimits"));
    limits->setWordWrap(true);
    grid->addWidget(limits, row++, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {copy_, export_, print_, pdf_}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    grid->addLayout(buttons, row++, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    const auto enableReference = [this] {
        const bool on = reference_->isChecked();
        for (QWidget* box : {static_cast<QWidget*>(referenceRotor_), static_cast<QWidget*>(referenceMinutes_),
                             static_cast<QWidget*>(referenceSpeed_->box()),
                             static_cast<QWidget*>(referenceSpeed_->kindBox())})
            box->setEnabled(on);
    };
    enableReference();

    setTabOrder(rcf_, radius_);
    setTabOrder(radius_, maker_);
    setTabOrder(maker_, minCapacity_);
    setTabOrder(minCapacity_, density_);
    setTabOrder(density_, reference_);
    setTabOrder(reference_, referenceRotor_);
    setTabOrder(referenceRotor_, referenceMinutes_);
    setTabOrder(referenceMinutes_, referenceSpeed_->box());
    setTabOrder(referenceSpeed_->box(), referenceSpeed_->kindBox());
    setTabOrder(referenceSpeed_->kindBox(), table_);
    setTabOrder(table_, copy_);
    setTabOrder(copy_, export_);
    setTabOrder(export_, print_);
    setTabOrder(print_, pdf_);

    connect(reference_, &QCheckBox::toggled, this, [this, enableReference] {
        enableReference();
        recompute();
    });
    for (NumberBox* box : {rcf_, minCapacity_, density_, referenceMinutes_})
        connect(box, &QLineEdit::textChanged, this, [this] { recompute(); });
    for (QComboBox* box : {radius_, maker_})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { recompute(); });
    connect(referenceRotor_, &QComboBox::currentTextChanged, this, [this] { recompute(); });
    connect(referenceSpeed_, &SpeedInput::changed, this, [this] { recompute(); });
    connect(table_, &QTableView::activated, this, [this](const QModelIndex& index) {
        const auto* rotor = static_cast<const Rotor*>(
            sorted_->index(index.row(), RotorColumn).data(kRotorRole).value<const void*>());
        if (rotor)
            emit rotorPicked(*rotor);
    });
}

void ComparePanel::fillMakers()
{
    // A maker chosen stays chosen while it has rotors; the lab's own may all have been removed.
    const QString chosen = maker_->currentText();
    const QSignalBlocker block(maker_);
    maker_->clear();
    maker_->addItem(QStringLiteral("all makers"));
    for (const std::string& maker : RotorChooser::Makers(rotors_))
        maker_->addItem(ToQString(maker));
    maker_->setCurrentIndex(std::max(0, maker_->findText(chosen)));
}

void ComparePanel::reload()
{
    // The rows point into the old set.
    comparison_.reset();
    fillMakers();
    referenceRotor_->reload();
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
    return comparison_ ? ComparisonCsv(*comparison_, withMinutes_) : std::string();
}

void ComparePanel::recompute()
{
    computed_ = true;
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
    note_->clear();
    note_->setVisible(false);
    if (reference_->isChecked()) {
        const Rotor* rotor = referenceRotor_->readAndMark();
        const FieldReading minutes = referenceMinutes_->readAndMark();
        const SpeedInput::Reading speed = referenceSpeed_->readAndMark();
        if (rotor && minutes.value && speed.speed)
            query.reference = CompareQuery::Reference{rotor, *minutes.value, *speed.speed};
        else
            complete = false;
    } else {
        referenceRotor_->note()->setVisible(false);
        referenceMinutes_->unmark();
        referenceSpeed_->box()->unmark();
    }
    if (!complete) {
        comparison_.reset();
        fillTable();
        return;
    }
    const Result<Comparison> result = Compare(rotors_, query);
    if (!result) {
        const Refusal& refusal = result.refusal();
        if (refusal.kind == RefusalKind::RpmTooHigh || refusal.kind == RefusalKind::RcfTooHigh)
            referenceSpeed_->box()->mark(ToQString(refusal.reason));
        else {
            note_->setText(QStringLiteral("The reference run cannot be worked out: ") +
                           ToQString(refusal.reason));
            note_->setVisible(true);
        }
        comparison_.reset();
    } else {
        comparison_ = *result;
        withMinutes_ = query.reference.has_value();
    }
    fillTable();
}

void ComparePanel::fillTable()
{
    model_->clear();
    model_->setHorizontalHeaderLabels({QStringLiteral("Rotor"), QStringLiteral("Maker"),
                                       QStringLiteral("rpm"), QStringLiteral("RCF at R max (x g)"),
                                       QStringLiteral("k factor"), QStringLiteral("min"),
                                       QStringLiteral("capacity (ml)"), QStringLiteral("tubes")});
    QString leftOut;
    if (comparison_) {
        for (const CompareRow& row : comparison_->rows) {
            const Rotor& rotor = *row.rotor;
            QList<QStandardItem*> cells{
                Cell(ToQString(rotor.name), ToQString(rotor.name)),
                Cell(ToQString(rotor.maker), ToQString(rotor.maker)),
                FigureCell(WholeText(row.speedRpm), row.speedRpm),
                FigureCell(WholeText(row.rcfAtRMaxG), row.rcfAtRMaxG),
                row.k ? FigureCell(KFactorText(row.k->value), row.k->value) : Cell({}, QVariant()),
                row.minutes ? FigureCell(MinutesText(*row.minutes), *row.minutes) : Cell({}, QVariant()),
                row.capacity ? FigureCell(CapacityText(row.capacity->ml), row.capacity->ml) : Cell({}, -1.0),
                Cell(Trimmed(rotor.texts.tubesVol), Trimmed(rotor.texts.tubesVol)),
            };
            cells[RotorColumn]->setData(QVariant::fromValue(static_cast<const void*>(&rotor)), kRotorRole);
            model_->appendRow(cells);
        }
        // The names in one short line; each one's reason, which names the rotor, on demand.
        QStringList names, reasons;
        for (const LeftOut& out : comparison_->leftOut) {
            names << ToQString(out.rotor->name);
            reasons << ToQString(out.reason);
        }
        leftOut = names.join(QStringLiteral(", "));
        leftOut_->setToolTip(reasons.join(QLatin1Char('\n')));
        leftOut_->setAccessibleDescription(reasons.join(QStringLiteral("; ")));
    }
    leftOut_->setText(leftOut.isEmpty()
                          ? QString()
                          : QStringLiteral("Left out, a figure not known or a limit: ") + leftOut);
    leftOut_->setVisible(!leftOut.isEmpty());
    // A reset model shows every column again.
    table_->setColumnHidden(MinutesColumn, !(comparison_ && withMinutes_));
    table_->resizeColumnsToContents();
    for (QPushButton* button : {copy_, export_})
        button->setEnabled(comparison_.has_value());
    emit comparisonChanged();
}

} // namespace rotaglen::plannerwindow
