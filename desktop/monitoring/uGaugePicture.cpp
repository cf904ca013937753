#include "uGaugePicture.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

TGaugePicture::TGaugePicture() = default;
TGaugePicture::~TGaugePicture() = default;

void TGaugePicture::Load(const QString &Source)
{
    FSource = Source;
    FSvg.reset();
    FBitmap = QImage();
    FRendered = QPixmap();
    if (Source.isEmpty())
        return;
    if (Source.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        auto svg = std::make_unique<QSvgRenderer>(Source);
        if (svg->isValid())
            FSvg = std::move(svg);
        return;
    }
    FBitmap.load(Source);
}

bool TGaugePicture::IsNull() const
{
    return !FSvg && FBitmap.isNull();
}

QSizeF TGaugePicture::NaturalSize() const
{
    if (FSvg)
        return FSvg->viewBoxF().size();
    return FBitmap.size();
}

const QPixmap &TGaugePicture::Rendered(QSize Pixels) const
{
    if (FRendered.size() == Pixels)
        return FRendered;
    if (FSvg) {
        QImage image(Pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        FSvg->render(&painter, QRectF(QPointF(0, 0), QSizeF(Pixels)));
        painter.end();
        FRendered = QPixmap::fromImage(std::move(image));
    } else {
        FRendered = QPixmap::fromImage(
            FBitmap.scaled(Pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    return FRendered;
}

void TGaugePicture::Draw(QPainter &Painter, const QRectF &Target, qreal DevicePixelRatio) const
{
    if (IsNull() || Target.width() <= 0 || Target.height() <= 0)
        return;
    // Rendered at the size the target covers on the device, so a rotated
    // needle is scaled by the painter only for its turn.
    const QSize pixels(std::max(1, int(std::lround(Target.width() * DevicePixelRatio))),
                       std::max(1, int(std::lround(Target.height() * DevicePixelRatio))));
    Painter.drawPixmap(Target, Rendered(pixels), QRectF(QPointF(0, 0), QSizeF(pixels)));
}

void TGaugePicture::DrawUnscaled(QPainter &Painter, const QRectF &Target, const QSizeF &Scale) const
{
    if (IsNull() || Target.width() <= 0 || Target.height() <= 0)
        return;
    const QSize pixels(std::max(1, int(std::lround(Target.width() * Scale.width()))),
                       std::max(1, int(std::lround(Target.height() * Scale.height()))));
    // Pixel for pixel: resampling would cost every frame of a needle's move.
    Painter.save();
    Painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    Painter.drawPixmap(Target, Rendered(pixels), QRectF(QPointF(0, 0), QSizeF(pixels)));
    Painter.restore();
}

QSizeF DeviceScale(const QPainter &Painter)
{
    const QTransform device = Painter.deviceTransform();
    if (device.type() > QTransform::TxScale || device.m11() <= 0 || device.m22() <= 0)
        return {};
    return QSizeF(device.m11(), device.m22());
}

QRectF FitPictureInto(const QSizeF &Picture, const QRectF &Box)
{
    if (Picture.isEmpty() || Box.isEmpty())
        return Box;
    const QSizeF fitted = Picture.scaled(Box.size(), Qt::KeepAspectRatio);
    QRectF result(QPointF(0, 0), fitted);
    result.moveCenter(Box.center());
    return result;
}
