#pragma once
// The time row: a time of day packed into one word by the layout of the
// description's product (Params.Reg.Values.h). A word that holds no time of
// day is shown as its number, with 00:00 in the editor; until the user
// changes the time, GetValue_New gives back the raw value it was given.

#include "Frame.Params.KeyValue.Base.h"

#include <QTime>

class QTimeEdit;

class TfraRegTime : public TfraKeyValueBase
{
    Q_OBJECT
public:
    TfraRegTime(QWidget *Parent, const QString &KeyText);

    void SetValue_Old(const TRegistersProperty &Value) override;
    void SetValue_New(quint16 Value) override;
    quint16 GetValue_New() const override;
    void SetOnChangeParameter(TNotifyChangeParameter) override {} // never raised

    const TRegistersProperty &RegConfig() const { return FRegConfig; }
    QTimeEdit *TimeEditValue() const { return FTimeEditValue; }

private slots:
    void fraValueTimeTimeEditValueChange();

private:
    QTime Show(quint16 Raw);

    TRegistersProperty FRegConfig;
    QTime FConfigured {0, 0};
    QTime FGiven {0, 0};
    quint16 FGivenRaw = 0;
    QTimeEdit *FTimeEditValue = nullptr;
};
