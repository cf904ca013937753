#include "uFMXTComboBoxNoMouseWheel.h"

#include <QWheelEvent>

void TComboBox::wheelEvent(QWheelEvent *Event)
{
    if (FDontUseMouseWheel) {
        Event->ignore(); // handed on to the scroll area
        return;
    }
    QComboBox::wheelEvent(Event);
}
