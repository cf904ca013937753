#pragma once
// The number row: a spin box showing raw × Scale with the description's
// unit; a raw value equal to Min reads "Desabilitado" when the description
// says so. The spin box changes only with its buttons (it takes no keyboard
// focus). Until the user changes the number, GetValue_New gives back the raw
// value given to SetValue_Old (or SetValue_New).

#include "Frame.Params.KeyValue.Base.h"

class QDoubleSpinBox;
class QLabel;

class TfraRegSpinBox : public TfraKeyValueBase
{
    Q_OBJECT
public:
    TfraRegSpinBox(QWidget *Parent, const QString &KeyText);

    void SetValue_Old(const TRegistersProperty &Value) override;
    void SetValue_New(quint16 Value) override;
    quint16 GetValue_New() const override;
    void SetOnChangeParameter(TNotifyChangeParameter) override {} // never raised

    const TRegistersProperty &RegConfig() const { return FRegConfig; }
    QDoubleSpinBox *SpinBoxValue() const { return FSpinBoxValue; }
    QLabel *lblUnit() const { return FlblUnit; }
    QLabel *lblDisabled() const { return FlblDisabled; }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private slots:
    void fraValueSpinBoxSpinBoxValueChange();
    void fraValueSpinBoxSpinBoxValueChangeTracking();
    void fraValueSpinBoxSpinBoxValueExit();

private:
    bool ShowsDisabled() const;
    void SetNumberVisible(bool Visible);

    TRegistersProperty FRegConfig;
    QString FConfiguredText;
    double FConfiguredShown = 0;  // the editor's value as SetValue_Old left it
    double FGivenShown = 0;       // ... as the last SetValue_Old or SetValue_New left it
    quint16 FGivenRaw = 0;
    bool FNumberVisible = true;
    QDoubleSpinBox *FSpinBoxValue = nullptr;
    QLabel *FlblUnit = nullptr;
    QLabel *FlblDisabled = nullptr;
};
