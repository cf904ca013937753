/*
 * Draws a widget over a drop shadow kept as a picture. RectShadow makes that picture in a scene of
 * its own, and draw asks for it when none is kept or when the size or pixel ratio differs. Changes
 * of colour, offset, blur or source bounds drop it through Forget, so the next paint makes it
 * anew.
 */
#include "uRectShadowEffect.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPaintDevice>
#include <QPainter>

QPixmap RectShadow(const QSizeF &size, qreal ratio, const QColor &color, const QPointF &offset, qreal blurRadius,
                   QPointF *at)
{
    // Qt's own filter draws it, on a scene of its own: the shadow of an
    // opaque picture of the rectangle, with the picture cut away again.
    QPixmap rectangle((size * ratio).toSize());
    rectangle.setDevicePixelRatio(ratio);
    rectangle.fill(Qt::black);
    QGraphicsScene scene;
    QGraphicsPixmapItem *item = scene.addPixmap(rectangle);
    auto *shadow = new QGraphicsDropShadowEffect;
    shadow->setColor(color);
    shadow->setOffset(offset);
    shadow->setBlurRadius(blurRadius);
    item->setGraphicsEffect(shadow); // the item owns it
    // Rounded outward to whole units. For a 100 by 46 rectangle, offset (0, 3) and blur 10, the
    // area starts at (-10, -7) and measures 120 by 66.
    const QRectF area = shadow->boundingRectFor(item->boundingRect()).toAlignedRect();
    QPixmap picture((area.size() * ratio).toSize());
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        scene.render(&painter, QRectF(QPointF(), area.size()), area);
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        // The rectangle lies at minus the area's corner, (10, 7) in that example.
        painter.fillRect(QRectF(-area.topLeft(), size), Qt::transparent);
    }
    *at = area.topLeft();
    return picture;
}

TRectShadowEffect::TRectShadowEffect(QObject *parent) : QGraphicsDropShadowEffect(parent)
{
    connect(this, &QGraphicsDropShadowEffect::colorChanged, this, [this] { Forget(); });
    connect(this, &QGraphicsDropShadowEffect::offsetChanged, this, [this] { Forget(); });
    connect(this, &QGraphicsDropShadowEffect::blurRadiusChanged, this, [this] { Forget(); });
}

void TRectShadowEffect::sourceChanged(ChangeFlags flags)
{
    // A change of the widget's contents alone keeps the shadow, which depends on the bounds only.
    if (flags & SourceBoundingRectChanged)
        Forget();
    QGraphicsDropShadowEffect::sourceChanged(flags);
}

void TRectShadowEffect::draw(QPainter *painter)
{
    const QRectF bounds = sourceBoundingRect(Qt::LogicalCoordinates);
    if (blurRadius() <= 0 && offset().isNull()) {
        drawSource(painter);
        return;
    }
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    // Position is not compared, because FShadowAt is relative to the widget's corner.
    if (FShadow.isNull() || FShadowFor != bounds.size() || FShadow.devicePixelRatio() != ratio) {
        FShadow = RectShadow(bounds.size(), ratio, color(), offset(), blurRadius(), &FShadowAt);
        FShadowFor = bounds.size();
    }
    painter->drawPixmap(bounds.topLeft() + FShadowAt, FShadow);
    drawSource(painter);
}
