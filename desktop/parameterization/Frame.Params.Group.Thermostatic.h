/*
 * Adds only a constructor to the table-driven group, so list changes trigger no rule of its own.
 */
#pragma once
// The thermostat input ("Termostato").

#include "Frame.Params.Group.Table.h"

class TfraGroupThermostatic : public TfraGroupTable
{
    Q_OBJECT
public:
    TfraGroupThermostatic(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows = nullptr);
};
