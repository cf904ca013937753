#include "uOutOfSight.h"

#include "uPageStack.h"

#include <QWidget>

bool IsOutOfSight(const QWidget *Widget)
{
    // A widget is visible only while its window is: a hidden one is out of
    // sight if its window is shown. A visible one needs no walk up to its
    // window first, which for each block of each card read every ancestor
    // again (by then mostly out of the processor's caches).
    if (!Widget->isVisible())
        return Widget->window()->isVisible();
    // What the ancestors' edges leave of the widget, walked up to its
    // window. QWidget::visibleRegion() would give the same for a card, but
    // it also walks every child of the widget (hundreds on a card) to take
    // away the opaque ones, for each block of each card.
    QRect shown = Widget->rect();
    for (const QWidget *widget = Widget; !widget->isWindow(); widget = widget->parentWidget()) {
        shown.translate(widget->pos());
        shown &= widget->parentWidget()->rect();
        if (shown.isEmpty())
            return true;
        // On a page shown under another (a list under a genset's screen).
        if (const auto *pages = qobject_cast<const TPageStack *>(widget->parentWidget()); pages && pages->IsCovered(widget))
            return true;
    }
    return false;
}
