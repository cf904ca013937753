#include "VeskSquaredGaugeUnit.h"

#include "uNeedleStep.h"
#include "uNumberText.h"

#include <QCache>
#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>

#include <cmath>

namespace {

// The design the proportions come from.
constexpr double kDesign = 326.0;

constexpr float kAngleMax = 92.0f;
constexpr float kAngleMin = -5.0f;

// Proportions of the needle: its length and thickness, and its position.
constexpr double kNeedleLength = 0.7485;
constexpr double kNeedleHeight = 0.04901;
constexpr double kNeedleX = 0.123;
constexpr double kNeedleY = 0.8282;
// The labels stand inside the arc, at this part of the needle's length.
constexpr double kLabelRadius = 0.89;
constexpr QSizeF kLabelBox(62, 28);
constexpr double kFaceMargin = 15;

const char *const kFrameDefault = ":/images/FrameDefault.svg";
const char *const kNeedleDefault = ":/images/NeedleDefault.svg";
const char *const kLogoDefault = ":/images/LogoDefault.svg";
const char *const kScaleTypeDefault = ":/images/ScaleTypeDefault.svg";

QRectF DesignRect(const QSizeF &Size, double X, double Y, double W, double H)
{
    return QRectF(Size.width() * X / kDesign, Size.height() * Y / kDesign, Size.width() * W / kDesign,
                  Size.height() * H / kDesign);
}

int FontPixels(double Pixels)
{
    return std::max(1, int(std::lround(Pixels)));
}

QFont GaugeFont(const QString &Family, int Pixels)
{
    QFont font(Family);
    font.setPixelSize(Pixels);
    return font;
}

// A tick as a rectangle from its left end, turned about it.
void PaintTick(QPainter &Painter, const TSquaredGaugeTick &Tick, const QSizeF &Size)
{
    Painter.save();
    Painter.translate(Tick.LeftEnd);
    Painter.rotate(Tick.Turn);
    Painter.drawRect(QRectF(0, -Size.height() / 2, Size.width(), Size.height()));
    Painter.restore();
}

void PaintFramePart(QPainter &Painter, const QRectF &Rect, const TFrame &Part)
{
    if (Part.Fill.style() == Qt::NoBrush && Part.Stroke.style() == Qt::NoPen)
        return;
    Painter.save();
    Painter.setBrush(Part.Fill);
    Painter.setPen(Part.Stroke);
    Painter.drawRect(Rect);
    Painter.restore();
}

QBrush DefaultFaceFill()
{
    QLinearGradient gradient(QPointF(1, 0.8), QPointF(0, 0.2));
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, QColor::fromRgba(0xFFC4C4C4));
    gradient.setColorAt(1, QColor::fromRgba(0xFFFFFFFF));
    return QBrush(gradient);
}

int NewGaugeAnimationMs = TVeskSquaredGauge::DefaultAnimationMs;

// How many faces the gauges share at most (a panel's face is about 0.4 MiB).
constexpr int kSharedFaces = 12;

QCache<QString, QPixmap> &SharedFaces()
{
    static QCache<QString, QPixmap> faces(kSharedFaces);
    static const bool cleared = [] {
        // Pictures go with the application, not after it.
        qAddPostRoutine([] { SharedFaces().clear(); });
        return true;
    }();
    Q_UNUSED(cleared);
    return faces;
}

} // namespace

// The faces waiting to be built, one per pass of the event loop: a block
// that changes the texts of the panel's three gauges then costs one face
// per pass (input, painting and timers run between), not three in one paint.
class TSquaredGaugeFaceQueue : public QObject
{
public:
    static void Add(const TVeskSquaredGauge *Gauge)
    {
        static QPointer<TSquaredGaugeFaceQueue> queue;
        if (!queue)
            queue = new TSquaredGaugeFaceQueue(QCoreApplication::instance());
        queue->FWaiting.append(const_cast<TVeskSquaredGauge *>(Gauge));
        if (!queue->FTimer.isActive())
            queue->FTimer.start();
    }

private:
    explicit TSquaredGaugeFaceQueue(QObject *Parent) : QObject(Parent)
    {
        FTimer.setSingleShot(true);
        FTimer.setInterval(0);
        connect(&FTimer, &QTimer::timeout, this, [this] { BuildNext(); });
    }

