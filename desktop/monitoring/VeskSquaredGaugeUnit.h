#pragma once
// A square gauge with a quarter-circle scale: the needle turns about a pivot
// near the lower right of the face, from pointing left (0) to pointing up (the
// maximum). Frame, gradient face, value labels, ticks, unit, title, logo and
// scale-type picture are all painted by the gauge in one paint event, in
// proportions of a 326 by 326 design; the needle moves with a 3 s animation.
//
// What the status panel uses:
//   setValue(v)       needle to v; a write while the needle still moves is
//                     stored but shown only by the next write after it stops.
//   setValueMax(m)    scale 0..m; the needle jumps to the stored value.
//   setTicks(t)       six or seven labelled ticks.
//   setUnitText(s)    the unit in the upper left ("V", "A", "kW", ...).
//   setText(s)        the title under the scale.
//   setTag(n)         a free number (the panel keeps the register shown).
// Its context menu is the owner's (contextMenuPolicy / customContextMenuRequested).

#include "VeskSquareGaugeComponent.h"
#include "uDirectPaint.h"
#include "uGaugePicture.h"
#include "uGaugeTicks.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

class QVariantAnimation;

// The number of labelled (major) ticks: 6 or 7.
quint32 SquaredGaugeTickCount(TTicksType Ticks);

// The needle's turn in degrees (0 points left, 90 up) for Value on a scale
// 0..ValueMax: 90 / ValueMax x Value in single precision, held between -5 and
// 92 (not a number gives 92). With ValueMax 0 the scale has no extent and the
// needle rests at 0.
float SquaredGaugeNeedleAngle(float Value, float ValueMax);

// The texts of the labelled ticks: ValueMax / (Ticks - 1) x j for j = 0 to
// Ticks - 1, shortest decimal with the user's separator
// (300 and seven ticks: 0, 50, ..., 300).
QStringList SquaredGaugeLabels(float ValueMax, quint32 Ticks);

// One tick mark: its left end (at the scale's arc) and its turn in degrees
// about that end; at turn 0 it points right, towards the pivot.
struct TSquaredGaugeTick
{
    QPointF LeftEnd;
    float Turn = 0;
};

struct TSquaredGaugeLabel
{
    QString Text;
    QRectF Box; // 62 by 28, centred inside the arc
};

// Where everything of a gauge of the given size lies, in its pixels.
struct TSquaredGaugeLayout
{
    QRectF Frame;
    QRectF Face;       // the gradient background
    QRectF Needle;     // pointing left; turns about Pivot, its right end's middle
    QPointF Pivot;
    QRectF Unit;
    QRectF Title;
    QRectF Logo;
    QRectF ScaleType;
    int UnitFontPixels = 0;
    int TitleFontPixels = 0;
    int LabelFontPixels = 0;
    QSizeF MajorTick;  // length by thickness
    QSizeF MinorTick;
    QVector<TSquaredGaugeLabel> Labels;
    QVector<TSquaredGaugeTick> MajorTicks;
    QVector<TSquaredGaugeTick> MinorTicks;
};

// The scale has 5 x Ticks - 5 intervals: a labelled tick every fifth mark,
// four small ticks between, from the needle's tip pointing left to straight
// above the pivot.
TSquaredGaugeLayout SquaredGaugeLayout(const QSizeF &Size, quint32 Ticks, float ValueMax,
                                       const QMarginsF &FaceMargins);

class TVeskSquaredGauge : public QWidget, public IDirectPaint
{
    Q_OBJECT

public:
    static constexpr int DefaultAnimationMs = 3000;

    explicit TVeskSquaredGauge(QWidget *Parent = nullptr);
    ~TVeskSquaredGauge() override;

    float Value() const { return FValue; }
    void setValue(float Value);
    float ValueMax() const { return FValueMax; }
    void setValueMax(float ValueMax);
    TTicksType Ticks() const { return FTicksType; }
    // Rebuilds the scale, also for the same number of ticks.
    void setTicks(TTicksType Ticks);
    QString Text() const { return FText; }
    void setText(const QString &Text);
    QString UnitText() const { return FUnitText; }
    void setUnitText(const QString &Unit);
    int Tag() const { return FTag; }
    void setTag(int Tag) { FTag = Tag; }

    // The parts' looks; setting one takes over its margins (see TFrame).
    TFrame Frame() const { return FFrame; }
    void setFrame(const TFrame &Frame);
    TFrame BackGround() const { return FBackGround; }
    void setBackGround(const TFrame &BackGround);
    TFrame Needle() const { return FNeedle; }
    void setNeedle(const TFrame &Needle);

    // The needle's current turn in degrees, also during its animation.
    float NeedleAngle() const { return FNeedleAngle; }
    bool IsNeedleMoving() const;
    // How long a needle move takes (3000 ms); tests shorten it.
    void setAnimationDuration(int Milliseconds);
    // The duration gauges made from now on start with (3000 ms); tests
    // shorten it before they build the gauges or the screen holding them.
    static int DefaultAnimationDuration();
    static void setDefaultAnimationDuration(int Milliseconds);

    // Where the parts lie at the current size (what the paint event draws).
    const TSquaredGaugeLayout &Layout() const;

    QSize sizeHint() const override { return QSize(326, 326); }
    // Draws the gauge as its paint event does, on any painter.
    void PaintTo(QPainter &Painter) const override;
    // The pictures of its frame, needle, logo and scale type at the
    // painter's scale, but not its face: a face made ahead would show the
    // texts and scale of now, and stand in for the next ones until they
    // are built.
    void PaintAhead(QPainter &Painter) const override;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;

private:
    friend class TSquaredGaugeFaceQueue;

    void ScaleChanged();
    void SetNeedleAngle(float Angle);
    // What the needle covers at that turn, in the gauge's pixels.
    QRect NeedleBounds(float Angle) const;
    void PaintStaticParts(QPainter &Painter) const;
    // The needle at its turn and the frame over it.
    void PaintMovingParts(QPainter &Painter, const QSizeF &Device) const;
    QSize FacePixels(const QSizeF &Scale) const;
    // Everything a face of that size shows.
    QString FaceKey(const QSize &Pixels) const;
    QPixmap RenderFace(const QSize &Pixels) const;
    const QPixmap &StaticParts(const QSizeF &Scale) const;
    void QueueFace() const;
    // Run by the queue: the face for the current texts and scale.
    void BuildFace();

    QVariantAnimation *FAnimation;
    TFrame FFrame;
    TFrame FBackGround;
    TFrame FNeedle;
    TGaugePicture FFramePicture;
    TGaugePicture FNeedlePicture;
    TGaugePicture FLogoPicture;
    TGaugePicture FScaleTypePicture;
    quint32 FTicks = 7;
    TTicksType FTicksType = tkSeven;
    float FValueMax = 300;
    float FValue = 0;
    float FNeedleAngle = 0;
    QString FUnitText = QStringLiteral("A");
    QString FText = QStringLiteral("Vesk Squared Gauge");
    int FTag = 0;

    // Layout and the face with its scale, rendered once per change (and
    // per scale it is shown at). A changed face is built ahead, one gauge
    // per pass of the event loop; until then the one before stands in.
    mutable bool FLayoutValid = false;
    mutable QSize FLayoutSize;
    mutable TSquaredGaugeLayout FLayout;
    mutable QPixmap FStaticParts;
    mutable bool FFaceStale = true;  // FStaticParts does not show the current texts and scale
    mutable bool FFaceQueued = false;
    mutable QSizeF FFaceScale;       // device pixels per unit of the last paint
};
