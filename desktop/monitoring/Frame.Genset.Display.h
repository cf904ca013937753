#pragma once
// A seven-segment readout of one value. A value at or above the readout's
// maximum switches its segments off, so an out-of-range value is never
// shown as a plausible number.

#include <QWidget>

class TSegmentGauge;

// Whether the readout's segments are on for a value.
bool DisplaySegmentsOn(float Value, float Max);

class TfraDisplay : public QWidget
{
    Q_OBJECT

public:
    explicit TfraDisplay(QWidget *Parent = nullptr);

    // The value the readout holds (between 0 and its maximum).
    float Value() const;
    // Shows a value: segments on only below the maximum.
    void setValue(float Value);
    // Reads the readout's current maximum.
    float Max_Value();
    void setMax_Value(float Max);
    // Segments on or off. This hides QWidget::setEnabled on purpose: the
    // readout switches its segments, never its input state.
    bool Enabled() const { return FEnabled; }
    void setEnabled(bool Enabled);

    TSegmentGauge *Display() const { return FDisplay; }

    QSize sizeHint() const override { return QSize(80, 34); }

protected:
    void resizeEvent(QResizeEvent *Event) override;

private:
    TSegmentGauge *FDisplay;
    float FValue = 0;
    bool FEnabled = true;
    float FMax_Value = 999;
};
