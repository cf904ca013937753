#include "uShapes.h"

#include "uGaugePicture.h"
#include "uStandWidgets.h"

#include <QApplication>
#include <QCache>
#include <QChildEvent>
#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// True while the shape's layout draws it (dimmed) in its stead.
bool DrawnByDimmedLayout(const QWidget *Shape)
{
    const auto *layout = qobject_cast<const TClientLayout *>(Shape->parentWidget());
    return layout && layout->Opacity() < 1.0;
}

// One renderer per picture for every image that shows it: a genset card
// has two dozen images and a list hundreds of cards. The renderers live as
// long as the application.
QSvgRenderer *SharedSvgRenderer(const QString &ResourcePath)
{
    static QHash<QString, QPointer<QSvgRenderer>> renderers;
    QPointer<QSvgRenderer> &renderer = renderers[ResourcePath];
    if (!renderer)
        renderer = new QSvgRenderer(ResourcePath, QCoreApplication::instance());
    return renderer;
}

// Pictures of shapes rendered for one look and size, shared by every widget
// that shows the same: the cards of a list show the same few pictures and
// lamps over and over. Bounded by their size in KiB.
QImage SharedPicture(const QString &Key, const std::function<QImage()> &Render)
{
    static QCache<QString, QImage> pictures(8 * 1024);
    if (const QImage *found = pictures.object(Key))
        return *found;
    const QImage picture = Render();
    pictures.insert(Key, new QImage(picture), std::max<qsizetype>(1, picture.sizeInBytes() / 1024));
    return picture;
}

// Draws Picture over Target pixel for pixel, its corner on the device's
// pixel grid, for a painter of Device pixels per unit (DeviceScale, not
// empty). A picture drawn resampled costs about as much as drawing the
// shape itself, and the raster engine hands a resampled fill of more than a
// few dozen rows to its worker threads, whose waking costs more again.
void DrawPixelForPixel(QPainter &Painter, const QRectF &Target, const QImage &Picture, const QSizeF &Device)
{
    const QTransform device = Painter.deviceTransform();
    const QPointF corner = device.map(Target.topLeft());
    const QPointF at = device.inverted().map(QPointF(std::round(corner.x()), std::round(corner.y())));
    Painter.save();
    Painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    Painter.drawImage(QRectF(at, QSizeF(Picture.width() / Device.width(), Picture.height() / Device.height())), Picture);
    Painter.restore();
}

QString ColourKey(const std::optional<QColor> &Color)
{
    return Color ? QString::number(Color->rgba(), 16) : QStringLiteral("-");
}

// A rounded fill's picture: the shape within its whole pixels, the
// radius and the colour.
struct TRoundedFillKey
{
    double X, Y, Width, Height;
    int Columns, Rows;
    double Radius;
    QRgba64 Fill;
    bool operator==(const TRoundedFillKey &) const = default;
};

size_t qHash(const TRoundedFillKey &Key, size_t Seed = 0)
{
    return qHashMulti(Seed, Key.X, Key.Y, Key.Width, Key.Height, Key.Columns, Key.Rows, Key.Radius,
                      quint64(Key.Fill));
}

} // namespace

bool PaintsPixelForPixel(const QPainter &Painter)
{
    const QTransform device = Painter.deviceTransform();
    return device.type() <= QTransform::TxTranslate && device.dx() == std::floor(device.dx()) &&
           device.dy() == std::floor(device.dy()) && Painter.opacity() >= 1.0 &&
           Painter.compositionMode() == QPainter::CompositionMode_SourceOver;
}

