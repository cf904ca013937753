#include "Frame.Params.Group.Motor.h"

TfraGroupMotor::TfraGroupMotor(QWidget *Owner, TProduct_ID Product, bool VersionValid)
    : TfraGroupTable(Owner, TRegGroupKind::Motor, Product, VersionValid)
{
}
