/*
 * Turns a row kind into a newly allocated editor row under the given parent, and sets its object
 * name so that it can be found by parameter number.
 */
#include "Frame.Params.Reg.Factory.h"

#include "Frame.Params.Reg.Combo.h"
#include "Frame.Params.Reg.Date.h"
#include "Frame.Params.Reg.SpinBox.h"
#include "Frame.Params.Reg.Switch.h"
#include "Frame.Params.Reg.Time.h"

QString RegRowName(int Parameter)
{
    // The offset is added as a number before conversion: parameter 11 gives Reg311.
    return QStringLiteral("Reg") + QString::number(Parameter + 300);
}

TfraKeyValueBase *CreateRegRow(TRegRowKind Kind, QWidget *Parent, const QString &ObjectName,
                               const QString &KeyText)
{
    TfraKeyValueBase *row = nullptr;
    switch (Kind) {
    case TRegRowKind::SpinBox:
        row = new TfraRegSpinBox(Parent, KeyText);
        break;
    case TRegRowKind::Combo:
        row = new TfraRegCombo(Parent, KeyText);
        break;
    case TRegRowKind::Switch:
        row = new TfraRegSwitch(Parent, KeyText);
        break;
    case TRegRowKind::Time:
        row = new TfraRegTime(Parent, KeyText);
        break;
    case TRegRowKind::Date:
        row = new TfraRegDate(Parent, KeyText);
        break;
    }
    // A kind that matches no case leaves the row null, and the caller receives that null.
    if (row)
        row->setObjectName(ObjectName);
    return row;
}
