#pragma once
// The status panel's picture effects: TTintEffect paints an image's picture
// in one colour, keeping its shape and transparency (the lime of a live
// part of the single-line diagram, the crimson of a faulty sensor; a
// colourise effect would leave a white picture white); TGlowEffect puts a
// soft halo of one colour around it (the genset with voltage). Switched off
// with setEnabled(false), the picture shows as drawn.
//
// The image paints them itself rather than through a graphics effect, so
// they also show where the panel is drawn scaled down through a graphics
// view, which leaves a widget's graphics effects out.

#include <QColor>
#include <QObject>
#include <QPointer>

class TShapeImage;

class TTintEffect : public QObject
{
    Q_OBJECT
public:
    TTintEffect(const QColor &Color, TShapeImage *Image);

    QColor color() const { return FColor; }
    void setColor(const QColor &Color);
    bool isEnabled() const { return FEnabled; }
    void setEnabled(bool Enabled);

private:
    void Apply();

    QPointer<TShapeImage> FImage;
    QColor FColor;
    bool FEnabled = true;
};

class TGlowEffect : public QObject
{
    Q_OBJECT
public:
    TGlowEffect(const QColor &Color, double Radius, TShapeImage *Image);

    QColor color() const { return FColor; }
    double radius() const { return FRadius; }
    bool isEnabled() const { return FEnabled; }
    void setEnabled(bool Enabled);

private:
    void Apply();

    QPointer<TShapeImage> FImage;
    QColor FColor;
    double FRadius;
    bool FEnabled = true;
};
