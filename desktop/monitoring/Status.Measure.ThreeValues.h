#pragma once
// A column of up to four measure displays showing one measure of the status
// panel: one value (frequency), three (one per phase) or four (the totals:
// active, reactive and apparent power and the mean power factor).

#include <QString>
#include <QWidget>

class TfraMeasureDisplay;

enum class TMeasureType {
    Mains_Line_Neutral,
    Mains_Line_Line,
    Genset_Line_Neutral,
    Genset_Line_Line,
    Load_Line_Neutral,
    Power_True,
    Power_Reactive,
    Power_Apparent,
    Power_Factor,
    Frequency,
};

// How values of a measure type are written.
struct TMeasureFormat
{
    const char *Unit;
    int Decimals;
};

TMeasureFormat MeasureFormat(TMeasureType MeasureType);

// Value with the decimals and unit of its type, "%.*f %s" with the user's
// decimal separator: 60 Hz -> "60.0 Hz", a power factor of 0.95 -> "0.95  "
// (its unit is one blank).
QString MeasureText(TMeasureType MeasureType, float Value);

class TfraStatusMeasureThreeValues : public QWidget
{
    Q_OBJECT

public:
    explicit TfraStatusMeasureThreeValues(QWidget *Parent = nullptr);

    // Display 1 only.
    void ShowOne();
    // Displays 1 to 3.
    void ShowThree();
    // Displays 1 to 4.
    void ShowFour();

    // Writes the three values into displays 1 to 3 (also the hidden ones).
    // Frequency shows display 1 only; other types keep the visibility.
    void Update(TMeasureType MeasureType, float Value1, float Value2, float Value3);
    // Shows four displays: active, reactive and apparent power and the
    // power factor.
    void UpdateTotal(float Value1, float Value2, float Value3, float Value4);
    // Shows display 1 only, with the apparent power.
    void UpdateApparentTotal(float Value1);

    TfraMeasureDisplay *fraMeasureDisplay1() const { return FDisplays[0]; }
    TfraMeasureDisplay *fraMeasureDisplay2() const { return FDisplays[1]; }
    TfraMeasureDisplay *fraMeasureDisplay3() const { return FDisplays[2]; }
    TfraMeasureDisplay *fraMeasureDisplay4() const { return FDisplays[3]; }

    QSize sizeHint() const override { return QSize(90, 4 * 30); }

private:
    void Write(int Index, TMeasureType MeasureType, float Value);

    QWidget *FLayout3;
    TfraMeasureDisplay *FDisplays[4];
};
