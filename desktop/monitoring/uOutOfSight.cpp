#include "uOutOfSight.h"

#include "uPageStack.h"

#include <QWidget>

bool IsOutOfSight(const QWidget *Widget)
{
    const QWidget *window = Widget->window();
    if (!window->isVisible())
        return false;
    if (!Widget->isVisible())
        return true;
    // What the ancestors' edges leave of the widget, walked up to its
    // window. QWidget::visibleRegion() would give the same for a card, but
    // it also walks every child of the widget (hundreds on a card) to take
    // away the opaque ones, for each block of each card.
    QRect shown = Widget->rect();
    for (const QWidget *widget = Widget; widget != window; widget = widget->parentWidget()) {
        // On a page shown under another (a list under a genset's screen).
        if (const auto *pages = qobject_cast<const TPageStack *>(widget->parentWidget()); pages && pages->IsCovered(widget))
            return true;
        shown.translate(widget->pos());
        shown &= widget->parentWidget()->rect();
        if (shown.isEmpty())
            return true;
    }
    return false;
}