void FillRoundedRect(QPainter &Painter, const QRectF &Shape, double Radius, const QColor &Fill)
{
    const auto draw = [&](QPainter &On, const QRectF &Area) {
        On.save();
        On.setRenderHint(QPainter::Antialiasing);
        On.setPen(Qt::NoPen);
        On.setBrush(Fill);
        On.drawRoundedRect(Area, Radius, Radius);
        On.restore();
    };
    // A fill of a colour over what lies below gives each pixel the colour
    // times its coverage over the rest; so does a copy of the fill drawn
    // alone on nothing, as long as it lands on the same whole pixels.
    // Qt lays a corner of radius 1 on the pixels by where it lies: that one
    // is traced in place.
    const QRect pixels = Shape.toAlignedRect();
    if (!PaintsPixelForPixel(Painter) || pixels.isEmpty() || !Fill.isValid() || Radius == 1.0) {
        draw(Painter, Shape);
        return;
    }
    const QRectF within = Shape.translated(-pixels.topLeft());
    const TRoundedFillKey key {within.x(), within.y(), within.width(), within.height(), pixels.width(),
                               pixels.height(), Radius, Fill.rgba64()};
    static QCache<TRoundedFillKey, QImage> pictures(2 * 1024);
    const QImage *picture = pictures.object(key);
    if (!picture) {
        auto *image = new QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        image->fill(Qt::transparent);
        QPainter on(image);
        draw(on, within);
        on.end();
        const qsizetype cost = std::max<qsizetype>(1, image->sizeInBytes() / 1024);
        if (!pictures.insert(key, image, cost)) { // larger than the whole cache
            draw(Painter, Shape);
            return;
        }
        picture = pictures.object(key);
    }
    Painter.drawImage(pixels.topLeft(), *picture);
}

namespace {

// The opacity of a widget dimmed without a graphics effect.
const char *const kOwnOpacity = "shapeOwnOpacity";
// A dimmed label's own text colour.
const char *const kUndimmedText = "shapeUndimmedText";

// Dims a label through its text colour. False when a style sheet would
// override the colour: the label then takes the effect.
bool DimLabel(QLabel *Label, double Opacity)
{
    if (IsUnderStyleSheet(Label))
        return false;
    QVariant undimmed = Label->property(kUndimmedText);
    if (!undimmed.isValid()) {
        undimmed = Label->palette().color(QPalette::WindowText);
        Label->setProperty(kUndimmedText, undimmed);
    }
    QColor color = undimmed.value<QColor>();
    color.setAlphaF(color.alphaF() * Opacity);
    QPalette palette = Label->palette();
    palette.setColor(QPalette::WindowText, color);
    Label->setPalette(palette);
    Label->setProperty(kOwnOpacity, Opacity);
    return true;
}

// The veil of a widget that dims on a plain backdrop (DimsOnBackdrop), in
// the backdrop's colour that the widget names.
class TDimVeil : public TFadeCover
{
public:
    explicit TDimVeil(QWidget *Dimmed) : TFadeCover(Dimmed, QStringLiteral("dimVeil")) {}

protected:
    QColor SheetColour() const override { return parentWidget()->property(DimsOnBackdrop).value<QColor>(); }
};

bool DimUnderVeil(QWidget *Widget, double Opacity)
{
    if (!Widget->property(DimsOnBackdrop).value<QColor>().isValid())
        return false;
    // The veil has no meta-object of its own: found by name and type.
    TDimVeil *veil = nullptr;
    for (QObject *child : Widget->children())
        if (child->objectName() == QLatin1String("dimVeil") && (veil = dynamic_cast<TDimVeil *>(child)))
            break;
    if (!veil) {
        if (Opacity >= 1.0)
            return true;
        veil = new TDimVeil(Widget);
    }
    Widget->setProperty(kOwnOpacity, Opacity);
    veil->SetOpacity(Opacity);
    return true;
}

} // namespace

bool IsUnderStyleSheet(const QWidget *Widget)
{
    if (qApp && !qApp->styleSheet().isEmpty())
        return true;
    for (const QWidget *w = Widget; w; w = w->parentWidget())
        if (!w->styleSheet().isEmpty())
            return true;
    return false;
}

double WidgetOpacity(const QWidget *Widget)
{
    if (const auto *layout = qobject_cast<const TClientLayout *>(Widget); layout && layout->Opacity() < 1.0)
        return layout->Opacity();
    if (const QVariant own = Widget->property(kOwnOpacity); own.isValid() && !Widget->graphicsEffect())
        return own.toDouble();
    const auto *effect = qobject_cast<const QGraphicsOpacityEffect *>(Widget->graphicsEffect());
    return effect && effect->isEnabled() ? effect->opacity() : 1.0;
}

