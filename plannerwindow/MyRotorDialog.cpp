#include "plannerwindow/MyRotorDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "planner/RotorKind.h"
#include "plannerwindow/FieldBox.h"
#include "plannerwindow/PanelParts.h"

namespace rotaglen::plannerwindow {

using namespace rotorstore;

namespace {

struct FieldShown {
    const char* caption;     // with its access key
    const char* placeholder; // what an empty box means
};

// In the order of rotorstore::kFields, which is the order the catalogue gives a rotor's texts.
constexpr FieldShown kShown[] = {
    {"&Name:", ""},
    {"Max s&peed (rpm):", ""},
    {"Max &RCF (x g):", "from max speed and R max"},
    {"R ma&x (mm):", ""},
    {"R m&in (mm):", "not known"},
    {"R a&v (mm):", "not known"},
    {"&Tubes:", "e.g. 6 x 13.2"},
    {"&Capacity (ml):", "not known"},
    {"&k factor:", "from R max and R min"},
};
static_assert(std::size(kShown) == std::size(kFields));

// The boxes are kept by the field's number, which is its place in kFields.
constexpr bool FieldsAreNumberedInOrder()
{
    for (std::size_t i = 0; i < std::size(kFields); ++i)
        if (kFields[i] != static_cast<Field>(i))
            return false;
    return true;
}
static_assert(FieldsAreNumberedInOrder());

std::string Text(const FieldBox* box) { return box->text().toStdString(); }

QString KindWord(planner::RotorKind kind)
{
    const std::string_view word = planner::RotorKindName(kind);
    return QString::fromUtf8(word.data(), qsizetype(word.size()));
}

} // namespace

MyRotorDialog::MyRotorDialog(const QString& title, const QString& saveText, const MyRotorTexts& texts,
                             Save save, QWidget* parent)
    : QDialog(parent), save_(std::move(save)), kind_(new QComboBox(this)), note_(new QLabel(this)),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Cancel, this)),
      saveButton_(buttons_->addButton(saveText, QDialogButtonBox::AcceptRole))
{
    setObjectName(QStringLiteral("myRotorDialog"));
    setWindowTitle(title);
    auto* grid = new QGridLayout(this);
    int row = 0;
    auto* hint = new QLabel(QStringLiteral("Name, max speed and R max are needed; leave empty what your "
                                           "rotor's manual does not give. Write numbers with \".\" for "
                                           "decimals, as 12000 or 71.6."),
                            this);
    hint->setWordWrap(true);
    grid->addWidget(hint, row++, 0, 1, 2);

    const std::string initial[] = {texts.name, texts.maxSpeed, texts.maxRcf,   texts.rMax,   texts.rMin,
                                   texts.rAv,  texts.tubes,    texts.capacity, texts.kFactor};
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        const QString caption = QString::fromUtf8(kShown[i].caption);
        auto* box = new FieldBox(SpokenCaption(caption), this);
        box->setObjectName(
            QString::fromUtf8(FieldKey(kFields[i]).data(), qsizetype(FieldKey(kFields[i]).size())));
        box->setText(ToQString(initial[i]));
        box->setPlaceholderText(QString::fromUtf8(kShown[i].placeholder));
        grid->addWidget(Caption(caption, *box), row, 0);
        grid->addWidget(box, row++, 1);
        grid->addWidget(box->note(), row++, 1);
        connect(box, &QLineEdit::textChanged, this, [this] { recheck(); });
        boxes_[i] = box;
    }
    // A rotor's kind decides what the planner offers it for (no pelleting in a vertical rotor), so
    // an edit must give back the kind the rotor has, not "unknown".
    kind_->setObjectName(QStringLiteral("kind"));
    for (const planner::RotorKind kind : planner::kRotorKinds)
        kind_->addItem(KindWord(kind), QVariant::fromValue(int(kind)));
    const planner::RotorKind kept =
        planner::RotorKindFromName(texts.kind).value_or(planner::RotorKind::Unknown);
    kind_->setCurrentIndex(kind_->findData(QVariant::fromValue(int(kept))));
    const QString kindCaption = QStringLiteral("Kin&d:");
    kind_->setAccessibleName(SpokenCaption(kindCaption));
    grid->addWidget(Caption(kindCaption, *kind_), row, 0);
    grid->addWidget(kind_, row++, 1);
    connect(kind_, &QComboBox::currentIndexChanged, this, [this] { recheck(); });

    note_->setObjectName(QStringLiteral("myRotorNote"));
    note_->setTextFormat(Qt::PlainText);
    note_->setWordWrap(true);
    note_->setVisible(false);
    grid->addWidget(note_, row++, 0, 1, 2);
    grid->addWidget(buttons_, row++, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(1, fontMetrics().averageCharWidth() * 36);

    // Enter saves from any box; the boxes then the buttons in the order they are read.
    saveButton_->setDefault(true);
    for (std::size_t i = 0; i + 1 < boxes_.size(); ++i)
        setTabOrder(boxes_[i], boxes_[i + 1]);
    setTabOrder(boxes_.back(), kind_);
    setTabOrder(kind_, saveButton_);
    setTabOrder(saveButton_, buttons_->button(QDialogButtonBox::Cancel));
    boxes_.front()->setFocus(Qt::OtherFocusReason);

    // The save button checks and writes; the dialog is accepted only once the store took the rotor.
    connect(saveButton_, &QPushButton::clicked, this, &MyRotorDialog::trySave);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

MyRotorTexts MyRotorDialog::texts() const
{
    const auto at = [this](Field field) { return Text(box(field)); };
    // An unknown kind is written as the store's texts write it: no word.
    const auto kind = static_cast<planner::RotorKind>(kind_->currentData().toInt());
    return MyRotorTexts{at(Field::Name),
                        at(Field::MaxSpeed),
                        at(Field::MaxRcf),
                        at(Field::RMax),
                        at(Field::RMin),
                        at(Field::RAv),
                        at(Field::Tubes),
                        at(Field::Capacity),
                        at(Field::KFactor),
                        kind == planner::RotorKind::Unknown ? std::string()
                                                            : std::string(planner::RotorKindName(kind))};
}

QWidget* MyRotorDialog::input(Field field) const
{
    // Every field is named, so that a field added to a rotor stops this from compiling until the
    // dialog has a place where the user gives it.
    switch (field) {
    case Field::Name:
    case Field::MaxSpeed:
    case Field::MaxRcf:
    case Field::RMax:
    case Field::RMin:
    case Field::RAv:
    case Field::Tubes:
    case Field::Capacity:
    case Field::KFactor:
        return boxes_[std::size_t(field)];
    case Field::Kind:
        return kind_;
    }
    return nullptr;
}

FieldBox* MyRotorDialog::box(Field field) const { return qobject_cast<FieldBox*>(input(field)); }

void MyRotorDialog::showProblem(const std::optional<Failure>& failure)
{
    for (FieldBox* box : boxes_)
        box->unmark();
    note_->clear();
    note_->setVisible(false);
    if (failure) {
        const QString reason = ToQString(failure->reason);
        if (FieldBox* marked = failure->field ? box(*failure->field) : nullptr) {
            marked->mark(reason);
        } else {
            note_->setText(reason);
            note_->setVisible(true);
        }
    }
    // Taller by a note's lines, rather than squeezing the lines above it; the user's width is kept.
    layout()->activate();
    const int needed =
        layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width()) : sizeHint().height();
    if (needed > height())
        resize(width(), needed);
}

void MyRotorDialog::recheck()
{
    // Until the first try the user is still typing; after it, each key typed shows whether the
    // figures would now be taken, so a mark goes as soon as its field is right.
    if (!tried_)
        return;
    const Outcome<MyRotor> checked = RotorFromTexts(texts());
    showProblem(checked ? std::nullopt : std::optional<Failure>(checked.error()));
}

void MyRotorDialog::trySave()
{
    tried_ = true;
    const Status saved = save_(texts());
    if (saved) {
        showProblem(std::nullopt);
        accept();
        return;
    }
    showProblem(saved.error());
    if (saved.error().field)
        input(*saved.error().field)->setFocus(Qt::OtherFocusReason);
}

} // namespace rotaglen::plannerwindow
