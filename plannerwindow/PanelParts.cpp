#include "plannerwindow/PanelParts.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>

#include "windowparts/Accessibility.h"

namespace rotaglen::plannerwindow {

QString SpokenCaption(const QString& text)
{
    QString spoken = text.trimmed();
    // "&&" is a shown "&", a single "&" only marks the access key.
    spoken.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    spoken.remove(QLatin1Char('&'));
    spoken.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    if (spoken.endsWith(QLatin1Char(':')))
        spoken.chop(1);
    return spoken.trimmed();
}

QLabel* Caption(const QString& text, QWidget& control)
{
    auto* caption = new QLabel(text, control.parentWidget());
    caption->setTextFormat(Qt::PlainText);
    caption->setBuddy(&control);
    if (control.accessibleName().isEmpty())
        control.setAccessibleName(SpokenCaption(text));
    return caption;
}

QLabel* ValueLabel(QWidget* parent, QLabel& caption)
{
    auto* value = new FieldLabel(parent);
    value->setTextFormat(Qt::PlainText);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    value->setAccessibleDescription(SpokenCaption(caption.text()));
    caption.setBuddy(value);
    return value;
}

void SetTextWithin(QLabel& label, const QString& text, int characters)
{
    const QFontMetrics metrics(label.font());
    const QString shown = metrics.elidedText(text, Qt::ElideRight, metrics.averageCharWidth() * characters);
    label.setText(shown);
    label.setToolTip(shown == text ? QString() : text);
}

QString ToQString(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

QString ShownAsOneLine(const QString& text)
{
    QString shown = text;
    for (QChar& c : shown) {
        switch (c.category()) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            c = QChar::ReplacementCharacter;
            break;
        default:
            break;
        }
    }
    return shown;
}

QComboBox* SpeedKindBox(QWidget* parent, const QString& name, SpeedRadius radius)
{
    auto* box = new QComboBox(parent);
    box->addItem(QStringLiteral("rpm"));
    if (radius == SpeedRadius::Elsewhere) {
        box->addItem(QStringLiteral("x g"));
    } else {
        for (const char* entry : {"x g at R max", "x g at R av", "x g at R min"})
            box->addItem(QString::fromLatin1(entry));
    }
    box->setAccessibleName(name);
    return box;
}

QString AnswerText(const planner::Answer& answer, std::string_view key, std::size_t row)
{
    const planner::AnswerCell* cell = answer.cell(row, key);
    return cell ? ToQString(cell->text) : QString();
}

QString AnswerNoteText(const planner::Answer& answer, std::string_view key)
{
    return ToQString(answer.note(key));
}

} // namespace rotaglen::plannerwindow