    void BuildNext()
    {
        while (!FWaiting.isEmpty()) {
            const QPointer<TVeskSquaredGauge> gauge = FWaiting.takeFirst();
            if (gauge) {
                gauge->BuildFace();
                break;
            }
        }
        if (!FWaiting.isEmpty())
            FTimer.start();
    }

    QList<QPointer<TVeskSquaredGauge>> FWaiting;
    QTimer FTimer;
};

quint32 SquaredGaugeTickCount(TTicksType Ticks)
{
    return Ticks == tkSix ? 6 : 7;
}

float SquaredGaugeNeedleAngle(float Value, float ValueMax)
{
    // A maximum of 0 comes from a model whose nominal values are 0: the
    // scale is empty, and the needle rests instead of taking a quotient
    // that has no value.
    if (ValueMax == 0.0f)
        return 0.0f;
    const float angle = 90.0f / ValueMax * Value;
    if (std::isnan(angle) || angle > kAngleMax)
        return kAngleMax;
    if (angle < kAngleMin)
        return kAngleMin;
    return angle;
}

QStringList SquaredGaugeLabels(float ValueMax, quint32 Ticks)
{
    QStringList labels;
    if (Ticks < 2)
        return labels;
    const float step = ValueMax / float(Ticks - 1);
    for (quint32 j = 0; j < Ticks; ++j)
        labels << ShortestDecimalText(step * float(j));
    return labels;
}

TSquaredGaugeLayout SquaredGaugeLayout(const QSizeF &Size, quint32 Ticks, float ValueMax,
                                       const QMarginsF &FaceMargins)
{
    const double W = Size.width();
    const double H = Size.height();
    TSquaredGaugeLayout r;
    r.Frame = QRectF(QPointF(0, 0), Size);
    r.Face = r.Frame.marginsRemoved(FaceMargins);
    const double length = W * kNeedleLength;
    const double height = H * kNeedleHeight;
    r.Needle = QRectF(W * kNeedleX, H * kNeedleY, length, height);
    r.Pivot = QPointF(r.Needle.x() + length, r.Needle.y() + height / 2);
    r.Unit = DesignRect(Size, 24, 47, 97, 41);
    r.Title = DesignRect(Size, 90, 281, 151, 30);
    r.Logo = DesignRect(Size, 171, 165, 50, 50);
    r.ScaleType = DesignRect(Size, 39, 281, 50, 30);
    r.UnitFontPixels = FontPixels(W * 36 / kDesign);
    r.TitleFontPixels = FontPixels(W * 12 / kDesign);
    r.LabelFontPixels = FontPixels(W * 18 / kDesign);
    r.MajorTick = QSizeF(W * 11 / kDesign, H * 5 / kDesign);
    r.MinorTick = QSizeF(W * 4 / kDesign, H * 4 / kDesign);

    if (Ticks < 2)
        return r;
    const QStringList texts = SquaredGaugeLabels(ValueMax, Ticks);
    const quint32 intervals = 5 * Ticks - 5;
    for (quint32 k = 0; k <= intervals; ++k) {
        const float angle = 180.0f + 90.0f * float(k) / float(intervals);
        const double theta = qDegreesToRadians(double(angle));
        const TSquaredGaugeTick tick{
            .LeftEnd = QPointF(r.Pivot.x() + length * std::cos(theta), r.Pivot.y() + length * std::sin(theta)),
            .Turn = angle - 180.0f};
        if (k % 5 != 0) {
            r.MinorTicks << tick;
            continue;
        }
        QRectF box(QPointF(0, 0), kLabelBox);
        box.moveCenter(QPointF(r.Pivot.x() + kLabelRadius * length * std::cos(theta),
                               r.Pivot.y() + kLabelRadius * length * std::sin(theta)));
        r.Labels << TSquaredGaugeLabel{.Text = texts.value(int(k / 5)), .Box = box};
        r.MajorTicks << tick;
    }
    return r;
}

