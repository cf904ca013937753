#include "uSegmentGauge.h"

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

const TSegmentGauge::TSegmentShapes &TSegmentGauge::ShapesFor(double CellWidth, double CellHeight) const
{
    if (FShapes.CellWidth == CellWidth && FShapes.CellHeight == CellHeight)
        return FShapes;
    // The seven segments of one cell and the outlines of their halos, as a
    // round-jointed pen half a segment wide draws them; made again only when
    // the cell's size changes.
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
    FShapes.CellWidth = CellWidth;
    FShapes.CellHeight = CellHeight;
    for (int segment = 0; segment < 7; ++segment) {
        FShapes.Segments[segment] = segments[segment];
        QPainterPath outline;
        outline.addPolygon(segments[segment]);
        outline.closeSubpath();
        FShapes.Halos[segment] = stroker.createStroke(outline);
    }
    return FShapes;
}

void TSegmentGauge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF plate = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (FPlateVisible) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(FBackgroundColor);
        painter.drawRoundedRect(plate, 3, 3);
    }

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

    const double t = std::max(1.5, cellWidth * 0.2); // segment thickness
    const double y1 = cellHeight - t / 2;
    const TSegmentShapes &shapes = ShapesFor(cellWidth, cellHeight);
    const QPolygonF *segments = shapes.Segments;
    QColor halo = FSegmentColor;
    halo.setAlpha(60);

    const bool gradient = FSegmentCenterColor != FSegmentColor;
    for (int i = 0; i < count; ++i) {
        const double cellLeft = left + i * (cellWidth + gap);
        // Lean the digit: the top moves right by Slant of the height.
        painter.setTransform(QTransform(1, 0, -Slant, 1, cellLeft + Slant * cellHeight, top));
        const quint8 lit = FSegmentsEnabled ? SegmentsOf(cells[i].Character) : 0;
        for (int segment = 0; segment < 7; ++segment) {
            const bool on = lit & (1 << segment);
            if (on && gradient) {
                const QRectF box = segments[segment].boundingRect();
                const bool horizontal = box.width() > box.height();
                QLinearGradient fill(box.topLeft(), horizontal ? box.bottomLeft() : box.topRight());
                fill.setColorAt(0, FSegmentColor);
                fill.setColorAt(0.5, FSegmentCenterColor);
                fill.setColorAt(1, FSegmentColor);
                painter.setBrush(fill);
            } else {
                painter.setBrush(on ? FSegmentColor : FInactiveSegmentColor);
            }
            painter.setPen(Qt::NoPen);
            painter.drawPolygon(segments[segment]);
            // A faint halo around lit segments, as on a real display.
            if (on)
                painter.fillPath(shapes.Halos[segment], halo);
        }
        if (FFormat.DecimalPointVisible && FFormat.PrecisionDigits > 0) {
            const bool on = FSegmentsEnabled && cells[i].Point;
            painter.setPen(Qt::NoPen);
            painter.setBrush(on ? FSegmentColor : FInactiveSegmentColor);
            const double r = t * 0.55;
            painter.drawEllipse(QPointF(cellWidth + gap / 2, y1), r, r);
        }
    }
}
