#include "uOutOfSight.h"

#include <QWidget>

bool IsOutOfSight(const QWidget *Widget)
{
    if (!Widget->window()->isVisible())
        return false;
    return !Widget->isVisible() || Widget->visibleRegion().isEmpty();
}
