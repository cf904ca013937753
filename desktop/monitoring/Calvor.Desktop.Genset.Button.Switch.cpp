/*
 * Supplies the breaker images to the two-sided command button, which does the rest.
 */
#include "Calvor.Desktop.Genset.Button.Switch.h"

TfraGensetDoubleButtonSwitch::TfraGensetDoubleButtonSwitch(QWidget *Parent)
    : TfraGensetDoubleButton(Parent, QStringLiteral(":/images/switch_close.svg"),
                             QStringLiteral(":/images/switch_open.svg"))
{
}
