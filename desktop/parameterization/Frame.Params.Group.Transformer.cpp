#include "Frame.Params.Group.Transformer.h"

TfraGroupTransformer::TfraGroupTransformer(QWidget *Owner, TProduct_ID Product)
    : TfraGroupTable(Owner, TRegGroupKind::Transformer, Product, false)
{
}
