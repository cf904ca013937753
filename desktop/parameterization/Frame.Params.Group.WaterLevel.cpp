/*
 * Applies the water-level show rule whenever a list changes, using that list's position and
 * choice.
 */
#include "Frame.Params.Group.WaterLevel.h"

TfraGroupWaterLevel::TfraGroupWaterLevel(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows)
    : TfraGroupTable(Owner, TRegGroupKind::WaterLevel, Product, false, Rows)
{
}

void TfraGroupWaterLevel::ListChanged(int Position)
{
    ApplyShows(WaterLevelRows(Position, Choice(Position)));
}