void SetWidgetOpacity(QWidget *Widget, double Opacity)
{
    if (auto *layout = qobject_cast<TClientLayout *>(Widget); layout && !Widget->graphicsEffect() &&
                                                              (layout->CanPaintDimmed() || Opacity >= 1.0)) {
        layout->setOpacity(Opacity);
        return;
    }
    // An opacity effect renders its widget off screen on every paint, and
    // that first settles the geometry of every widget in the window: with
    // hundreds of cards in a list, labels and widgets that draw themselves
    // dimmed (PaintsOwnOpacity) take it without one.
    if (!Widget->graphicsEffect()) {
        if (auto *label = qobject_cast<QLabel *>(Widget); label && DimLabel(label, Opacity))
            return;
        if (DimUnderVeil(Widget, Opacity))
            return;
        if (Widget->property(PaintsOwnOpacity).toBool()) {
            Widget->setProperty(kOwnOpacity, Opacity);
            Widget->update();
            return;
        }
    }
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(Widget->graphicsEffect());
    if (!effect) {
        if (Opacity >= 1.0)
            return;
        effect = new QGraphicsOpacityEffect(Widget);
        Widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(Opacity);
    // An opaque widget is drawn without the effect's off-screen pass.
    effect->setEnabled(Opacity < 1.0);
}

void SetLabelLook(QLabel *Label, const QColor &Color, int PixelSize, bool Bold)
{
    QPalette palette = Label->palette();
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text})
        palette.setColor(role, Color);
    Label->setPalette(palette);
    if (PixelSize > 0 || Bold) {
        QFont font = Label->font();
        if (PixelSize > 0)
            font.setPixelSize(PixelSize);
        font.setBold(Bold);
        Label->setFont(font);
    }
}

