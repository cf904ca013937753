/*
 * Passes the version block's validity on, since it selects the row's parameter.
 */
#include "Frame.Params.Group.Motor.h"

TfraGroupMotor::TfraGroupMotor(QWidget *Owner, TProduct_ID Product, bool VersionValid, TRegRowStock *Rows)
    : TfraGroupTable(Owner, TRegGroupKind::Motor, Product, VersionValid, Rows)
{
}
