#include "uSegmentGauge.h"

#include "uShapes.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace {

// Segments a (top), b (top right), c (bottom right), d (bottom),
// e (bottom left), f (top left), g (middle) as bits 0-6.
quint8 SegmentsOf(QChar Cell)
{
    static const quint8 digits[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    if (Cell.isDigit())
        return digits[Cell.digitValue()];
    if (Cell == QLatin1Char('-'))
        return 0x40;
    return 0;
}

// Width of a digit cell and the gap between cells, as fractions of its height.
constexpr double CellAspect = 0.52;
constexpr double GapAspect = 0.16;
// The lean of the digits, as a fraction of their height.
constexpr double Slant = 0.07;

struct TCell
{
    QChar Character;
    bool Point = false;
};

QVector<TCell> CellsOf(const QString &Text)
{
    QVector<TCell> cells;
    for (QChar c : Text) {
        if (c == QLatin1Char('.') && !cells.isEmpty())
            cells.last().Point = true;
        else
            cells.append({c, false});
    }
    return cells;
}

// One segment as a six-sided bar from P1 to P2, Thickness wide.
QPolygonF Bar(QPointF P1, QPointF P2, double Thickness)
{
    const double h = Thickness / 2;
    if (qFuzzyCompare(P1.y(), P2.y())) {
        return QPolygonF({{P1.x(), P1.y()}, {P1.x() + h, P1.y() - h}, {P2.x() - h, P2.y() - h},
                          {P2.x(), P2.y()}, {P2.x() - h, P2.y() + h}, {P1.x() + h, P1.y() + h}});
    }
    return QPolygonF({{P1.x(), P1.y()}, {P1.x() + h, P1.y() + h}, {P2.x() + h, P2.y() - h},
                      {P2.x(), P2.y()}, {P2.x() - h, P2.y() - h}, {P1.x() - h, P1.y() + h}});
}

} // namespace

int SegmentIntegerCells(const TSegmentFormat &Format)
{
    const double max = std::max(0.0, std::floor(Format.Max));
    const int maxDigits = max < 1 ? 1 : int(std::floor(std::log10(max))) + 1;
    return std::max({1, Format.IntegerDigits, maxDigits});
}

QString SegmentGaugeText(double Value, const TSegmentFormat &Format)
{
    const int decimals = Format.DecimalPointVisible ? std::max(0, Format.PrecisionDigits) : 0;
    double value = Value >= 0 ? Value : 0; // NaN too
    value = std::min(value, std::max(0.0, Format.Max));

    QString text = QString::number(value, 'f', decimals);
    const int pointAt = text.indexOf(QLatin1Char('.'));
    const int integerLength = pointAt < 0 ? text.size() : pointAt;
    const int cells = SegmentIntegerCells(Format);
    if (integerLength < cells)
        text.prepend(QString(cells - integerLength, Format.LeadingZeros ? QLatin1Char('0') : QLatin1Char(' ')));
    return text;
}

