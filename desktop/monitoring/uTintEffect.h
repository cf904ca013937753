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

// What both effects share: the image they act on, their colour and their
// switch.
class TImageEffect : public QObject
{
    Q_OBJECT
public:
    QColor color() const { return FColor; }
    void setColor(const QColor &Color);
    bool isEnabled() const { return FEnabled; }
    void setEnabled(bool Enabled);

protected:
    TImageEffect(const QColor &Color, TShapeImage *Image);
    // Hands the effect's state to the image.
    virtual void Apply() = 0;

    QPointer<TShapeImage> FImage;
    QColor FColor;
    bool FEnabled = true;
};

class TTintEffect : public TImageEffect
{
    Q_OBJECT
public:
    TTintEffect(const QColor &Color, TShapeImage *Image);

protected:
    void Apply() override;
};

class TGlowEffect : public TImageEffect
{
    Q_OBJECT
public:
    TGlowEffect(const QColor &Color, double Radius, TShapeImage *Image);

    double radius() const { return FRadius; }

protected:
    void Apply() override;

private:
    double FRadius;
};
