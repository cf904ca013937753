#pragma once
// The choke time ("Estrangulador"), or the stop time where the engine has a stop
// output in its place ("Parada"). Shown by the model frame only while an output
// drives it.

#include "Frame.Params.Group.Table.h"

class TfraGroupThrottle : public TfraGroupTable
{
    Q_OBJECT
public:
    TfraGroupThrottle(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows = nullptr);
};