TSegmentGauge::TSegmentGauge(QWidget *Parent) : QWidget(Parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TSegmentGauge::setValue(double Value)
{
    double value = Value >= 0 ? Value : 0;
    value = std::min(value, std::max(0.0, FFormat.Max));
    if (value == FValue)
        return;
    FValue = value;
    update();
}

void TSegmentGauge::setMax(double Max)
{
    // Cards set it with every reply: an unchanged maximum changes nothing.
    if (FFormat.Max == Max)
        return;
    FFormat.Max = Max;
    FValue = std::min(FValue, std::max(0.0, Max));
    Changed();
}

void TSegmentGauge::setIntegerDigits(int Digits)
{
    if (FFormat.IntegerDigits == Digits)
        return;
    FFormat.IntegerDigits = Digits;
    Changed();
}

void TSegmentGauge::setPrecisionDigits(int Digits)
{
    if (FFormat.PrecisionDigits == Digits)
        return;
    FFormat.PrecisionDigits = Digits;
    Changed();
}

void TSegmentGauge::setPrecisionFixed(bool Fixed)
{
    if (FFormat.PrecisionFixed == Fixed)
        return;
    FFormat.PrecisionFixed = Fixed;
    Changed();
}

void TSegmentGauge::setDecimalPointVisible(bool Visible)
{
    if (FFormat.DecimalPointVisible == Visible)
        return;
    FFormat.DecimalPointVisible = Visible;
    Changed();
}

void TSegmentGauge::setLeadingZeros(bool LeadingZeros)
{
    if (FFormat.LeadingZeros == LeadingZeros)
        return;
    FFormat.LeadingZeros = LeadingZeros;
    Changed();
}

void TSegmentGauge::setSegmentsEnabled(bool Enabled)
{
    if (FSegmentsEnabled == Enabled)
        return;
    FSegmentsEnabled = Enabled;
    update();
}

void TSegmentGauge::setBackgroundColor(const QColor &Color)
{
    FBackgroundColor = Color;
    update();
}

void TSegmentGauge::setSegmentColor(const QColor &Color)
{
    FSegmentColor = Color;
    update();
}

void TSegmentGauge::setSegmentCenterColor(const QColor &Color)
{
    FSegmentCenterColor = Color;
    update();
}

void TSegmentGauge::setInactiveSegmentColor(const QColor &Color)
{
    FInactiveSegmentColor = Color;
    update();
}

void TSegmentGauge::setSidePadding(double Pixels)
{
    FSidePadding = Pixels;
    update();
}

void TSegmentGauge::setPlateVisible(bool Visible)
{
    FPlateVisible = Visible;
    update();
}

void TSegmentGauge::Changed()
{
    updateGeometry();
    update();
}

QSize TSegmentGauge::sizeHint() const
{
    const int cells = CellsOf(Text()).size();
    const int height = 34;
    const double cellHeight = height * 0.7;
    return QSize(int(cells * cellHeight * (CellAspect + GapAspect) + height * 0.3) + 4, height);
}

QSize TSegmentGauge::minimumSizeHint() const
{
    const int cells = CellsOf(Text()).size();
    return QSize(cells * 8 + 6, 16);
}

namespace {

// The seven segments of one cell and the outlines of their halos, as a
// round-jointed pen half a segment wide draws them. Every gauge with cells
// of one size shares them.
struct TSegmentShapes
{
    QPolygonF Segments[7];
    QPainterPath Halos[7];
};

const TSegmentShapes &ShapesFor(double CellWidth, double CellHeight)
{
    static QHash<QPair<double, double>, TSegmentShapes> shared;
    const QPair<double, double> key(CellWidth, CellHeight);
    if (const auto found = shared.constFind(key); found != shared.constEnd())
        return found.value();
    // Sizes come from the gauges' layouts: a window resized by hand meets
    // a few hundred of them at most.
    if (shared.size() >= 512)
        shared.clear();
    const double t = std::max(1.5, CellWidth * 0.2); // segment thickness
    const double s = t * 0.12;                         // space between segments
    const double x0 = t / 2, x1 = CellWidth - t / 2;
    const double y0 = t / 2, ym = CellHeight / 2, y1 = CellHeight - t / 2;
    const QPolygonF segments[7] = {
        Bar({x0 + s, y0}, {x1 - s, y0}, t), Bar({x1, y0 + s}, {x1, ym - s}, t), Bar({x1, ym + s}, {x1, y1 - s}, t),
        Bar({x0 + s, y1}, {x1 - s, y1}, t), Bar({x0, ym + s}, {x0, y1 - s}, t), Bar({x0, y0 + s}, {x0, ym - s}, t),
        Bar({x0 + s, ym}, {x1 - s, ym}, t),
    };
    QPainterPathStroker stroker;
    stroker.setWidth(t * 0.5);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    TSegmentShapes shapes;
    for (int segment = 0; segment < 7; ++segment) {
        shapes.Segments[segment] = segments[segment];
        QPainterPath outline;
        outline.addPolygon(segments[segment]);
        outline.closeSubpath();
        shapes.Halos[segment] = stroker.createStroke(outline);
    }
    return shared.insert(key, shapes).value();
}

// What one cell looks like: everything its picture depends on.
struct TCellLook
{
    double CellWidth = 0;
    double CellHeight = 0;
    double Gap = 0;
    quint8 Lit = 0;           // segments on
    bool PointShown = false;  // the decimal point's place is drawn
    bool PointLit = false;
    QRgb Segment = 0;
    QRgb Center = 0;
    QRgb Inactive = 0;

    bool operator==(const TCellLook &) const = default;
};

// One cell drawn in its own coordinates: the top left of its upright box at
// the origin of the painter's transform.
void PaintCell(QPainter &Painter, const TCellLook &Look)
{
    const TSegmentShapes &shapes = ShapesFor(Look.CellWidth, Look.CellHeight);
    const QColor segmentColor = QColor::fromRgba(Look.Segment);
    const QColor centerColor = QColor::fromRgba(Look.Center);
    const QColor inactiveColor = QColor::fromRgba(Look.Inactive);
    QColor halo = segmentColor;
    halo.setAlpha(60);
    const bool gradient = Look.Center != Look.Segment;
    Painter.setPen(Qt::NoPen);
    for (int segment = 0; segment < 7; ++segment) {
        const bool on = Look.Lit & (1 << segment);
        if (on && gradient) {
            const QRectF box = shapes.Segments[segment].boundingRect();
            const bool horizontal = box.width() > box.height();
            QLinearGradient fill(box.topLeft(), horizontal ? box.bottomLeft() : box.topRight());
            fill.setColorAt(0, segmentColor);
            fill.setColorAt(0.5, centerColor);
            fill.setColorAt(1, segmentColor);
            Painter.setBrush(fill);
        } else {
            Painter.setBrush(on ? segmentColor : inactiveColor);
        }
        Painter.drawPolygon(shapes.Segments[segment]);
        // A faint halo around lit segments, as on a real display.
        if (on)
            Painter.fillPath(shapes.Halos[segment], halo);
    }
    if (Look.PointShown) {
        const double t = std::max(1.5, Look.CellWidth * 0.2);
        const double r = t * 0.55;
        Painter.setBrush(Look.PointLit ? segmentColor : inactiveColor);
        Painter.drawEllipse(QPointF(Look.CellWidth + Look.Gap / 2, Look.CellHeight - t / 2), r, r);
    }
}

// The transform that leans a cell whose upright box starts at Origin: the
// top moves right by Slant of the height.
QTransform CellTransform(QPointF Origin, double CellHeight)
{
    return QTransform(1, 0, -Slant, 1, Origin.x() + Slant * CellHeight, Origin.y());
}

// Cells are drawn from pictures made once for each look, size and place
// within a pixel: a list of cards shows thousands of readouts, and drawing
// their segments and halos anew on every paint held the window for tens of
// milliseconds. Places are kept to a quarter of a pixel, which the eye
// cannot tell from the exact one.
constexpr int PhaseSteps = 4;

struct TCellKey
{
    TCellLook Look;
    qreal Ratio = 1;
    int PhaseX = 0;
    int PhaseY = 0;

    bool operator==(const TCellKey &) const = default;
};

size_t qHash(const TCellKey &Key, size_t Seed = 0)
{
    return qHashMulti(Seed, Key.Look.CellWidth, Key.Look.CellHeight, Key.Look.Gap, Key.Look.Lit,
                      Key.Look.PointShown, Key.Look.PointLit, Key.Look.Segment, Key.Look.Center, Key.Look.Inactive,
                      Key.Ratio, Key.PhaseX, Key.PhaseY);
}

// Room around a cell's box in its picture: the lean, the halo and the
// antialiased edges.
int CellMargin(const TCellLook &Look)
{
    return int(std::ceil(std::max(1.5, Look.CellWidth * 0.2))) + 2;
}

const QPixmap &CellPicture(const TCellKey &Key)
{
    static QHash<TCellKey, QPixmap> pictures;
    if (const auto found = pictures.constFind(Key); found != pictures.constEnd())
        return found.value();
    // A few kinds of readout, twelve characters each: the bound is only met
    // when sizes keep changing (a window resized by hand).
    if (pictures.size() >= 4096)
        pictures.clear();
    const TCellLook &look = Key.Look;
    const int margin = CellMargin(look);
    const QSizeF logical(look.CellWidth + look.Gap + Slant * look.CellHeight + 2 * margin + 1,
                         look.CellHeight + 2 * margin + 1);
    QPixmap picture(QSize(int(std::ceil(logical.width() * Key.Ratio)), int(std::ceil(logical.height() * Key.Ratio))));
    picture.setDevicePixelRatio(Key.Ratio);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF phase(double(Key.PhaseX) / PhaseSteps / Key.Ratio, double(Key.PhaseY) / PhaseSteps / Key.Ratio);
        painter.setTransform(CellTransform(QPointF(margin, margin) + phase, look.CellHeight));
        PaintCell(painter, look);
    }
    return pictures.insert(Key, picture).value();
}

// Whether the painter maps the widget to whole device pixels, so that a
// cell's picture lands where its segments would.
bool PaintsOnWholePixels(const QPainter &Painter, qreal Ratio)
{
    const QTransform transform = Painter.deviceTransform();
    return transform.type() <= QTransform::TxScale && transform.m11() == Ratio && transform.m22() == Ratio &&
           transform.dx() == std::floor(transform.dx()) && transform.dy() == std::floor(transform.dy());
}

bool gCellPictures = true;

} // namespace