bool TPlainLabel::PaintsAsOneLine() const
{
    const QString shown = text();
    if (shown.isEmpty() || textFormat() == Qt::RichText || (textFormat() == Qt::AutoText && Qt::mightBeRichText(shown)) ||
        wordWrap() || frameShape() != QFrame::NoFrame || margin() != 0 || indent() > 0 || hasSelectedText() ||
        !pixmap().isNull() || shown.isRightToLeft() || font().underline() || font().strikeOut() || font().overline())
        return false;
    for (const QChar c : shown)
        if (c == QLatin1Char('&') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QChar(0x9c) ||
            c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    const Qt::Alignment aligned = QStyle::visualAlignment(layoutDirection(), alignment());
    return !(aligned & Qt::AlignRight) && !testAttribute(Qt::WA_StyleSheet) &&
           style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0 &&
           !style()->inherits("QStyleSheetStyle");
}

void TPlainLabel::paintEvent(QPaintEvent *Event)
{
    if (!PaintsAsOneLine()) {
        QLabel::paintEvent(Event);
        return;
    }
    QPainter painter(this);
    // As QLabel hands its text to the style, and the style to QPainter's
    // text layout: one line, as wide as it gets, placed by the alignment.
    if (!FLaidOut || FLaidText != text() || FLaidFont != font() || FLaidDirection != painter.layoutDirection()) {
        FLaidText = text();
        FLaidFont = font();
        FLaidDirection = painter.layoutDirection();
        FLayout.setText(FLaidText);
        FLayout.setFont(FLaidFont);
        QTextOption option;
        option.setTextDirection(FLaidDirection);
        option.setAlignment(Qt::AlignLeft);
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        FLayout.setTextOption(option);
        FLayout.setCacheEnabled(true);
        FLayout.beginLayout();
        QTextLine line = FLayout.createLine();
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
        FLayout.endLayout();
        FLineHeight = line.ascent() + line.descent();
        FNaturalWidth = line.naturalTextWidth();
        FAdvance = line.horizontalAdvance();
        FLaidOut = true;
    }
    QStyleOption option;
    option.initFrom(this);
    const QRect area = contentsRect();
    const Qt::Alignment aligned = QStyle::visualAlignment(layoutDirection(), alignment());
    double top = 0;
    if (aligned & Qt::AlignBottom)
        top = area.height() - FLineHeight;
    else if (aligned & Qt::AlignVCenter)
        top = (area.height() - FLineHeight) / 2;
    const double boxLeft = aligned & Qt::AlignHCenter ? (area.width() - FNaturalWidth) / 2 : 0;
    const double left = aligned & Qt::AlignHCenter ? (area.width() - FAdvance) / 2 : 0;
    painter.setPen(QPen(option.palette.brush(foregroundRole()), painter.pen().widthF()));
    // Clipped to the label's box only where the text's box goes past it.
    const bool clip = !QRectF(area).contains(QRectF(area.x() + boxLeft, area.y() + top, FNaturalWidth, FLineHeight));
    if (clip)
        painter.setClipRect(area, Qt::IntersectClip);
    FLayout.lineAt(0).draw(&painter, QPointF(area.x() + left, area.y() + top));
}

TShapeRectangle::TShapeRectangle(QWidget *Parent) : QWidget(Parent)
{
}

void TShapeRectangle::setFill(const QColor &Fill)
{
    if (FFill == Fill)
        return;
    FFill = Fill;
    update();
}

void TShapeRectangle::setHoverFill(const QColor &Fill)
{
    if (FHoverFill == Fill)
        return;
    FHoverFill = Fill;
    update();
}

void TShapeRectangle::setCornerRadius(double Radius)
{
    if (FCornerRadius == Radius)
        return;
    FCornerRadius = Radius;
    update();
}

void TShapeRectangle::paintEvent(QPaintEvent *)
{
    if (DrawnByDimmedLayout(this))
        return;
    QPainter painter(this);
    PaintTo(painter);
}

void TShapeRectangle::PaintTo(QPainter &painter) const
{
    FillRoundedRect(painter, QRectF(rect()), FCornerRadius,
                    FIsMouseOver && FHoverFill.isValid() && isEnabled() ? FHoverFill : FFill);
}

void TShapeRectangle::mousePressEvent(QMouseEvent *Event)
{
    if (Event->button() != Qt::LeftButton) {
        Event->ignore();
        return;
    }
    FPressed = true;
    emit MouseDown();
}

void TShapeRectangle::mouseReleaseEvent(QMouseEvent *Event)
{
    if (Event->button() != Qt::LeftButton) {
        Event->ignore();
        return;
    }
    const bool inside = rect().contains(Event->position().toPoint());
    const bool wasPressed = FPressed;
    FPressed = false;
    if (wasPressed && inside)
        emit Click();
}

void TShapeRectangle::enterEvent(QEnterEvent *)
{
    FIsMouseOver = true;
    update();
}

void TShapeRectangle::leaveEvent(QEvent *)
{
    FIsMouseOver = false;
    update();
    emit MouseLeave();
}

TShapeCircle::TShapeCircle(QWidget *Parent) : QWidget(Parent)
{
}

void TShapeCircle::setFill(const QColor &Fill)
{
    if (FFill == Fill)
        return;
    FFill = Fill;
    update();
}

void TShapeCircle::setSoftEdge(double Width)
{
    if (FSoftEdge == std::max(0.0, Width))
        return;
    FSoftEdge = std::max(0.0, Width);
    update();
}

void TShapeCircle::paintEvent(QPaintEvent *)
{
    if (!FFill.isValid() || FFill.alpha() == 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    const QRectF circle((width() - side) / 2, (height() - side) / 2, side, side);
    const QSizeF device = DeviceScale(painter);
    if (device.isEmpty() || side <= 0) {
        PaintLamp(painter, circle);
        return;
    }
    // A lamp of one colour and size looks the same on every card: drawn
    // once, then copied.
    const QSize pixels(std::max(1, int(std::lround(side * device.width()))),
                       std::max(1, int(std::lround(side * device.height()))));
    const QString key = QStringLiteral("lamp|%1|%2|%3|%4x%5")
                            .arg(ColourKey(FFill))
                            .arg(FSoftEdge)
                            .arg(side)
                            .arg(pixels.width())
                            .arg(pixels.height());
    const QImage picture = SharedPicture(key, [&] {
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter inner(&image);
        inner.setRenderHint(QPainter::Antialiasing);
        inner.scale(pixels.width() / side, pixels.height() / side);
        PaintLamp(inner, QRectF(0, 0, side, side));
        return image;
    });
    DrawPixelForPixel(painter, circle, picture, device);
}

void TShapeCircle::PaintLamp(QPainter &painter, const QRectF &circle) const
{
    const double side = circle.width();
    // A little light towards the top left gives the round look of a lamp.
    QRadialGradient shade(circle.center() - QPointF(side / 5, side / 5), side * 0.75);
    shade.setColorAt(0, FFill.lighter(135));
    shade.setColorAt(1, FFill);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    if (FSoftEdge <= 0 || side <= 2 * FSoftEdge) {
        painter.drawEllipse(circle);
        return;
    }
    // The disc inside the soft edge, then a ring that fades to nothing.
    const double radius = side / 2;
    painter.drawEllipse(circle.center(), radius - FSoftEdge, radius - FSoftEdge);
    QRadialGradient edge(circle.center(), radius);
    QColor clear = FFill;
    clear.setAlpha(0);
    edge.setColorAt((radius - FSoftEdge) / radius, FFill);
    edge.setColorAt(1, clear);
    QPainterPath ring;
    ring.addEllipse(circle);
    ring.addEllipse(circle.center(), radius - FSoftEdge, radius - FSoftEdge);
    painter.fillPath(ring, edge);
}

TShapeImage::TShapeImage(QWidget *Parent) : QWidget(Parent)
{
}

TShapeImage::~TShapeImage()
{
    delete FPixmap;
}

void TShapeImage::setSource(const QString &ResourcePath)
{
    // Cards hand the same picture again with every reply; loading an SVG
    // afresh each time is wasted work.
    if (ResourcePath == FSource && (FSvg || FPixmap || ResourcePath.isEmpty()))
        return;
    FSource = ResourcePath;
    FEffectsPicture = {};
    FSvg = nullptr;
    delete FPixmap;
    FPixmap = nullptr;
    if (ResourcePath.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive))
        FSvg = SharedSvgRenderer(ResourcePath);
    else if (!ResourcePath.isEmpty())
        FPixmap = new QPixmap(ResourcePath);
    update();
}

void TShapeImage::setPadding(double Fraction)
{
    if (FPadding == Fraction)
        return;
    FPadding = Fraction;
    update();
}

bool TShapeImage::HitTest() const
{
    return !testAttribute(Qt::WA_TransparentForMouseEvents);
}

void TShapeImage::setHitTest(bool HitTest)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, !HitTest);
}

