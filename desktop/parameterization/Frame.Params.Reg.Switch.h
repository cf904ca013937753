#pragma once
// The switch row: raw 1 is on ("Habilitado"), every other raw value off
// ("Desabilitado"). Until the user toggles it, GetValue_New gives back the
// raw value it was given (a 2 stays 2); a toggled switch gives 1 or 0.

#include "Frame.Params.KeyValue.Base.h"

#include <QAbstractButton>

class QLabel;

// An on/off switch: a rounded track with a sliding thumb and its state's
// name written across it.
class TSwitchButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit TSwitchButton(QWidget *Parent = nullptr);
    QSize sizeHint() const override { return {212, 29}; }

protected:
    void paintEvent(QPaintEvent *Event) override;
};

class TfraRegSwitch : public TfraKeyValueBase
{
    Q_OBJECT
public:
    TfraRegSwitch(QWidget *Parent, const QString &KeyText);

    void SetValue_Old(const TRegistersProperty &Value) override;
    void SetValue_New(quint16 Value) override;
    quint16 GetValue_New() const override;
    void SetOnChangeParameter(TNotifyChangeParameter) override {} // never raised

    const TRegistersProperty &RegConfig() const { return FRegConfig; }
    TSwitchButton *switchValue() const { return FswitchValue; }
    QLabel *lblInfo() const { return FlblInfo; }

private slots:
    void fraValueSwitchswitchValueSwitch();

private:
    void SetOn(bool On);

    TRegistersProperty FRegConfig;
    bool FConfiguredOn = false;
    bool FGivenOn = false;
    quint16 FGivenRaw = 0;
    TSwitchButton *FswitchValue = nullptr;
    QLabel *FlblInfo = nullptr;
};
