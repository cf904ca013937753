#pragma once
// The periodic test run ("Partida periódica"). Not password protected.

#include "Frame.Params.Group.Table.h"

class TfraGroupWeeklyExercise : public TfraGroupTable
{
    Q_OBJECT
public:
    TfraGroupWeeklyExercise(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows = nullptr);
};
