#include "Frame.Params.Group.WaterLevel.h"

TfraGroupWaterLevel::TfraGroupWaterLevel(QWidget *Owner, TProduct_ID Product)
    : TfraGroupTable(Owner, TRegGroupKind::WaterLevel, Product, false)
{
}

void TfraGroupWaterLevel::ListChanged(int Position)
{
    ApplyShows(WaterLevelRows(Position, Choice(Position)));
}
