/*
 * Wraps a segment gauge that fills the widget and blanks its segments when a value reaches the
 * maximum. The gauge holds the value and the maximum, and the getters read them back from it.
 * setValue compares against the maximum of that moment, so set the maximum first.
 */
#include "Frame.Genset.Display.h"

#include "uSegmentGauge.h"

// The limit itself counts as out of range: with a maximum of 999, 998 is shown and 999 is not. NaN
// also gives false.
bool DisplaySegmentsOn(float Value, float Max)
{
    return Value < Max;
}

TfraDisplay::TfraDisplay(QWidget *Parent) : QWidget(Parent), FDisplay(new TSegmentGauge(this))
{
    FDisplay->setObjectName(QStringLiteral("Display"));
    FDisplay->setBackgroundColor(QColor::fromRgba(0xFF2C2C2C));
    FDisplay->setSegmentColor(QColor::fromRgba(0xFF23B3FF));
    FDisplay->setSegmentCenterColor(QColor::fromRgba(0xFF23B3FF));
    FDisplay->setDecimalPointVisible(false);
    FDisplay->setIntegerDigits(1);
    FDisplay->setPrecisionDigits(0);
    FDisplay->setMax(FMax_Value);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

float TfraDisplay::Value() const
{
    return float(FDisplay->Value());
}

void TfraDisplay::setValue(float Value)
{
    // Decided from the value passed in, before the gauge gets it.
    setEnabled(DisplaySegmentsOn(Value, float(FDisplay->Max())));
    FDisplay->setValue(Value);
    FValue = float(FDisplay->Value());
}

float TfraDisplay::Max_Value()
{
    FMax_Value = float(FDisplay->Max());
    return FMax_Value;
}

void TfraDisplay::setMax_Value(float Max)
{
    FMax_Value = Max;
    FDisplay->setMax(Max);
}

void TfraDisplay::setEnabled(bool Enabled)
{
    FEnabled = Enabled;
    FDisplay->setSegmentsEnabled(Enabled);
}

void TfraDisplay::resizeEvent(QResizeEvent *)
{
    FDisplay->setGeometry(rect());
}
