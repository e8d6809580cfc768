#include "plannerwindow/PlannerWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QPixmap>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>

#include "plannerwindow/ChangeRotorPanel.h"
#include "plannerwindow/ComparePanel.h"
#include "plannerwindow/ConvertPanel.h"
#include "plannerwindow/DensityPanel.h"
#include "plannerwindow/NumberBox.h"
#include "plannerwindow/PanelParts.h"
#include "plannerwindow/PelletingPanel.h"
#include "plannerwindow/PlannerDesktop.h"
#include "plannerwindow/PlannerLines.h"
#include "plannerwindow/RcfChart.h"
#include "plannerwindow/RotorChooser.h"
#include "plannerwindow/RotorPicker.h"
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

QString Shown(const QLabel* value) { return value->text(); }

} // namespace

PlannerWindow::PlannerWindow()
    : PlannerWindow(planner::RotorSet::Catalogue(), nullptr, std::make_unique<DesktopDialogs>())
{
}

PlannerWindow::PlannerWindow(planner::RotorSet rotors, PlannerDesktop& desktop)
    : PlannerWindow(std::move(rotors), &desktop, nullptr)
{
}

PlannerWindow::PlannerWindow(planner::RotorSet rotors, PlannerDesktop* desktop,
                             std::unique_ptr<PlannerDesktop> own)
    : ownDesktop_(std::move(own)), desktop_(desktop ? *desktop : *ownDesktop_), rotors_(std::move(rotors)),
      chooser_(new RotorChooser(rotors_, this)), tabs_(new QTabWidget(this)),
      convert_(new ConvertPanel(this)), changeRotor_(new ChangeRotorPanel(rotors_, this)),
      pelleting_(new PelletingPanel(this)), density_(new DensityPanel(this)),
      compare_(new ComparePanel(rotors_, this))
{
    setObjectName(QStringLiteral("PlannerWindow"));
    setWindowTitle(QStringLiteral("Rotaglen Run Planner"));
    setWindowIcon(QIcon(QPixmap(rotaglen_planner_xpm)));

    tabs_->addTab(Scrolling(convert_), QStringLiteral("Con&vert"));
    tabs_->addTab(Scrolling(changeRotor_), QStringLiteral("C&hange rotor"));
    tabs_->addTab(Scrolling(pelleting_), QStringLiteral("&Pelleting"));
    tabs_->addTab(Scrolling(density_), QStringLiteral("&Dense samples"));
    tabs_->addTab(Scrolling(compare_), QStringLiteral("Co&mpare"));
    tabs_->setObjectName(QStringLiteral("plannerTabs"));

    auto* splitter = new QSplitter(this);
    splitter->addWidget(chooser_);
    splitter->addWidget(tabs_);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    splitter->setSizes({chooser_->sizeHint().width(), 10000});
    setCentralWidget(splitter);

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* copy = file->addAction(QStringLiteral("&Copy comparison"), this, &PlannerWindow::copyComparison);
    QAction* exportCsv = file->addAction(QStringLiteral("&Export comparison as CSV\u2026"), this,
                                         &PlannerWindow::exportComparison);
    file->addSeparator();
    QAction* print =
        file->addAction(QStringLiteral("&Print run sheet\u2026"), this, &PlannerWindow::printRunSheet);
    print->setShortcut(QKeySequence::Print);
    file->addAction(QStringLiteral("Save run sheet as P&DF\u2026"), this, &PlannerWindow::saveRunSheetAsPdf);
    file->addSeparator();
    QAction* quit = file->addAction(QStringLiteral("&Quit"), this, &QWidget::close);
    quit->setShortcut(QKeySequence::Quit);
    statusBar();

    connect(compare_->copyButton(), &QPushButton::clicked, this, &PlannerWindow::copyComparison);
    connect(compare_->exportButton(), &QPushButton::clicked, this, &PlannerWindow::exportComparison);
    connect(compare_->printButton(), &QPushButton::clicked, this, &PlannerWindow::printRunSheet);
    connect(compare_->pdfButton(), &QPushButton::clicked, this, &PlannerWindow::saveRunSheetAsPdf);
    connect(compare_, &ComparePanel::comparisonChanged, this, [this, copy, exportCsv] {
        copy->setEnabled(compare_->comparison().has_value());
        exportCsv->setEnabled(compare_->comparison().has_value());
    });
    connect(compare_, &ComparePanel::rotorPicked, this, [this](const planner::Rotor& rotor) {
        chooser_->choose(rotor);
        tell(QStringLiteral("Planning for ") + ToQString(rotor.name));
    });
    connect(chooser_, &RotorChooser::rotorChanged, this, &PlannerWindow::showRotor);

    // The chooser first, then the tab bar and the page: the order the questions are asked in.
    setTabOrder(chooser_->makerBox(), chooser_->searchBox());
    setTabOrder(chooser_->searchBox(), chooser_->rotorList());
    setTabOrder(chooser_->rotorList(), tabs_);
    showRotor();
    chooser_->searchBox()->setFocus(Qt::OtherFocusReason);
    resize(960, 640);
}

