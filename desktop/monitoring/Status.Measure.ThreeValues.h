#pragma once
// A column of up to four measure displays showing one measure of the status
// panel: one value (frequency), three (one per phase) or four (the totals:
// active, reactive and apparent power and the mean power factor).

#include "uMeasureTypes.h"

#include <QString>
#include <QWidget>

class TfraMeasureDisplay;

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
