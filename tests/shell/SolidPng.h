#pragma once
// A small picture of one colour as PNG bytes: the user pictures the fake
// servers hand out, told apart by their colour.

#include <QBuffer>
#include <QColor>
#include <QImage>

inline QByteArray SolidPng(const QColor &colour)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}
