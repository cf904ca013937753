/*
 * Builds the transformer group from its table rows, without a visibility rule.
 */
#include "Frame.Params.Group.Transformer.h"

TfraGroupTransformer::TfraGroupTransformer(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows)
    : TfraGroupTable(Owner, TRegGroupKind::Transformer, Product, false, Rows)
{
}
