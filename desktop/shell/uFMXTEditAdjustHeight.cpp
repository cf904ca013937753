/*
 * Holds a line edit at one height: minimum, maximum and both size hints carry the same value,
 * which is set again after polishing and after a style or font change.
 */
#include "uFMXTEditAdjustHeight.h"

#include <QEvent>

namespace uFMXTEditAdjustHeight {

TEdit::TEdit(QWidget *parent)
    : QLineEdit(parent)
{
    ApplyHeight();
}

void TEdit::SetKeptHeight(int height)
{
    FHeight = qMax(0, height);
    ApplyHeight();
    updateGeometry();
}

QSize TEdit::sizeHint() const
{
    return {QLineEdit::sizeHint().width(), FHeight};
}

QSize TEdit::minimumSizeHint() const
{
    return {QLineEdit::minimumSizeHint().width(), FHeight};
}

bool TEdit::event(QEvent *event)
{
    // The base goes first, so that the style's limits are in place before ApplyHeight overrides
    // them.
    const bool result = QLineEdit::event(event);
    // A style sheet's min-/max-height is applied while the edit is polished.
    if (event->type() == QEvent::Polish)
        ApplyHeight();
    return result;
}

void TEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
        ApplyHeight();
}

void TEdit::ApplyHeight()
{
    if (minimumHeight() != FHeight || maximumHeight() != FHeight)
        setFixedHeight(FHeight);
}

} // namespace uFMXTEditAdjustHeight
