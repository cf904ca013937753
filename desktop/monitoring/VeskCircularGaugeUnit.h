#pragma once
// A round dial made of pictures: the dial image carries the printed scale,
// a needle image of the same box turns about the centre over it, under a
// background circle and below a cap circle. The value sets the needle's
// angle by a linear rule; the needle moves there with a 3 s animation.
//
// What the status panel uses:
//   setVMax(m), setVMin(m)   the value range (defaults 0..100).
//   setValue(v)              held in VMin..VMax (not a number gives VMin),
//                            then the needle moves; a write while it still
//                            moves is stored but shown only by the next
//                            write after it stops.
//   setgFrame / setgNeedle   the dial and needle pictures
//                            (TTImageComponent{":/images/...svg"}).
// Angles are degrees clockwise from pointing left; the defaults sweep 240
// degrees, value 0 at -30 (lower left) and VMax at 210 (lower right).

#include "VeskGaugeComponent.h"
#include "uDirectPaint.h"
#include "uGaugePicture.h"

#include <QWidget>

#include <optional>

class QVariantAnimation;

// Value held in VMin..VMax: below VMin or not a number gives VMin, above
// VMax gives VMax.
float CircularGaugeValue(float Value, float VMin, float VMax);

// The needle's angle: (VMaxAngle - VMinAngle) x Value / (VMax - VMin) +
// VZeroAngle (the value itself, not its distance from VMin). None when VMax
// equals VMin: the range has no extent and the needle stays where it is.
std::optional<float> CircularGaugeNeedleAngle(float Value, float VMin, float VMax, float VMinAngle,
                                              float VMaxAngle, float VZeroAngle);

class TVeskCircularGauge : public QWidget, public IDirectPaint
{
    Q_OBJECT

public:
    static constexpr int DefaultAnimationMs = 3000;
    static constexpr double CapSize = 25;

    explicit TVeskCircularGauge(QWidget *Parent = nullptr);
    ~TVeskCircularGauge() override;

    float Value() const { return FValue; }
    void setValue(float Value);
    float VMax() const { return FMax; }
    void setVMax(float VMax);
    float VMin() const { return FMin; }
    void setVMin(float VMin);
    float VMaxAngle() const { return FMaxAngle; }
    void setVMaxAngle(float Angle);
    float VMinAngle() const { return FMinAngle; }
    void setVMinAngle(float Angle);
    float VZeroAngle() const { return FZeroAngle; }
    void setVZeroAngle(float Angle);

    TTImageComponent gFrame() const { return FFrame; }
    void setgFrame(const TTImageComponent &Frame);
    TGaugeComponent gBackground() const { return FBackground; }
    void setgBackground(const TGaugeComponent &Background);
    TTImageComponent gNeedle() const { return FNeedle; }
    void setgNeedle(const TTImageComponent &Needle);
    TGaugeComponent gNeedleCenter() const { return FNeedleCenter; }
    void setgNeedleCenter(const TGaugeComponent &NeedleCenter);

    // The needle's current angle in degrees, also during its animation.
    float NeedleAngle() const { return FNeedleAngle; }
    bool IsNeedleMoving() const;
    // How long a needle move takes (3000 ms); tests shorten it.
    void setAnimationDuration(int Milliseconds);
    // The duration gauges made from now on start with (3000 ms); tests
    // shorten it before they build the gauges or the screen holding them.
    static int DefaultAnimationDuration();
    static void setDefaultAnimationDuration(int Milliseconds);

    // The cap's box: CapSize square at the centre.
    QRectF NeedleCenterRect() const;

    QSize sizeHint() const override { return QSize(238, 238); }
    // Draws the gauge as its paint event does, on any painter.
    void PaintTo(QPainter &Painter) const override;

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    void MoveNeedle();
    void SetNeedleAngle(float Angle);
    // What the needle covers at that angle, in the gauge's pixels.
    QRect NeedleBounds(float Angle) const;
    // How far the needle's tip lies from the dial's centre, in pixels.
    double NeedleTipRadius() const;
    QRectF PictureBox(const TGaugePicture &Picture, const TTImageComponent &Look) const;

    QVariantAnimation *FAnimation;
    TGaugeComponent FBackground;
    TGaugeComponent FNeedleCenter;
    TTImageComponent FFrame;
    TTImageComponent FNeedle;
    TGaugePicture FFramePicture;
    TGaugePicture FNeedlePicture;
    float FMax = 100;
    float FZeroAngle = -30;
    float FMin = 0;
    float FMaxAngle = 240;
    float FValue = 0;
    float FMinAngle = 0;
    float FNeedleAngle = 0;
};
