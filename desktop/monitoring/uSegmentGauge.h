#pragma once
// A painted seven-segment readout: a row of digit cells on a dark plate, the
// lit segments in the segment colour, the others in the inactive colour.

#include <QColor>
#include <QString>
#include <QWidget>

// What the readout shows, apart from its colours.
struct TSegmentFormat
{
    // The largest value shown; larger values show as Max. It also sets the
    // number of integer cells (999 -> three cells).
    double Max = 999;
    // At least this many integer cells.
    int IntegerDigits = 1;
    // Decimals shown while the decimal point is visible.
    int PrecisionDigits = 0;
    // Kept with the readout's settings; the decimals shown are
    // PrecisionDigits either way.
    bool PrecisionFixed = true;
    bool DecimalPointVisible = false;
    // Unused integer cells show 0 instead of staying dark.
    bool LeadingZeros = false;
};

// The integer cells the format gives.
int SegmentIntegerCells(const TSegmentFormat &Format);

// The cells as text: one character per cell ('0'-'9', ' ' for a dark cell),
// with '.' after the cell that carries the lit decimal point. The value is
// held between 0 and Max (NaN counts as 0) and rounded to the decimals
// shown, e.g. 42 -> " 42", 1.556 with two decimals -> "1.56".
QString SegmentGaugeText(double Value, const TSegmentFormat &Format);

// Readouts draw their cells from pictures shared by every readout (on by
// default); off, each paint draws the segments themselves. For comparing
// the two.
void SetSegmentCellPictures(bool Enabled);

class TSegmentGauge : public QWidget
{
    Q_OBJECT

public:
    explicit TSegmentGauge(QWidget *Parent = nullptr);

    // The value held between 0 and Max.
    double Value() const { return FValue; }
    void setValue(double Value);

    double Max() const { return FFormat.Max; }
    void setMax(double Max);
    int IntegerDigits() const { return FFormat.IntegerDigits; }
    void setIntegerDigits(int Digits);
    int PrecisionDigits() const { return FFormat.PrecisionDigits; }
    void setPrecisionDigits(int Digits);
    bool PrecisionFixed() const { return FFormat.PrecisionFixed; }
    void setPrecisionFixed(bool Fixed);
    bool DecimalPointVisible() const { return FFormat.DecimalPointVisible; }
    void setDecimalPointVisible(bool Visible);
    bool LeadingZeros() const { return FFormat.LeadingZeros; }
    void setLeadingZeros(bool LeadingZeros);
    const TSegmentFormat &Format() const { return FFormat; }

    // Switched off, every segment shows in the inactive colour.
    bool SegmentsEnabled() const { return FSegmentsEnabled; }
    void setSegmentsEnabled(bool Enabled);

    QColor BackgroundColor() const { return FBackgroundColor; }
    void setBackgroundColor(const QColor &Color);
    QColor SegmentColor() const { return FSegmentColor; }
    void setSegmentColor(const QColor &Color);
    // The colour along the middle of each lit segment.
    QColor SegmentCenterColor() const { return FSegmentCenterColor; }
    void setSegmentCenterColor(const QColor &Color);
    QColor InactiveSegmentColor() const { return FInactiveSegmentColor; }
    void setInactiveSegmentColor(const QColor &Color);

    // Free space left and right of the digits in pixels; negative (the
    // default) for the same space as above and below. Readouts that share
    // one plate set 0.
    double SidePadding() const { return FSidePadding; }
    void setSidePadding(double Pixels);
    // Whether the readout draws its own background plate.
    bool PlateVisible() const { return FPlateVisible; }
    void setPlateVisible(bool Visible);

    // The cells as SegmentGaugeText gives them (also while switched off).
    QString Text() const { return SegmentGaugeText(FValue, FFormat); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    void Changed();

    double FValue = 0;
    TSegmentFormat FFormat;
    bool FSegmentsEnabled = true;
    double FSidePadding = -1;
    bool FPlateVisible = true;
    QColor FBackgroundColor = QColor::fromRgba(0xFF2C2C2C);
    QColor FSegmentColor = QColor::fromRgba(0xFF23B3FF);
    QColor FSegmentCenterColor = QColor::fromRgba(0xFF23B3FF);
    QColor FInactiveSegmentColor = QColor::fromRgba(0xFF3A3A3A);
};