PlannerWindow::~PlannerWindow() = default;

void PlannerWindow::showRotor()
{
    const planner::Rotor& rotor = chooser_->rotor();
    convert_->setRotor(rotor);
    changeRotor_->setRotor(rotor);
    pelleting_->setRotor(rotor);
    density_->setRotor(rotor);
}

void PlannerWindow::tell(const QString& message) { statusBar()->showMessage(message); }

void PlannerWindow::copyComparison()
{
    compare_->refresh();
    if (!compare_->comparison()) {
        tell(QStringLiteral("Nothing to copy: the comparison's figures are not complete."));
        return;
    }
    // The same text as the CSV file, which spreadsheets take when pasted.
    const QByteArray csv = QByteArray::fromStdString(compare_->csv());
    auto* data = new QMimeData;
    data->setText(QString::fromUtf8(csv));
    data->setData(QStringLiteral("text/csv"), csv);
    QApplication::clipboard()->setMimeData(data);
    tell(QStringLiteral("Comparison copied: %1 rotors.").arg(compare_->comparison()->rows.size()));
}

bool PlannerWindow::exportComparison()
{
    compare_->refresh();
    if (!compare_->comparison()) {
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
    const std::string csv = compare_->csv();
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
    const planner::Rotor& rotor = chooser_->rotor();
    RunSheet sheet;
    sheet.title = QStringLiteral("Run sheet: ") + ToQString(rotor.name) + QStringLiteral(" (") +
                  ToQString(rotor.maker) + QStringLiteral(")");

    RunSheet::Section specs{QStringLiteral("Rotor"), {}};
    for (QLabel* value : chooser_->specLabels())
        specs.rows.emplace_back(value->accessibleDescription(), Shown(value));
    sheet.left.push_back(specs);

    RunSheet::Section convert{QStringLiteral("Speed and RCF"), {}};
    QString radius = convert_->radiusBox()->currentText();
    if (convert_->radiusMmBox()->isEnabled())
        radius += QStringLiteral(", ") + convert_->radiusMmBox()->text() + QStringLiteral(" mm");
    convert.rows.emplace_back(QStringLiteral("Radius"), radius);
    convert.rows.emplace_back(QStringLiteral("Adapter height (mm)"), convert_->adapterBox()->text().isEmpty()
                                                                         ? QStringLiteral("0")
                                                                         : convert_->adapterBox()->text());
    convert.rows.emplace_back(QStringLiteral("Radius used (mm)"), Shown(convert_->radiusUsed()));
    convert.rows.emplace_back(QStringLiteral("Speed (rpm)"), convert_->speedBox()->text());
    convert.rows.emplace_back(QStringLiteral("RCF (x g)"), convert_->rcfBox()->text());
    convert.rows.emplace_back(QStringLiteral("RCF at R max (x g)"), Shown(convert_->rcfAtRMax()));
    convert.rows.emplace_back(QStringLiteral("Limits"),
                              convert_->limits()->text().section(QStringLiteral(": "), 1));
    for (NumberBox* box : {convert_->speedBox(), convert_->rcfBox(), convert_->adapterBox()})
        if (!box->problem().isEmpty())
            convert.rows.emplace_back(box->accessibleName(), box->problem());
    sheet.left.push_back(convert);

    if (!Shown(changeRotor_->minutes()).isEmpty()) {
        RunSheet::Section change{QStringLiteral("Change of rotor"), {}};
        change.rows.emplace_back(QStringLiteral("Run in rotor"), changeRotor_->fromRotorBox()->currentText());
        change.rows.emplace_back(QStringLiteral("Run time (min)"), changeRotor_->minutesBox()->text());
        change.rows.emplace_back(QStringLiteral("Run speed"),
                                 changeRotor_->fromSpeed()->box()->text() + QLatin1Char(' ') +
                                     changeRotor_->fromSpeed()->kindBox()->currentText());
        const QString target = changeRotor_->toSpeed()->box()->text();
        change.rows.emplace_back(QStringLiteral("Target speed"),
                                 target.isEmpty() ? changeRotor_->toSpeed()->box()->placeholderText()
                                                  : target + QLatin1Char(' ') +
                                                        changeRotor_->toSpeed()->kindBox()->currentText());
        change.rows.emplace_back(QStringLiteral("Time in this rotor (min)"), Shown(changeRotor_->minutes()));
        change.rows.emplace_back(QStringLiteral("k factor of the run's rotor"), Shown(changeRotor_->fromK()));
        change.rows.emplace_back(QStringLiteral("k factor of this rotor"), Shown(changeRotor_->toK()));
        sheet.right.push_back(change);
    }
    if (!Shown(pelleting_->hours()).isEmpty()) {
        RunSheet::Section pellet{QStringLiteral("Pelleting"), {}};
        pellet.rows.emplace_back(QStringLiteral("Particle size (S)"), pelleting_->svedbergBox()->text());
        const QString speed = pelleting_->speed()->box()->text();
        pellet.rows.emplace_back(QStringLiteral("Speed"),
                                 speed.isEmpty() ? pelleting_->speed()->box()->placeholderText()
                                                 : speed + QLatin1Char(' ') +
                                                       pelleting_->speed()->kindBox()->currentText());
        pellet.rows.emplace_back(QStringLiteral("Pelleting time (h)"), Shown(pelleting_->hours()));
        pellet.rows.emplace_back(QStringLiteral("k factor"), Shown(pelleting_->kFactor()));
        sheet.right.push_back(pellet);
    }
    if (!Shown(density_->speed()).isEmpty()) {
        RunSheet::Section dense{QStringLiteral("Dense sample"), {}};
        dense.rows.emplace_back(QStringLiteral("Sample density (g/ml)"), density_->densityBox()->text());
        dense.rows.emplace_back(QStringLiteral("Rated density (g/ml)"), density_->ratedDensityBox()->text());
        dense.rows.emplace_back(QStringLiteral("Allowed speed (rpm)"), Shown(density_->speed()));
        dense.rows.emplace_back(QStringLiteral("RCF at R max (x g)"), Shown(density_->rcf()));
        sheet.right.push_back(dense);
    }
    sheet.footnote = ToQString(std::string(kKFactorLimits));
    return sheet;
}

bool PlannerWindow::printRunSheet()
{
    QPrinter printer(QPrinter::HighResolution);
    if (!desktop_.setUpPrinter(this, printer))
        return false;
    if (!PrintRunSheet(printer, runSheet(), *convert_->chart())) {
        tell(QStringLiteral("The run sheet could not be printed."));
        return false;
    }
    tell(QStringLiteral("Run sheet sent to the printer."));
    return true;
}

bool PlannerWindow::saveRunSheetAsPdf()
{
    const QString suggested = ToQString(chooser_->rotor().name).replace(QLatin1Char(' '), QLatin1Char('-')) +
                              QStringLiteral("-run-sheet.pdf");
    const QString path = desktop_.saveFileName(this, QStringLiteral("Save run sheet as PDF"), suggested,
                                               QStringLiteral("PDF files (*.pdf)"));
    if (path.isEmpty())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    if (!PrintRunSheet(printer, runSheet(), *convert_->chart())) {
        tell(QStringLiteral("Could not write %1").arg(path));
        return false;
    }
    tell(QStringLiteral("Run sheet written to %1").arg(path));
    return true;
}

} // namespace rotaglen::plannerwindow
