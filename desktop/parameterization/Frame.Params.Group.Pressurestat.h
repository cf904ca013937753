/*
 * Adds only a constructor to the table-driven group, so list changes trigger no rule of its own.
 */
#pragma once
// The pressure-switch input ("Pressostato").

#include "Frame.Params.Group.Table.h"

class TfraGroupPressurestat : public TfraGroupTable
{
    Q_OBJECT
public:
    TfraGroupPressurestat(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows = nullptr);
};
