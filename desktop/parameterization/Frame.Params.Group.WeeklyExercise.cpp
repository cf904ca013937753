/*
 * Creates the group table for the WeeklyExercise kind, adding no rule between its rows.
 */
#include "Frame.Params.Group.WeeklyExercise.h"

TfraGroupWeeklyExercise::TfraGroupWeeklyExercise(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows)
    : TfraGroupTable(Owner, TRegGroupKind::WeeklyExercise, Product, false, Rows)
{
}
