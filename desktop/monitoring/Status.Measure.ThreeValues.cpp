/*
 * Stacks four measure displays in a column and switches how many are visible to suit the measure
 * written. The update methods turn floats into text through MeasureText() and store it in the
 * displays; hidden displays keep their text. Visibility lasts from call to call, so what an update
 * shows can depend on the calls before it.
 */
#include "Status.Measure.ThreeValues.h"

#include "Status.Measure.Display.h"

#include <QVBoxLayout>

namespace {

// Each display's top margin and height.
constexpr int kDisplayTopMargin = 4;
// With its margin a display takes 30 pixels, so four fill the 4 * 30 of sizeHint().
constexpr int kDisplayHeight = 26;

} // namespace

TfraStatusMeasureThreeValues::TfraStatusMeasureThreeValues(QWidget *Parent)
    : QWidget(Parent), FLayout3(new QWidget(this))
{
    setObjectName(QStringLiteral("fraStatusMeasureThreeValues"));
    FLayout3->setObjectName(QStringLiteral("Layout3"));
    auto *column = new QVBoxLayout(FLayout3);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kDisplayTopMargin);
    // Layout spacing falls only between displays, so the first one needs its margin added here.
    column->addSpacing(kDisplayTopMargin);
    for (int i = 0; i < 4; ++i) {
        FDisplays[i] = new TfraMeasureDisplay(FLayout3);
        FDisplays[i]->setObjectName(QStringLiteral("fraMeasureDisplay%1").arg(i + 1));
        FDisplays[i]->setFixedHeight(kDisplayHeight);
        column->addWidget(FDisplays[i]);
    }
    column->addStretch(1);
    FDisplays[3]->setToolTip(QStringLiteral("Fator de potência médio"));
    FDisplays[3]->hide();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(FLayout3);
}

void TfraStatusMeasureThreeValues::ShowOne()
{
    FDisplays[1]->hide();
    FDisplays[2]->hide();
    FDisplays[3]->hide();
}

void TfraStatusMeasureThreeValues::ShowThree()
{
    FDisplays[1]->show();
    FDisplays[2]->show();
    FDisplays[3]->hide();
}

void TfraStatusMeasureThreeValues::ShowFour()
{
    // ShowThree() also hides display 4, so it has to run before the show below.
    ShowThree();
    FDisplays[3]->show();
}

void TfraStatusMeasureThreeValues::Write(int Index, TMeasureType MeasureType, float Value)
{
    FDisplays[Index]->SetValue(MeasureText(MeasureType, Value));
}

void TfraStatusMeasureThreeValues::Update(TMeasureType MeasureType, float Value1, float Value2, float Value3)
{
    // After a frequency update, phase values written to displays 2 and 3 stay hidden until
    // ShowThree() or ShowFour() runs.
    if (MeasureType == TMeasureType::Frequency)
        ShowOne();
    Write(0, MeasureType, Value1);
    Write(1, MeasureType, Value2);
    Write(2, MeasureType, Value3);
}

void TfraStatusMeasureThreeValues::UpdateTotal(float Value1, float Value2, float Value3, float Value4)
{
    ShowFour();
    Write(0, TMeasureType::Power_True, Value1);
    Write(1, TMeasureType::Power_Reactive, Value2);
    Write(2, TMeasureType::Power_Apparent, Value3);
    Write(3, TMeasureType::Power_Factor, Value4);
}

void TfraStatusMeasureThreeValues::UpdateApparentTotal(float Value1)
{
    ShowOne();
    Write(0, TMeasureType::Power_Apparent, Value1);
}
