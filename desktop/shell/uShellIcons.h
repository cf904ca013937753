#pragma once
// The shell's icons: the SVG images under ":/images/", painted in the colour
// the place they sit in needs.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// ":/images/<name>.svg" at size x size (device-independent pixels), every
// opaque pixel in color; a null pixmap when the image is missing.
QPixmap ShellPixmap(const QString &name, int size, const QColor &color = Qt::white);
// The same image as it is drawn (its own colours).
QPixmap ShellImage(const QString &name, int size);
QIcon ShellIcon(const QString &name, const QColor &color = Qt::white);
