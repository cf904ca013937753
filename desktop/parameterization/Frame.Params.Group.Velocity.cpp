/*
 * Decides which speed rows are shown from the product, the row count, the first list's choice and
 * the electronic-motor flag.
 */
#include "Frame.Params.Group.Velocity.h"

TfraGroupVelocity::TfraGroupVelocity(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows)
    : TfraGroupTable(Owner, TRegGroupKind::Velocity, Product, false, Rows)
{
    DoUpdate();
}

void TfraGroupVelocity::DoUpdate()
{
    ApplyShows(SpeedRows(GetProduct_ID(), RowCount(), Choice(0), FIs_Electronic_Motor));
}

void TfraGroupVelocity::setIs_Electronic_Motor(bool Value)
{
    // Stored first, because DoUpdate reads the flag.
    FIs_Electronic_Motor = Value;
    DoUpdate();
}

void TfraGroupVelocity::ListChanged(int)
{
    DoUpdate();
}
