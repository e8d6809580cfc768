#pragma once

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include "windowparts/DesignFrame.h"

// Every fixed text must fit its box in the face the windows use: a caption cut off at its end,
// or a paragraph that loses its last line, is what a substitute face for the one the windows
// were drawn in would bring. Measured with the font's metrics in the windows' own pixels.
namespace rotaglen::testing {

inline QString Describe(const QWidget& widget)
{
    return widget.window()->objectName() + QLatin1Char('.') + widget.objectName();
}

// The part of a widget's box that its window shows: a box may be drawn reaching past the edge.
inline QRect VisibleRect(const QWidget& widget)
{
    QRect visible = widget.rect();
    for (const QWidget* w = &widget; w->parentWidget(); w = w->parentWidget()) {
        const QRect parent = w->parentWidget()->rect().translated(-widget.mapTo(w->parentWidget(), QPoint()));
        visible &= parent;
    }
    return visible;
}

inline void ExpectButtonFits(QPushButton& button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.features = button.autoDefault() ? QStyleOptionButton::AutoDefaultButton : QStyleOptionButton::None;
    const QRect contents =
        button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button) & VisibleRect(button);
    const QSize text = button.fontMetrics().size(Qt::TextShowMnemonic | Qt::TextSingleLine, button.text());
    EXPECT_LE(text.width(), contents.width())
        << Describe(button).toStdString() << " " << button.text().toStdString();
    EXPECT_LE(text.height(), contents.height()) << Describe(button).toStdString();
}

// A single line fits when both its width and its height do.
inline void ExpectLineFits(const QLabel& label, const QString& text)
{
    const QRect room = label.contentsRect() & VisibleRect(label);
    const QFontMetrics metrics = label.fontMetrics();
    EXPECT_LE(metrics.horizontalAdvance(text), room.width())
        << Describe(label).toStdString() << " '" << text.toStdString() << "'";
    EXPECT_LE(metrics.height(), room.height()) << Describe(label).toStdString();
}

// Wrapped text fits when all its lines stand in the box and no word is wider than the box.
inline void ExpectParagraphFits(const QLabel& label)
{
    const QFontMetrics metrics = label.fontMetrics();
    EXPECT_EQ(VisibleRect(label), label.rect())
        << Describe(label).toStdString() << " reaches out of its window";
    EXPECT_LE(label.heightForWidth(label.width()), label.height()) << Describe(label).toStdString();
    for (const QString& word : label.text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        EXPECT_LE(metrics.horizontalAdvance(word), label.width())
            << Describe(label).toStdString() << " " << word.toStdString();
}

inline void ExpectAllFixedTextFits(QWidget& window)
{
    for (QPushButton* button : window.findChildren<QPushButton*>())
        ExpectButtonFits(*button);
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (label->text().isEmpty())
            continue;
        if (label->wordWrap() && label->height() >= 2 * label->fontMetrics().height())
            ExpectParagraphFits(*label);
        else
            ExpectLineFits(*label, label->text());
    }
    for (const DesignFrame* frame : window.findChildren<DesignFrame*>()) {
        const QRect caption = frame->captionRect();
        if (caption.isNull())
            continue;
        EXPECT_TRUE(frame->rect().contains(caption)) << Describe(*frame).toStdString();
    }
}

} // namespace rotaglen::testing