TVeskSquaredGauge::TVeskSquaredGauge(QWidget *Parent) : QWidget(Parent), FAnimation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("VeskSquaredGauge"));
    resize(326, 326);
    FBackGround.Margins = QMarginsF(kFaceMargin, kFaceMargin, kFaceMargin, kFaceMargin);
    FBackGround.Fill = DefaultFaceFill();
    FAnimation->setDuration(NewGaugeAnimationMs);
    FAnimation->setEasingCurve(QEasingCurve::OutQuad);
    connect(FAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &Value) {
        if (NeedleFrameShows(*FAnimation, FNeedleAngle, Value.toFloat(), Layout().Needle.width(), devicePixelRatioF()))
            SetNeedleAngle(Value.toFloat());
    });
    setTicks(tkSeven);
    FFramePicture.Load(QString::fromLatin1(kFrameDefault));
    FNeedlePicture.Load(QString::fromLatin1(kNeedleDefault));
    FLogoPicture.Load(QString::fromLatin1(kLogoDefault));
    FScaleTypePicture.Load(QString::fromLatin1(kScaleTypeDefault));
    // Built ahead, so that the gauge's first paint has a face to show.
    QueueFace();
}

TVeskSquaredGauge::~TVeskSquaredGauge()
{
    FAnimation->stop();
}

void TVeskSquaredGauge::setValue(float Value)
{
    FValue = Value;
    // A running move goes on to its target; this value shows with the next
    // write after it.
    if (IsNeedleMoving())
        return;
    FAnimation->setStartValue(FNeedleAngle);
    FAnimation->setEndValue(SquaredGaugeNeedleAngle(Value, FValueMax));
    FAnimation->start();
}

void TVeskSquaredGauge::setValueMax(float ValueMax)
{
    if (ValueMax == FValueMax)
        return;
    FValueMax = ValueMax;
    ScaleChanged();
    FAnimation->stop();
    SetNeedleAngle(SquaredGaugeNeedleAngle(FValue, FValueMax));
}

void TVeskSquaredGauge::setTicks(TTicksType Ticks)
{
    // The panel sets the ticks with every block: a scale rebuilt with the
    // same count is the one already drawn, so it keeps its picture.
    const quint32 ticks = SquaredGaugeTickCount(Ticks);
    const bool same = ticks == FTicks;
    FTicksType = Ticks;
    FTicks = ticks;
    if (same)
        FLayoutValid = false;
    else
        ScaleChanged();
}

void TVeskSquaredGauge::setText(const QString &Text)
{
    if (FText == Text)
        return;
    FText = Text;
    ScaleChanged();
}

void TVeskSquaredGauge::setUnitText(const QString &Unit)
{
    if (FUnitText == Unit)
        return;
    FUnitText = Unit;
    ScaleChanged();
}

void TVeskSquaredGauge::setFrame(const TFrame &Frame)
{
    FFrame.Assign(Frame);
    ScaleChanged();
}

void TVeskSquaredGauge::setBackGround(const TFrame &BackGround)
{
    FBackGround.Assign(BackGround);
    ScaleChanged();
}

void TVeskSquaredGauge::setNeedle(const TFrame &Needle)
{
    FNeedle.Assign(Needle);
    update();
}

bool TVeskSquaredGauge::IsNeedleMoving() const
{
    return FAnimation->state() == QAbstractAnimation::Running;
}

int TVeskSquaredGauge::DefaultAnimationDuration()
{
    return NewGaugeAnimationMs;
}

void TVeskSquaredGauge::setDefaultAnimationDuration(int Milliseconds)
{
    NewGaugeAnimationMs = std::max(0, Milliseconds);
}

void TVeskSquaredGauge::setAnimationDuration(int Milliseconds)
{
    FAnimation->setDuration(std::max(0, Milliseconds));
}

void TVeskSquaredGauge::SetNeedleAngle(float Angle)
{
    if (Angle == FNeedleAngle)
        return;
    // Only where the needle was and is: a move repaints a sliver of the
    // face on each of its frames, not the whole gauge.
    const QRect before = NeedleBounds(FNeedleAngle);
    FNeedleAngle = Angle;
    update(before.united(NeedleBounds(Angle)));
}