void TShapeImage::paintEvent(QPaintEvent *)
{
    if (DrawnByDimmedLayout(this))
        return;
    QPainter painter(this);
    PaintTo(painter);
}

void TShapeImage::PaintTo(QPainter &painter) const
{
    QSizeF natural;
    if (FSvg && FSvg->isValid())
        natural = FSvg->defaultSize();
    else if (FPixmap && !FPixmap->isNull())
        natural = FPixmap->size();
    if (natural.isEmpty())
        return;
    const double pad = std::min(width(), height()) * FPadding;
    const QRectF box = QRectF(rect()).adjusted(pad, pad, -pad, -pad);
    const QSizeF size = natural.scaled(box.size(), Qt::KeepAspectRatio);
    const QRectF target(box.center() - QPointF(size.width() / 2, size.height() / 2), size);

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // An SVG is drawn from a picture rendered once as well: rendering it,
    // its texts shaped and all, on every paint cost most of a card's paint.
    if (FTint || FGlow || FSvg)
        PaintWithEffects(painter, target);
    else
        PaintPicture(painter, target);
}

void TShapeImage::PaintPicture(QPainter &Painter, const QRectF &Target) const
{
    if (FSvg)
        FSvg->render(&Painter, Target);
    else
        Painter.drawPixmap(Target, *FPixmap, FPixmap->rect());
}

namespace {

QImage Tinted(QImage Picture, const QColor &Color)
{
    QPainter tint(&Picture);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(QRectF(QPointF(0, 0), Picture.deviceIndependentSize()), Color);
    return Picture;
}

} // namespace

void TShapeImage::PaintWithEffects(QPainter &Painter, const QRectF &Target) const
{
    // The picture in an image of its own, at the resolution it is shown at:
    // copied pixel for pixel where the painter only scales, else drawn
    // from a copy at least as fine as the device.
    const QSizeF device = DeviceScale(Painter);
    QSizeF scale = device;
    if (device.isEmpty()) {
        const QTransform &world = Painter.worldTransform();
        const qreal finest = std::max<qreal>(1.0, std::max(std::abs(world.m11()), std::abs(world.m22()))) *
                             (Painter.device() ? Painter.device()->devicePixelRatio() : 1.0);
        scale = QSizeF(finest, finest);
    }
    const TEffectsPicture &effects = EffectsPicture(Target.size(), scale);
    if (!effects.Halo.isNull()) {
        Painter.save();
        Painter.setOpacity(0.85);
        Painter.drawImage(Target.adjusted(-FGlowRadius, -FGlowRadius, FGlowRadius, FGlowRadius), effects.Halo);
        Painter.restore();
    }
    if (device.isEmpty())
        Painter.drawImage(Target, effects.Picture);
    else
        DrawPixelForPixel(Painter, Target, effects.Picture, device);
}