void SetSegmentCellPictures(bool Enabled)
{
    gCellPictures = Enabled;
}

void TSegmentGauge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF plate = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (FPlateVisible)
        FillRoundedRect(painter, plate, 3, FBackgroundColor);

    const QVector<TCell> cells = CellsOf(Text());
    const int count = int(cells.size());
    const double padding = std::max(2.0, plate.height() * 0.15);
    const double side = FSidePadding >= 0 ? FSidePadding : padding;
    const QRectF area = plate.adjusted(side, padding, -side, -padding);
    if (count == 0 || area.width() <= 0 || area.height() <= 0)
        return;

    // The largest digits that fit, centred on the plate.
    double cellHeight = area.height();
    // The width of the row of cells for a digit height of 1.
    const double widthFor = count * CellAspect + (count - 1) * GapAspect + Slant;
    cellHeight = std::min(cellHeight, area.width() / widthFor);
    const double cellWidth = cellHeight * CellAspect;
    const double gap = cellHeight * GapAspect;
    const double totalWidth = cellHeight * widthFor;
    const double left = area.left() + (area.width() - totalWidth) / 2;
    const double top = area.top() + (area.height() - cellHeight) / 2;

    TCellLook look;
    look.CellWidth = cellWidth;
    look.CellHeight = cellHeight;
    look.Gap = gap;
    look.PointShown = FFormat.DecimalPointVisible && FFormat.PrecisionDigits > 0;
    look.Segment = FSegmentColor.rgba();
    look.Center = FSegmentCenterColor.rgba();
    look.Inactive = FInactiveSegmentColor.rgba();
    const qreal ratio = painter.device()->devicePixelRatio();
    const bool pictures = gCellPictures && PaintsOnWholePixels(painter, ratio);
    const int margin = CellMargin(look);
    for (int i = 0; i < count; ++i) {
        const QPointF origin(left + i * (cellWidth + gap), top);
        look.Lit = FSegmentsEnabled ? SegmentsOf(cells[i].Character) : 0;
        look.PointLit = FSegmentsEnabled && cells[i].Point;
        if (!pictures) {
            painter.setTransform(CellTransform(origin, cellHeight));
            PaintCell(painter, look);
            continue;
        }
        // The cell's place in device pixels: the whole pixel and the quarter
        // within it.
        const auto place = [ratio](double Logical, int &Phase) {
            const double quarters = std::round(Logical * ratio * PhaseSteps);
            const double whole = std::floor(quarters / PhaseSteps);
            Phase = int(quarters - whole * PhaseSteps);
            return whole / ratio;
        };
        TCellKey key;
        key.Look = look;
        key.Ratio = ratio;
        const QPointF at(place(origin.x(), key.PhaseX) - margin, place(origin.y(), key.PhaseY) - margin);
        painter.drawPixmap(at, CellPicture(key));
    }
}
