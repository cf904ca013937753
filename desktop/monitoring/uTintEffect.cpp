#include "uTintEffect.h"

#include "uShapes.h"

TTintEffect::TTintEffect(const QColor &Color, TShapeImage *Image) : QObject(Image), FImage(Image), FColor(Color)
{
    Apply();
}

void TTintEffect::setColor(const QColor &Color)
{
    if (Color == FColor)
        return;
    FColor = Color;
    Apply();
}

void TTintEffect::setEnabled(bool Enabled)
{
    if (Enabled == FEnabled)
        return;
    FEnabled = Enabled;
    Apply();
}

void TTintEffect::Apply()
{
    if (FImage)
        FImage->setTint(FEnabled ? std::optional<QColor>(FColor) : std::nullopt);
}

TGlowEffect::TGlowEffect(const QColor &Color, double Radius, TShapeImage *Image)
    : QObject(Image), FImage(Image), FColor(Color), FRadius(Radius)
{
    Apply();
}

void TGlowEffect::setEnabled(bool Enabled)
{
    if (Enabled == FEnabled)
        return;
    FEnabled = Enabled;
    Apply();
}

void TGlowEffect::Apply()
{
    if (FImage)
        FImage->setGlow(FEnabled ? std::optional<QColor>(FColor) : std::nullopt, FRadius);
}
