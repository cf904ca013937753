/*
 * Lays out a caption with an LED above three side-by-side displays and refreshes them together.
 * UpdateThree passes the values on as they come, with no scaling, sets the LED's blinking and
 * state, and ends by choosing between one and three visible displays. The LED keeps its own blink
 * timer, so repeated updates need no timing here.
 */
#include "Frame.genset.threephase.h"

#include "Frame.Genset.Display.h"
#include "Frame.Genset.Led.h"
#include "Frame.Genset.Value.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TfraThreePhase::TfraThreePhase(QWidget *Parent)
    : QWidget(Parent),
      FlblValueName(CreateValueCaption(this, QStringLiteral("GMG (V)"))),
      FfraLedVesk1(new TfraLedVesk(this)),
      FfraDisplayA(new TfraDisplay(this)),
      FfraDisplayB(new TfraDisplay(this)),
      FfraDisplayC(new TfraDisplay(this))
{
    FfraLedVesk1->setObjectName(QStringLiteral("fraLedVesk1"));
    FfraLedVesk1->setFixedSize(18, 18);
    FfraDisplayA->setObjectName(QStringLiteral("fraDisplayA"));
    FfraDisplayB->setObjectName(QStringLiteral("fraDisplayB"));
    FfraDisplayC->setObjectName(QStringLiteral("fraDisplayC"));

    // Made without a parent: addLayout below hands both inner layouts to the outer one, which then
    // owns them.
    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(6);
    header->addStretch(1);
    header->addWidget(FlblValueName);
    header->addWidget(FfraLedVesk1);
    header->addStretch(1);

    // Three equal columns, also when B and C are hidden, so that a
    // single-phase readout keeps the size of its neighbours.
    auto *readouts = new QGridLayout;
    readouts->setContentsMargins(0, 0, 0, 0);
    readouts->setHorizontalSpacing(4);
    readouts->addWidget(FfraDisplayA, 0, 0);
    readouts->addWidget(FfraDisplayB, 0, 1);
    readouts->addWidget(FfraDisplayC, 0, 2);
    for (int column = 0; column < 3; ++column)
        readouts->setColumnStretch(column, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(header);
    layout->addLayout(readouts, 1);
}

void TfraThreePhase::UpdateThree(float ValueA, float ValueB, float ValueC, bool Is_Led_On, bool Is_Led_Blinking,
                                 bool Is_Genset_Single_Phase)
{
    if (Is_Led_Blinking)
        FfraLedVesk1->StartBlink();
    else
        FfraLedVesk1->StopBlink();
    // StopBlink alone would leave the lamp's last blink colour until the next tick; setting the
    // state repaints it at once. While blinking, the state's colour shows only until the next
    // tick.
    FfraLedVesk1->setLed_State(Is_Led_On ? LED_ON : LED_OFF);
    FfraDisplayA->setValue(ValueA);
    // B and C get their values even when hidden, so they are current if a later update shows them
    // again.
    FfraDisplayB->setValue(ValueB);
    FfraDisplayC->setValue(ValueC);
    ShowOne(Is_Genset_Single_Phase);
}

void TfraThreePhase::ShowOne(bool YesOrNo)
{
    FfraDisplayB->setVisible(!YesOrNo);
    FfraDisplayC->setVisible(!YesOrNo);
}
