/*
 * Builds a captioned readout and turns raw register counts into the number it shows. The free
 * functions make the caption, the initially hidden fallback image and the area that holds that
 * image together with the display. The constructor makes the caption first, because the area's
 * layout takes it in. The scale decides both the gauge's number format and the factor that later
 * setValue calls apply.
 */
#include "Frame.Genset.Value.h"

#include "Frame.Genset.Display.h"
#include "uSegmentGauge.h"
#include "uShapes.h"

#include <QLabel>
#include <QVBoxLayout>

const char *const kImgParameterUnavailable = ":/images/parameter_unavailable.svg";

// A scale of 1 gives whole numbers without a point; 0.1 gives a visible point and two digits.
TValueFormat ValueFormatForScale(float Scale)
{
    TValueFormat format;
    format.DecimalPointVisible = Scale < 1;
    format.PrecisionFixed = Scale >= 1;
    format.PrecisionDigits = Scale >= 1 ? 0 : 2;
    return format;
}

QLabel *CreateValueCaption(QWidget *Parent, const QString &Text)
{
    auto *label = new TPlainLabel(Text, Parent);
    label->setObjectName(QStringLiteral("lblValueName"));
    label->setAlignment(Qt::AlignCenter);
    SetLabelLook(label, kValueCaptionColor);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return label;
}

TShapeImage *CreateUnavailableImage(QWidget *Parent)
{
    auto *image = new TShapeImage(Parent);
    image->setObjectName(QStringLiteral("img_parameter_unavailable"));
    image->setSource(QString::fromLatin1(kImgParameterUnavailable));
    image->setPadding(0.08);
    // An explicit hide keeps the image hidden when its parent is shown; it needs a show of its
    // own.
    image->hide();
    return image;
}

QWidget *CreateReadoutArea(QWidget *Owner, QLabel *Caption)
{
    auto *area = new TClientLayout(Owner);
    area->setObjectName(QStringLiteral("lytDisplay"));
    auto *layout = new QVBoxLayout(Owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(Caption);
    layout->addWidget(area, 1);
    return area;
}

TfraValue::TfraValue(QWidget *Parent) : QWidget(Parent)
{
    FlblValueName = CreateValueCaption(this, QString());
    QWidget *area = CreateReadoutArea(this, FlblValueName);
    FfraDisplay1 = new TfraDisplay(area);
    FfraDisplay1->setObjectName(QStringLiteral("fraDisplay1"));
    Fimg_parameter_unavailable = CreateUnavailableImage(area);
}

void TfraValue::setLabelText(const QString &Text)
{
    FlblValueName->setText(Text);
}

void TfraValue::setValue(quint32 Value)
{
    // With a scale of 0.1, a register value of 245 goes to the display as 24.5.
    FfraDisplay1->setValue(float(Value) * FScale);
}

void TfraValue::setScale(float Scale)
{
    // The value is not sent again here, so set the scale before the value it belongs to.
    FScale = Scale;
    const TValueFormat format = ValueFormatForScale(Scale);
    TSegmentGauge *gauge = FfraDisplay1->Display();
    gauge->setDecimalPointVisible(format.DecimalPointVisible);
    gauge->setPrecisionFixed(format.PrecisionFixed);
    gauge->setPrecisionDigits(format.PrecisionDigits);
}
