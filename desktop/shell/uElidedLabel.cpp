/*
 * Cuts a text into lines, shortens each to the width at hand and paints them as one block.
 * ShownLines and the painting share the same split, so what is reported is what is drawn.
 */
#include "uElidedLabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>

QStringList ElidedLines(const QString &text, const QFontMetrics &metrics, int width)
{
    // The pair comes first in the pattern: "a\r\nb" gives two lines, not three with an empty one
    // between.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(breaks);
    for (QString &line : lines)
        line = metrics.elidedText(line, Qt::ElideRight, qMax(0, width));
    return lines;
}

TElidedLabel::TElidedLabel(QWidget *parent)
    : QLabel(parent)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QStringList TElidedLabel::ShownLines() const
{
    return ElidedLines(text(), fontMetrics(), contentsRect().width());
}

QSize TElidedLabel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

void TElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    // QLabel's own painting is bypassed, so a style sheet's background has to be drawn here.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    const QStringList lines = ShownLines();
    const int lineHeight = fontMetrics().height();
    QRect block(0, 0, contentsRect().width(), lineHeight * int(lines.size()));
    // Three lines of 16 centred in a height of 100 make a block of 48 that starts at 26.
    block = QStyle::alignedRect(layoutDirection(), alignment() & Qt::AlignVertical_Mask, block.size(), contentsRect());
    painter.setPen(palette().color(foregroundRole()));
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(QRect(block.left(), block.top() + i * lineHeight, block.width(), lineHeight),
                         int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, lines[i]);
}
