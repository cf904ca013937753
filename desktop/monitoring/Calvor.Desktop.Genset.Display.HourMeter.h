/*
 * Declares a readout widget that keeps the running time in seconds and hands its parts to three
 * gauges.
 */
#pragma once
// The genset's hour meter as a seven-segment hours:minutes readout.

#include <QWidget>

class QLabel;
class TSegmentGauge;

struct THourMeterParts
{
    quint32 Hours = 0;
    // 0 to 59, as is Seconds; Hours takes all the rest.
    quint32 Minutes = 0;
    quint32 Seconds = 0;
};

THourMeterParts HourMeterParts(quint32 Seconds);

class TfraDisplayHourMeter : public QWidget
{
    Q_OBJECT

public:
    explicit TfraDisplayHourMeter(QWidget *Parent = nullptr);

    quint32 Value() const { return FValue; }
    // The running time in seconds.
    void setValue(quint32 Seconds);
    // Stored only; this hides QWidget::setEnabled on purpose.
    bool Enabled() const { return FEnabled; }
    // QWidget::setEnabled is not virtual, so a call through a QWidget pointer still reaches that
    // one.
    void setEnabled(bool Enabled) { FEnabled = Enabled; }

    TSegmentGauge *ILSegmentGauge1() const { return FILSegmentGauge1; }
    TSegmentGauge *Display() const { return FDisplay; }
    TSegmentGauge *ILSegmentGauge2() const { return FILSegmentGauge2; }

    QSize sizeHint() const override { return QSize(150, 34); }

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    TSegmentGauge *FILSegmentGauge1;
    TSegmentGauge *FDisplay;
    // Sits in its own container, which the constructor hides.
    TSegmentGauge *FILSegmentGauge2;
    bool FEnabled = true;
    quint32 FValue = 0;
};
