#include "uTintEffect.h"

#include <QPainter>
#include <QPixmap>

TTintEffect::TTintEffect(const QColor &Color, QObject *Parent) : QGraphicsEffect(Parent), FColor(Color)
{
}

void TTintEffect::setColor(const QColor &Color)
{
    if (Color == FColor)
        return;
    FColor = Color;
    update();
}

void TTintEffect::draw(QPainter *Painter)
{
    QPoint offset;
    QPixmap picture = sourcePixmap(Qt::DeviceCoordinates, &offset);
    if (picture.isNull())
        return;
    {
        QPainter tint(&picture);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(picture.rect(), FColor);
    }
    const QTransform world = Painter->worldTransform();
    Painter->setWorldTransform(QTransform());
    Painter->drawPixmap(offset, picture);
    Painter->setWorldTransform(world);
}
