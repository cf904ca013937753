#pragma once
// How the parts of the round gauge look. TGaugeComponent describes one of
// its circles (the background and the cap over the needle's centre),
// TTImageComponent one of its pictures (the dial and the needle). Handing one
// to the gauge copies it onto the matching part.

#include <QBrush>
#include <QMarginsF>
#include <QPen>
#include <QString>

class TGaugeComponent
{
public:
    QMarginsF Margins;
    QBrush Fill = Qt::NoBrush;
    QPen Stroke = Qt::NoPen;

    void Assign(const TGaugeComponent &Source)
    {
        Fill = Source.Fill;
        Stroke = Source.Stroke;
        Margins = Source.Margins;
    }
};

// How a picture fills its box: Fit keeps its aspect (centred), Stretch
// covers the box.
enum class TImageWrapMode { Fit, Stretch };

class TTImageComponent
{
public:
    // The picture's resource, e.g. ":/images/FrameDefault.svg".
    QString MultiResBitmap;
    TImageWrapMode WrapMode = TImageWrapMode::Fit;

    void Assign(const TTImageComponent &Source)
    {
        MultiResBitmap = Source.MultiResBitmap;
        WrapMode = Source.WrapMode;
    }
};
