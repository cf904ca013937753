/*
 * Renders the shell's SVG resources into pixmaps and icons, either in one colour or in their own.
 * A missing or unreadable image, or a size of zero or less, gives a null pixmap.
 */
#include "uShellIcons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

namespace {

QPixmap Render(const QString &name, int size, const QColor *color)
{
    QSvgRenderer renderer(QStringLiteral(":/images/%1.svg").arg(name));
    if (!renderer.isValid() || size <= 0)
        return {};
    // Drawn at twice the size, so that it stays sharp on dense screens.
    const qreal ratio = 2.0;
    QPixmap pixmap(qRound(size * ratio), qRound(size * ratio));
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    if (color) {
        // SourceIn keeps the drawing's alpha and replaces its colour, so smoothed edges stay
        // smooth.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixmap.rect(), *color);
    }
    painter.end();
    // Set after drawing, which therefore works in raw pixels: size 24 draws 48 by 48 pixels, shown
    // as 24 by 24.
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

} // namespace

QPixmap ShellPixmap(const QString &name, int size, const QColor &color)
{
    return Render(name, size, &color);
}

QPixmap ShellImage(const QString &name, int size)
{
    return Render(name, size, nullptr);
}

QIcon ShellIcon(const QString &name, const QColor &color)
{
    QIcon icon;
    icon.addPixmap(ShellPixmap(name, 24, color));
    return icon;
}