QRect TVeskSquaredGauge::NeedleBounds(float Angle) const
{
    const TSquaredGaugeLayout &layout = Layout();
    QTransform turn;
    turn.translate(layout.Pivot.x(), layout.Pivot.y());
    turn.rotate(Angle);
    const QRectF needle(-layout.Needle.width(), -layout.Needle.height() / 2, layout.Needle.width(),
                        layout.Needle.height());
    // Room for the outline and the edge's antialiasing.
    const int margin = 2 + int(std::ceil(FNeedle.Stroke.style() == Qt::NoPen ? 0.0 : FNeedle.Stroke.widthF()));
    return turn.mapRect(needle).toAlignedRect().adjusted(-margin, -margin, margin, margin);
}

void TVeskSquaredGauge::ScaleChanged()
{
    FLayoutValid = false;
    FFaceStale = true;
    QueueFace();
    update();
}

void TVeskSquaredGauge::QueueFace() const
{
    if (FFaceQueued || !QCoreApplication::instance())
        return;
    FFaceQueued = true;
    TSquaredGaugeFaceQueue::Add(this);
}

void TVeskSquaredGauge::BuildFace()
{
    FFaceQueued = false;
    if (width() <= 0 || height() <= 0)
        return;
    const QSizeF scale = FFaceScale.isEmpty() ? QSizeF(devicePixelRatioF(), devicePixelRatioF()) : FFaceScale;
    const QSize pixels = FacePixels(scale);
    if (!FFaceStale && FStaticParts.size() == pixels)
        return;
    FStaticParts = RenderFace(pixels);
    FFaceStale = false;
    update();
}

void TVeskSquaredGauge::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    // The face of the old size stands in until the new one is built.
    FLayoutValid = false;
    update();
}

const TSquaredGaugeLayout &TVeskSquaredGauge::Layout() const
{
    // Checked against the size itself: a hidden gauge gets its resize event
    // only when it is shown.
    if (!FLayoutValid || FLayoutSize != size()) {
        FLayout = SquaredGaugeLayout(QSizeF(size()), FTicks, FValueMax, FBackGround.Margins);
        FLayoutSize = size();
        FLayoutValid = true;
    }
    return FLayout;
}

void TVeskSquaredGauge::PaintStaticParts(QPainter &Painter) const
{
    const TSquaredGaugeLayout &layout = Layout();
    const qreal ratio = devicePixelRatioF();
    PaintFramePart(Painter, layout.Face, FBackGround);

    Painter.setPen(Qt::black);
    Painter.setFont(GaugeFont(QStringLiteral("Arial"), layout.UnitFontPixels));
    Painter.drawText(layout.Unit, Qt::AlignCenter, FUnitText);
    Painter.setFont(GaugeFont(QStringLiteral("Arial Rounded MT"), layout.TitleFontPixels));
    Painter.drawText(layout.Title, Qt::AlignCenter, FText);
    FLogoPicture.Draw(Painter, layout.Logo, ratio);
    FScaleTypePicture.Draw(Painter, layout.ScaleType, ratio);

    // Labels are not clipped to their boxes: a wide number stays readable.
    Painter.setFont(GaugeFont(QStringLiteral("Arial"), layout.LabelFontPixels));
    for (const auto &label : layout.Labels)
        Painter.drawText(label.Box, Qt::AlignCenter | Qt::TextDontClip, label.Text);
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(Qt::black);
    for (const auto &tick : layout.MajorTicks)
        PaintTick(Painter, tick, layout.MajorTick);
    for (const auto &tick : layout.MinorTicks)
        PaintTick(Painter, tick, layout.MinorTick);
}

QSize TVeskSquaredGauge::FacePixels(const QSizeF &Scale) const
{
    // In the device pixels the gauge covers: a scaling view then copies the
    // face on every frame of a needle's move instead of resampling it.
    return QSize(std::max(1, int(std::lround(width() * Scale.width()))),
                 std::max(1, int(std::lround(height() * Scale.height()))));
}

