#include "uEventDispatcher.h"

#include <QByteArray>
#include <QtGlobal>

void UseQtEventDispatcher()
{
    // Read by the platform as the application object starts.
    qputenv("QT_NO_GLIB", QByteArrayLiteral("1"));
}
