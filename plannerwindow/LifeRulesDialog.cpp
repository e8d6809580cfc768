#include "plannerwindow/LifeRulesDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include <cmath>

#include "plannerwindow/FieldBox.h"
#include "plannerwindow/PanelParts.h"
#include "plannerwindow/RegisterWords.h"
#include "plannerwindow/TypedNumber.h"

namespace rotaglen::plannerwindow {

namespace {

struct BoxShown {
    const char* caption;
    const char* placeholder;
};

constexpr BoxShown kShown[] = {
    {"Retire after (&runs):", "no such rule"},
    {"Retire after (&years):", "no such rule"},
    {"&Inspect every (runs):", "no such rule"},
    {"Inspect e&very (years):", "no such rule"},
    {"&Lower speeds:", "e.g. 2000: 36000, 4000: 30000 (after runs: rpm)"},
};

// Why `text` is no figure of a rule, or nothing where it is one (read into `value`) or empty.
QString FigureProblem(const QString& text, bool whole, std::optional<double>& value)
{
    const TypedNumber typed = ReadTypedNumber(text.toStdString());
    if (typed.state == TypedNumber::State::Malformed)
        return ToQString(std::string(kHowToWriteNumbers));
    if (typed.state == TypedNumber::State::Number) {
        if (whole && (typed.value != std::floor(typed.value) || std::fabs(typed.value) > 1e15))
            return QStringLiteral("give a whole number of runs");
        value = typed.value;
    }
    return {};
}

QString Count(const std::optional<long long>& n) { return n ? QString::number(*n) : QString(); }
QString Figure(const std::optional<double>& v) { return v ? FigureText(*v) : QString(); }

} // namespace

LifeRulesDialog::LifeRulesDialog(const QString& model, const QString& serial, Whose whose,
                                 const rotorlog::LifeRules& rules, Save save, QWidget* parent)
    : QDialog(parent), save_(std::move(save)), whose_(new QComboBox(this)), note_(new QLabel(this))
{
    setObjectName(QStringLiteral("lifeRulesDialog"));
    setWindowTitle(QStringLiteral("Life rules"));
    auto* grid = new QGridLayout(this);
    int row = 0;
    auto* hint = new QLabel(QStringLiteral("From the rotor's manual: the program knows no rule of its own. "
                                           "Leave empty what the manual does not give."),
                            this);
    hint->setWordWrap(true);
    grid->addWidget(hint, row++, 0, 1, 2);
    whose_->setObjectName(QStringLiteral("whose"));
    whose_->addItem(QStringLiteral("every %1").arg(model));
    whose_->addItem(QStringLiteral("serial %1 alone").arg(serial));
    whose_->setCurrentIndex(whose == Whose::Model ? 0 : 1);
    const QString whoseCaption = QStringLiteral("&For:");
    whose_->setAccessibleName(SpokenCaption(whoseCaption));
    grid->addWidget(Caption(whoseCaption, *whose_), row, 0);
    grid->addWidget(whose_, row++, 1);
    QStringList steps;
    for (const rotorlog::DerateStep& step : rules.derating)
        steps << QStringLiteral("%1: %2").arg(step.afterRuns).arg(FigureText(step.maxRpm));
    const QString preset[] = {Count(rules.maxRuns), Figure(rules.maxYears), Count(rules.inspectEveryRuns),
                              Figure(rules.inspectEveryYears), steps.join(QStringLiteral(", "))};
    for (int i = 0; i < kBoxes; ++i) {
        const QString caption = QString::fromUtf8(kShown[i].caption);
        auto* box = new FieldBox(SpokenCaption(caption), this);
        box->setPlaceholderText(QString::fromUtf8(kShown[i].placeholder));
        box->setText(preset[i]);
        grid->addWidget(Caption(caption, *box), row, 0);
        grid->addWidget(box, row++, 1);
        grid->addWidget(box->note(), row++, 1);
        boxes_[std::size_t(i)] = box;
    }
    note_->setObjectName(QStringLiteral("lifeRulesNote"));
    note_->setTextFormat(Qt::PlainText);
    note_->setWordWrap(true);
    note_->setVisible(false);
    grid->addWidget(note_, row++, 0, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    saveButton_ = buttons->addButton(QStringLiteral("&Save rules"), QDialogButtonBox::AcceptRole);
    saveButton_->setDefault(true);
    grid->addWidget(buttons, row++, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(1, fontMetrics().averageCharWidth() * 44);
    connect(saveButton_, &QPushButton::clicked, this, &LifeRulesDialog::trySave);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void LifeRulesDialog::say(const QString& problem)
{
    note_->setText(problem);
    note_->setVisible(!problem.isEmpty());
    layout()->activate();
    const int needed =
        layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width()) : sizeHint().height();
    if (needed > height())
        resize(width(), needed);
}

void LifeRulesDialog::trySave()
{
    for (FieldBox* box : boxes_)
        box->unmark();
    say(QString());
    // A box's figure, read into `value` (none where it is empty); false, with the box marked, where
    // it is no number or, for a count of runs, no whole one.
    const auto read = [](FieldBox& box, bool whole, std::optional<double>& value) {
        const QString problem = FigureProblem(box.text(), whole, value);
        if (!problem.isEmpty())
            box.mark(problem);
        return problem.isEmpty();
    };
    rotorlog::LifeRules rules;
    std::optional<double> maxRuns, inspectRuns;
    if (!read(*boxes_[MaxRuns], true, maxRuns) || !read(*boxes_[MaxYears], false, rules.maxYears) ||
        !read(*boxes_[InspectEveryRuns], true, inspectRuns) ||
        !read(*boxes_[InspectEveryYears], false, rules.inspectEveryYears))
        return;
    if (maxRuns)
        rules.maxRuns = static_cast<long long>(*maxRuns);
    if (inspectRuns)
        rules.inspectEveryRuns = static_cast<long long>(*inspectRuns);
    const QString steps = boxes_[Derating]->text().trimmed();
    if (!steps.isEmpty()) {
        for (const QString& step : steps.split(QRegularExpression(QStringLiteral("[,;]")))) {
            const QStringList parts = step.split(QLatin1Char(':'));
            std::optional<double> after, rpm;
            if (parts.size() != 2 || !FigureProblem(parts[0], true, after).isEmpty() || !after ||
                !FigureProblem(parts[1], false, rpm).isEmpty() || !rpm) {
                boxes_[Derating]->mark(QStringLiteral("write each lower speed as the runs after which it holds, "
                                                      "\":\" and its rpm, as 2000: 36000, apart by commas"));
                return;
            }
            rules.derating.push_back({static_cast<long long>(*after), *rpm});
        }
    }
    const rotorstore::Status saved = save_(whose_->currentIndex() == 0 ? Whose::Model : Whose::Serial, rules);
    if (!saved) {
        say(ShownAsOneLine(ToQString(saved.error().reason)));
        return;
    }
    accept();
}

} // namespace rotaglen::plannerwindow
