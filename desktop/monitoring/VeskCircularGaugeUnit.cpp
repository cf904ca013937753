/*
 * Turns a value into a needle angle and paints a round dial in layers. The value, range and angle
 * setters store their input and call MoveNeedle, which starts the one shared animation. Its ticks
 * reach SetNeedleAngle, which repaints only the area the needle leaves and enters. Painting reads
 * the stored angle and never changes it, so PaintTo can serve the paint event and other painters
 * alike.
 */
#include "VeskCircularGaugeUnit.h"

#include "uNeedleStep.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace {

const char *const kFrameDefault = ":/images/FrameDefault.svg";
const char *const kNeedleDefault = ":/images/NeedleDefault.svg";

// Draws the largest circle that fits the box once the margins are off, centred in it: 238 x 200
// without margins gives a circle 200 across.
void PaintCircle(QPainter &Painter, const QRectF &Box, const TGaugeComponent &Look)
{
    if (Look.Fill.style() == Qt::NoBrush && Look.Stroke.style() == Qt::NoPen)
        return;
    const QRectF circle = Box.marginsRemoved(Look.Margins);
    const double side = std::min(circle.width(), circle.height());
    QRectF round(0, 0, side, side);
    round.moveCenter(circle.center());
    Painter.save();
    Painter.setBrush(Look.Fill);
    Painter.setPen(Look.Stroke);
    Painter.drawEllipse(round);
    Painter.restore();
}

// Read only when a gauge is constructed, so changing it leaves existing gauges as they are.
int NewGaugeAnimationMs = TVeskCircularGauge::DefaultAnimationMs;

} // namespace

float CircularGaugeValue(float Value, float VMin, float VMax)
{
    // Not a number fails both range comparisons, so without its own test it would be returned
    // unchanged.
    if (std::isnan(Value) || Value < VMin)
        return VMin;
    if (Value > VMax)
        return VMax;
    return Value;
}

std::optional<float> CircularGaugeNeedleAngle(float Value, float VMin, float VMax, float VMinAngle,
                                              float VMaxAngle, float VZeroAngle)
{
    if (VMax == VMin)
        return std::nullopt;
    // With the defaults, 50 gives 240 * 50 / 100 - 30 = 90, straight up. With VMin at 20, the
    // value 20 gives 240 * 20 / 80 - 30 = 30, not the zero angle.
    const float angle = (VMaxAngle - VMinAngle) * Value / (VMax - VMin) + VZeroAngle;
    // A very narrow range can overflow the quotient; such an angle must not reach the painter's
    // rotation.
    if (!std::isfinite(angle))
        return std::nullopt;
    return angle;
}

TVeskCircularGauge::TVeskCircularGauge(QWidget *Parent) : QWidget(Parent), FAnimation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("VeskCircularGauge"));
    resize(238, 238);
    FAnimation->setDuration(NewGaugeAnimationMs);
    FAnimation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(FAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &Value) {
        // Compared with the angle last taken over, not the last tick, so small steps that were
        // passed over add up.
        if (NeedleFrameShows(*FAnimation, FNeedleAngle, Value.toFloat(), NeedleTipRadius(), devicePixelRatioF()))
            SetNeedleAngle(Value.toFloat());
    });
    FFrame.MultiResBitmap = QString::fromLatin1(kFrameDefault);
    FNeedle.MultiResBitmap = QString::fromLatin1(kNeedleDefault);
    FFramePicture.Load(FFrame.MultiResBitmap);
    FNeedlePicture.Load(FNeedle.MultiResBitmap);
    // The needle starts at 0 and the default target is -30, so a new gauge begins with a move, and
    // values set during it are only stored.
    MoveNeedle();
}

TVeskCircularGauge::~TVeskCircularGauge()
{
    // The animation is a child object, deleted only in the base destructor, after the pictures its
    // ticks use are gone.
    FAnimation->stop();
}

void TVeskCircularGauge::setValue(float Value)
{
    // Held against the range as it stands now; the range setters do not hold the stored value
    // again, so set the range first.
    FValue = CircularGaugeValue(Value, FMin, FMax);
    MoveNeedle();
}

void TVeskCircularGauge::setVMax(float VMax)
{
    FMax = VMax;
    MoveNeedle();
}

void TVeskCircularGauge::setVMin(float VMin)
{
    FMin = VMin;
    MoveNeedle();
}

void TVeskCircularGauge::setVMaxAngle(float Angle)
{
    FMaxAngle = Angle;
    MoveNeedle();
}

void TVeskCircularGauge::setVMinAngle(float Angle)
{
    FMinAngle = Angle;
    MoveNeedle();
}

void TVeskCircularGauge::setVZeroAngle(float Angle)
{
    FZeroAngle = Angle;
    MoveNeedle();
}

void TVeskCircularGauge::setgFrame(const TTImageComponent &Frame)
{
    FFrame.Assign(Frame);
    FFramePicture.Load(FFrame.MultiResBitmap);
    update();
}

void TVeskCircularGauge::setgBackground(const TGaugeComponent &Background)
{
    FBackground.Assign(Background);
    update();
}

