/*
 * Turns a left press and release on a label into one signal, with a flag carrying the press over
 * to the release.
 */
#include "uClickLabel.h"

#include <QMouseEvent>

TClickLabel::TClickLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setCursor(Qt::PointingHandCursor);
}

void TClickLabel::mousePressEvent(QMouseEvent *event)
{
    FPressed = event->button() == Qt::LeftButton;
    event->accept();
}

void TClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = FPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared before the signal: nothing of the label is touched once the slots have run.
    FPressed = false;
    event->accept();
    if (click && isEnabled())
        emit clicked();
}