const TShapeImage::TEffectsPicture &TShapeImage::EffectsPicture(const QSizeF &Size, const QSizeF &Scale) const
{
    // Kept until the picture, its size or an effect changes: a spinning
    // symbol over the genset repaints the picture under it on every frame,
    // and the picture, its tint and its halo are the same every time.
    TEffectsPicture &cached = FEffectsPicture;
    if (!cached.Picture.isNull() && cached.Size == Size && cached.Scale == Scale)
        return cached;
    // And shared by every image that shows the same picture alike.
    const QSize pixels(std::max(1, int(std::lround(Size.width() * Scale.width()))),
                       std::max(1, int(std::lround(Size.height() * Scale.height()))));
    // The picture as drawn, one for every tint and halo of it.
    const QString key = QStringLiteral("image|%1|%2x%3|%4x%5")
                            .arg(FSource)
                            .arg(Size.width())
                            .arg(Size.height())
                            .arg(pixels.width())
                            .arg(pixels.height());
    const QImage drawn = SharedPicture(key, [&] {
        QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter inner(&picture);
        inner.setRenderHint(QPainter::Antialiasing);
        inner.setRenderHint(QPainter::SmoothPixmapTransform);
        inner.scale(pixels.width() / Size.width(), pixels.height() / Size.height());
        PaintPicture(inner, QRectF(QPointF(0, 0), Size));
        return picture;
    });
    cached.Picture =
        FTint ? SharedPicture(key + QStringLiteral("|tint|") + ColourKey(FTint), [&] { return Tinted(drawn, *FTint); })
              : drawn;
    cached.Halo = QImage();
    if (FGlow && FGlowRadius > 0) {
        // A halo: the picture in the glow's colour, blurred by shrinking it
        // and drawing it back larger.
        cached.Halo = SharedPicture(key + QStringLiteral("|halo|") + ColourKey(FGlow), [&] {
            const QImage halo = Tinted(drawn, *FGlow);
            return halo.scaled((halo.size() / 4).expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio,
                               Qt::SmoothTransformation);
        });
    }
    cached.Size = Size;
    cached.Scale = Scale;
    return cached;
}

void TShapeImage::setTint(const std::optional<QColor> &Color)
{
    if (Color == FTint)
        return;
    FTint = Color;
    FEffectsPicture = {};
    update();
}

void TShapeImage::setGlow(const std::optional<QColor> &Color, double Radius)
{
    if (Color == FGlow && Radius == FGlowRadius)
        return;
    FGlow = Color;
    FGlowRadius = Radius;
    FEffectsPicture = {};
    update();
}

TClientLayout::TClientLayout(QWidget *Parent) : QWidget(Parent)
{
}

bool TClientLayout::CanPaintDimmed() const
{
    for (QObject *child : children()) {
        if (auto *widget = qobject_cast<QWidget *>(child);
            widget && !qobject_cast<TShapeRectangle *>(widget) && !qobject_cast<TShapeImage *>(widget))
            return false;
    }
    return true;
}

void TClientLayout::setOpacity(double Opacity)
{
    Opacity = std::clamp(Opacity, 0.0, 1.0);
    if (Opacity == FOpacity)
        return;
    FOpacity = Opacity;
    update();
}

void TClientLayout::paintEvent(QPaintEvent *)
{
    if (FOpacity >= 1.0 || FOpacity <= 0.0)
        return;
    // The children, in their stacking order, into one picture first: a
    // dimmed image over a dimmed rectangle would let the rectangle show
    // through it.
    const qreal ratio = devicePixelRatioF();
    QPixmap picture(size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        for (QObject *child : children()) {
            auto *widget = qobject_cast<QWidget *>(child);
            if (!widget || widget->isHidden())
                continue;
            painter.save();
            painter.translate(widget->pos());
            if (auto *rectangle = qobject_cast<TShapeRectangle *>(widget))
                rectangle->PaintTo(painter);
            else if (auto *image = qobject_cast<TShapeImage *>(widget))
                image->PaintTo(painter);
            painter.restore();
        }
    }
    QPainter painter(this);
    painter.setOpacity(FOpacity);
    painter.drawPixmap(0, 0, picture);
}

void TClientLayout::resizeEvent(QResizeEvent *)
{
    FillChildren();
}

void TClientLayout::childEvent(QChildEvent *Event)
{
    QWidget::childEvent(Event);
    if (Event->added() || Event->polished())
        FillChildren();
}

void TClientLayout::FillChildren()
{
    for (QObject *child : children()) {
        if (auto *widget = qobject_cast<QWidget *>(child); widget && !widget->isWindow())
            widget->setGeometry(rect());
    }
}
