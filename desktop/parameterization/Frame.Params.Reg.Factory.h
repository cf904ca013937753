#pragma once
// The one place that turns a row kind into an editor row.
//
//   TfraKeyValueBase *row = CreateRegRow(TRegRowKind::Combo, group,
//                                        RegRowName(11), "Confirmação ...");
//
// The row is a child of Parent (which owns and frees it), carries the object
// name by which the model frame finds it (RegRowName of its parameter) and
// shows KeyText as its label. Groups normally call TfraGroupBase::AddRegRow,
// which also places the row; use this directly only for a row outside a
// group. The row is reached as IRegisters (TfraKeyValueBase implements it);
// qobject_cast it to its kind (TfraRegCombo, ...) for kind-specific parts.

#include "Frame.Params.KeyValue.Base.h"

// "Reg" + (Parameter + 300): the object name of parameter Parameter's row
// (Reg301 for parameter 1).
QString RegRowName(int Parameter);

TfraKeyValueBase *CreateRegRow(TRegRowKind Kind, QWidget *Parent, const QString &ObjectName,
                               const QString &KeyText);
