/*
 * Gives the two-sided command button its engine start and stop images; the rest is inherited.
 */
#include "Calvor.Desktop.Genset.Button.Motor.h"

TfraGensetDoubleButtonMotor::TfraGensetDoubleButtonMotor(QWidget *Parent)
    : TfraGensetDoubleButton(Parent, QStringLiteral(":/images/motor_start.svg"),
                             QStringLiteral(":/images/motor_stop.svg"))
{
}