void TVeskCircularGauge::setgNeedle(const TTImageComponent &Needle)
{
    FNeedle.Assign(Needle);
    FNeedlePicture.Load(FNeedle.MultiResBitmap);
    // The whole gauge is repainted because the new picture may cover a different area than the old
    // one.
    update();
}

void TVeskCircularGauge::setgNeedleCenter(const TGaugeComponent &NeedleCenter)
{
    FNeedleCenter.Assign(NeedleCenter);
    update();
}

bool TVeskCircularGauge::IsNeedleMoving() const
{
    return FAnimation->state() == QAbstractAnimation::Running;
}

int TVeskCircularGauge::DefaultAnimationDuration()
{
    return NewGaugeAnimationMs;
}

void TVeskCircularGauge::setDefaultAnimationDuration(int Milliseconds)
{
    NewGaugeAnimationMs = std::max(0, Milliseconds);
}

void TVeskCircularGauge::setAnimationDuration(int Milliseconds)
{
    FAnimation->setDuration(std::max(0, Milliseconds));
}

QRectF TVeskCircularGauge::NeedleCenterRect() const
{
    QRectF cap(0, 0, CapSize, CapSize);
    // Centred in floating point, since an integer QRect centre is off by half a pixel or more: at
    // 238 wide the centre is 119 and the cap runs from 106.5 to 131.5.
    cap.moveCenter(QRectF(rect()).center());
    return cap;
}

void TVeskCircularGauge::MoveNeedle()
{
    // A running move goes on to its target; a later write takes the new one.
    if (IsNeedleMoving())
        return;
    const std::optional<float> target =
        CircularGaugeNeedleAngle(FValue, FMin, FMax, FMinAngle, FMaxAngle, FZeroAngle);
    if (!target)
        return;
    // Starts from the angle now shown, so the needle never jumps at the start of a move.
    FAnimation->setStartValue(FNeedleAngle);
    FAnimation->setEndValue(*target);
    FAnimation->start();
}

void TVeskCircularGauge::SetNeedleAngle(float Angle)
{
    if (Angle == FNeedleAngle)
        return;
    // Only where the needle was and is, not the whole dial.
    const QRect before = NeedleBounds(FNeedleAngle);
    FNeedleAngle = Angle;
    update(before.united(NeedleBounds(Angle)));
}

double TVeskCircularGauge::NeedleTipRadius() const
{
    // The needle's picture turns about the dial's centre: its farthest
    // corner is its tip.
    const QRectF needle = FNeedlePicture.CoveredPart(PictureBox(FNeedlePicture, FNeedle));
    if (needle.isEmpty())
        return 0;
    const QPointF centre = QRectF(rect()).center();
    double radius = 0;
    for (const QPointF &corner : {needle.topLeft(), needle.topRight(), needle.bottomLeft(), needle.bottomRight()})
        radius = std::max(radius, std::hypot(corner.x() - centre.x(), corner.y() - centre.y()));
    return radius;
}

QRect TVeskCircularGauge::NeedleBounds(float Angle) const
{
    const QRectF needle = FNeedlePicture.CoveredPart(PictureBox(FNeedlePicture, FNeedle));
    // An empty rectangle adds nothing when SetNeedleAngle unites the two areas.
    if (needle.isEmpty())
        return {};
    const QPointF centre = QRectF(rect()).center();
    QTransform turn;
    // The calls apply to a point in reverse order: centre to origin, turn, then back. PaintTo
    // turns the needle the same way, and the two must agree or a move leaves traces behind.
    turn.translate(centre.x(), centre.y());
    turn.rotate(Angle);
    turn.translate(-centre.x(), -centre.y());
    // Room for the edge's antialiasing.
    return turn.mapRect(needle).toAlignedRect().adjusted(-2, -2, 2, 2);
}

// Painting, repaint bounds and tip radius all take their box from here, so they stay in step when
// the wrap mode changes.
QRectF TVeskCircularGauge::PictureBox(const TGaugePicture &Picture, const TTImageComponent &Look) const
{
    const QRectF box(rect());
    if (Look.WrapMode == TImageWrapMode::Stretch)
        return box;
    return FitPictureInto(Picture.NaturalSize(), box);
}

void TVeskCircularGauge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintTo(painter);
}

void TVeskCircularGauge::PaintTo(QPainter &painter) const
{
    if (width() <= 0 || height() <= 0)
        return;
    const qreal ratio = devicePixelRatioF();
    const QRectF box(rect());
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // Back to front: background, dial, needle, cap.
    PaintCircle(painter, box, FBackground);
    // A scaling view gets the dial in the pixels it covers there.
    const QSizeF device = DeviceScale(painter);
    if (device.isEmpty() || device == QSizeF(ratio, ratio))
        FFramePicture.Draw(painter, PictureBox(FFramePicture, FFrame), ratio);
    else
        FFramePicture.DrawUnscaled(painter, PictureBox(FFramePicture, FFrame), device);

    // The saved state keeps the turn off the cap and off the caller's painter.
    painter.save();
    painter.translate(box.center());
    painter.rotate(FNeedleAngle);
    painter.translate(-box.center());
    FNeedlePicture.DrawCovered(painter, PictureBox(FNeedlePicture, FNeedle), ratio);
    painter.restore();

    PaintCircle(painter, NeedleCenterRect(), FNeedleCenter);
}
