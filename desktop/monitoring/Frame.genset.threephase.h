#pragma once
// Three readouts of one measure (phases A, B, C) under a caption with an LED.

#include <QWidget>

class QLabel;
class TfraDisplay;
class TfraLedVesk;

class TfraThreePhase : public QWidget
{
    Q_OBJECT

public:
    explicit TfraThreePhase(QWidget *Parent = nullptr);

    // Shows the three values and the LED; B and C are shown unless the
    // genset is single-phase.
    void UpdateThree(float ValueA, float ValueB, float ValueC, bool Is_Led_On, bool Is_Led_Blinking,
                     bool Is_Genset_Single_Phase);
    // With YesOrNo only readout A is shown.
    void ShowOne(bool YesOrNo);

    QLabel *lblValueName() const { return FlblValueName; }
    TfraLedVesk *fraLedVesk1() const { return FfraLedVesk1; }
    TfraDisplay *fraDisplayA() const { return FfraDisplayA; }
    TfraDisplay *fraDisplayB() const { return FfraDisplayB; }
    TfraDisplay *fraDisplayC() const { return FfraDisplayC; }

    QSize sizeHint() const override { return QSize(260, 64); }

private:
    QLabel *FlblValueName;
    TfraLedVesk *FfraLedVesk1;
    TfraDisplay *FfraDisplayA;
    TfraDisplay *FfraDisplayB;
    TfraDisplay *FfraDisplayC;
};
