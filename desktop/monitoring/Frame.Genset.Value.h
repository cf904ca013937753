#pragma once
// A captioned seven-segment readout of a scaled register value, with the
// image its owner shows in place of the readout when the value is not
// available.

#include <QColor>
#include <QWidget>

class QLabel;
class TfraDisplay;
class TShapeImage;

// How a readout shows values of a scale.
struct TValueFormat
{
    bool DecimalPointVisible = false;
    bool PrecisionFixed = true;
    int PrecisionDigits = 0;
};

// Scales of 1 or more show whole numbers; smaller scales two decimals.
TValueFormat ValueFormatForScale(float Scale);

// The caption's colour.
const QColor kValueCaptionColor = QColor::fromRgba(0xFFE3E3E3);
extern const char *const kImgParameterUnavailable;

class TfraValue : public QWidget
{
    Q_OBJECT

public:
    explicit TfraValue(QWidget *Parent = nullptr);

    void setLabelText(const QString &Text);
    // Shows Value x Scale.
    void setValue(quint32 Value);
    float Scale() const { return FScale; }
    void setScale(float Scale);

    QLabel *lblValueName() const { return FlblValueName; }
    TfraDisplay *fraDisplay1() const { return FfraDisplay1; }
    // Hidden at first; the owner shows it instead of the readout.
    TShapeImage *img_parameter_unavailable() const { return Fimg_parameter_unavailable; }

    QSize sizeHint() const override { return QSize(110, 64); }

private:
    QLabel *FlblValueName;
    TfraDisplay *FfraDisplay1;
    TShapeImage *Fimg_parameter_unavailable;
    float FScale = 1.0f;
};

// Caption label and stacked readout area shared by the captioned readouts.
QLabel *CreateValueCaption(QWidget *Parent, const QString &Text);
TShapeImage *CreateUnavailableImage(QWidget *Parent);
// The area "lytDisplay" that holds a captioned readout's readout and its
// unavailable image, laid out in Owner below Caption and taking the rest of
// its height.
QWidget *CreateReadoutArea(QWidget *Owner, QLabel *Caption);