QString TVeskSquaredGauge::FaceKey(const QSize &Pixels) const
{
    const QMarginsF &m = FBackGround.Margins;
    return QStringLiteral("%1x%2 %3x%4 %5 %6 %7,%8,%9,%10\n%11\n%12")
        .arg(width())
        .arg(height())
        .arg(Pixels.width())
        .arg(Pixels.height())
        .arg(FTicks)
        .arg(double(FValueMax))
        .arg(m.left())
        .arg(m.top())
        .arg(m.right())
        .arg(m.bottom())
        .arg(FUnitText, FText);
}

QPixmap TVeskSquaredGauge::RenderFace(const QSize &Pixels) const
{
    // Faces are shared by everything they show: the panel's gauges start
    // alike, and a genset like the one before shows the same texts.
    QCache<QString, QPixmap> &faces = SharedFaces();
    const QString key = FaceKey(Pixels);
    if (const QPixmap *face = faces.object(key))
        return *face;
    QPixmap parts(Pixels);
    parts.fill(Qt::transparent);
    QPainter painter(&parts);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.scale(qreal(Pixels.width()) / width(), qreal(Pixels.height()) / height());
    PaintStaticParts(painter);
    painter.end();
    faces.insert(key, new QPixmap(parts));
    return parts;
}

const QPixmap &TVeskSquaredGauge::StaticParts(const QSizeF &Scale) const
{
    FFaceScale = Scale;
    const QSize pixels = FacePixels(Scale);
    if (FStaticParts.isNull()) {
        // Nothing to stand in for it: built now.
        FStaticParts = RenderFace(pixels);
        FFaceStale = false;
    } else if (FFaceStale || FStaticParts.size() != pixels) {
        QueueFace();
    }
    return FStaticParts;
}

void TVeskSquaredGauge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintTo(painter);
}

void TVeskSquaredGauge::PaintTo(QPainter &painter) const
{
    if (width() <= 0 || height() <= 0)
        return;
    const qreal ratio = devicePixelRatioF();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QSizeF device = DeviceScale(painter);
    const QSizeF scale = device.isEmpty() ? QSizeF(ratio, ratio) : device;
    // Back to front: face with its scale, needle, frame.
    painter.save();
    const QPixmap &parts = StaticParts(scale);
    // A face standing in for one of another size is resampled until then.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, device.isEmpty() || parts.size() != FacePixels(scale));
    painter.drawPixmap(QRectF(rect()), parts, QRectF(parts.rect()));
    painter.restore();
    PaintMovingParts(painter, device);
}

void TVeskSquaredGauge::PaintMovingParts(QPainter &Painter, const QSizeF &Device) const
{
    const TSquaredGaugeLayout &layout = Layout();
    const qreal ratio = devicePixelRatioF();
    Painter.save();
    Painter.translate(layout.Pivot);
    Painter.rotate(FNeedleAngle);
    const QRectF needle(-layout.Needle.width(), -layout.Needle.height() / 2, layout.Needle.width(),
                        layout.Needle.height());
    PaintFramePart(Painter, needle, FNeedle);
    FNeedlePicture.Draw(Painter, needle, ratio);
    Painter.restore();

    PaintFramePart(Painter, layout.Frame.marginsRemoved(FFrame.Margins), FFrame);
    if (Device.isEmpty() || Device == QSizeF(ratio, ratio))
        FFramePicture.Draw(Painter, layout.Frame.marginsRemoved(FFrame.Margins), ratio);
    else
        FFramePicture.DrawUnscaled(Painter, layout.Frame.marginsRemoved(FFrame.Margins), Device);
}

void TVeskSquaredGauge::PaintAhead(QPainter &painter) const
{
    if (width() <= 0 || height() <= 0)
        return;
    const TSquaredGaugeLayout &layout = Layout();
    const qreal ratio = devicePixelRatioF();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // The face's own pictures as a face of the painter's scale draws them.
    const QSizeF device = DeviceScale(painter);
    const QSizeF scale = device.isEmpty() ? QSizeF(ratio, ratio) : device;
    const QSize pixels = FacePixels(scale);
    painter.save();
    painter.resetTransform();
    painter.scale(qreal(pixels.width()) / width(), qreal(pixels.height()) / height());
    FLogoPicture.Draw(painter, layout.Logo, ratio);
    FScaleTypePicture.Draw(painter, layout.ScaleType, ratio);
    painter.restore();
    PaintMovingParts(painter, device);
}
