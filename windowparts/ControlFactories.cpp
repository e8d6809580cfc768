#include "windowparts/ControlFactories.h"

#include <QGroupBox>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

#include <algorithm>

#include "windowparts/Accessibility.h"
#include "windowparts/DesignFrame.h"
#include "windowparts/FontsAndColours.h"

namespace rotaglen {

namespace {

// Labels hold plain text at the top of a box that keeps its size, as AddLabel says.
QLabel* Placed(QLabel* label, const char* name, const QRect& box, const QString& text)
{
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(box);
    label->setBackgroundRole(QPalette::Button);
    label->setForegroundRole(QPalette::ButtonText);
    label->setAutoFillBackground(true);
    label->setText(text);
    return label;
}

// A line drawn as a filled box: a line frame of the desktop's style is drawn one device pixel
// high at every scale, while the box covers every device pixel of its one-pixel height.
class SeparatorLine final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), QColor(kLineBlack));
    }
};

} // namespace

QLabel* AddLabel(QWidget& parent, const char* name, const QRect& box, const QString& text)
{
    return Placed(new QLabel(&parent), name, box, text);
}

QLabel* AddLabel(QWidget& parent, const char* name, const QRect& box, const QString& text,
                 const QColor& background)
{
    QLabel* label = AddLabel(parent, name, box, text);
    SetColours(*label, background);
    return label;
}

QLabel* AddFieldLabel(QWidget& parent, const char* name, const QRect& box)
{
    QLabel* label = Placed(new FieldLabel(&parent), name, box, {});
    SetColours(*label, QColor(kFieldWhite));
    return label;
}

QLabel* AddWrappedLabel(QWidget& parent, const char* name, const QRect& box, const QString& text)
{
    QLabel* label = AddLabel(parent, name, box, text);
    label->setWordWrap(true);
    return label;
}

void WidenToText(QLabel& label, int rightEdge)
{
    const int needed = label.fontMetrics().horizontalAdvance(label.text());
    label.resize(std::clamp(needed, label.width(), std::max(label.width(), rightEdge - label.x())),
                 label.height());
}

QGroupBox* AddFrame(QWidget& parent, const char* name, const QRect& box, const QString& caption)
{
    auto* frame = new DesignFrame(caption, &parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setGeometry(box);
    frame->setBackgroundRole(QPalette::Button);
    frame->setAutoFillBackground(true);
    frame->setFocusPolicy(Qt::NoFocus);
    return frame;
}

QPushButton* AddButton(QWidget& parent, const char* name, const QRect& box, const QString& caption,
                       const QString& tooltip)
{
    auto* button = new QPushButton(caption, &parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(box);
    button->setAutoDefault(true);
    if (!tooltip.isEmpty())
        button->setToolTip(tooltip);
    return button;
}

void AddLine(QWidget& parent, const char* name, int left, int right, int y)
{
    auto* line = new SeparatorLine(&parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setGeometry(left, y, right - left, 1);
}

} // namespace rotaglen
