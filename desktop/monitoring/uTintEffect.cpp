/*
 * Keeps an image's tint or glow in step with the effect's colour and switch: each setter stores a
 * changed value and calls Apply, which passes the colour when on and std::nullopt when off.
 */
#include "uTintEffect.h"

#include "uShapes.h"

TImageEffect::TImageEffect(const QColor &Color, TShapeImage *Image) : QObject(Image), FImage(Image), FColor(Color)
{
}

void TImageEffect::setColor(const QColor &Color)
{
    if (Color == FColor)
        return;
    FColor = Color;
    Apply();
}

void TImageEffect::setEnabled(bool Enabled)
{
    if (Enabled == FEnabled)
        return;
    FEnabled = Enabled;
    Apply();
}

TTintEffect::TTintEffect(const QColor &Color, TShapeImage *Image) : TImageEffect(Color, Image)
{
    // Called here since Apply is still pure virtual in the base constructor.
    Apply();
}

void TTintEffect::Apply()
{
    if (FImage)
        FImage->setTint(FEnabled ? std::optional<QColor>(FColor) : std::nullopt);
}

TGlowEffect::TGlowEffect(const QColor &Color, double Radius, TShapeImage *Image)
    : TImageEffect(Color, Image), FRadius(Radius)
{
    Apply();
}

void TGlowEffect::Apply()
{
    if (FImage)
        FImage->setGlow(FEnabled ? std::optional<QColor>(FColor) : std::nullopt, FRadius);
}
