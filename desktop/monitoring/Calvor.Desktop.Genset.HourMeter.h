#pragma once
// The captioned hour meter of the genset card.

#include <QWidget>

class QLabel;
class TfraDisplayHourMeter;
class TShapeImage;

class TfraHourMeter : public QWidget
{
    Q_OBJECT

public:
    explicit TfraHourMeter(QWidget *Parent = nullptr);

    QLabel *lblValueName() const { return FlblValueName; }
    TfraDisplayHourMeter *fraDisplayHourMeter1() const { return FfraDisplayHourMeter1; }
    // Hidden at first; the owner shows it instead of the readout.
    TShapeImage *img_parameter_unavailable() const { return Fimg_parameter_unavailable; }

    QSize sizeHint() const override { return QSize(150, 64); }

private:
    QLabel *FlblValueName;
    TfraDisplayHourMeter *FfraDisplayHourMeter1;
    TShapeImage *Fimg_parameter_unavailable;
};
