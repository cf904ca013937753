/*
 * Turns a picture source into pixels in two stages: Load() keeps either a parsed SVG or a decoded
 * bitmap, and the drawing methods paint from a pixmap that Rendered() makes of it. Only one size
 * is kept, so drawing the same object at two sizes in turn renders it each time. The box of
 * visible pixels is probed on first need and kept as fractions, so it serves any target size.
 * Load() drops both caches; they are mutable, so const drawing calls still write to the object.
 */
#include "uGaugePicture.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

// Defined here because the header only forward-declares QSvgRenderer, and unique_ptr needs the
// complete type to delete it.
TGaugePicture::TGaugePicture() = default;
TGaugePicture::~TGaugePicture() = default;

void TGaugePicture::Load(const QString &Source)
{
    FSource = Source;
    FSvg.reset();
    FBitmap = QImage();
    FRendered = QPixmap();
    FCoveredShare.reset();
    if (Source.isEmpty())
        return;
    if (Source.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        auto svg = std::make_unique<QSvgRenderer>(Source);
        // An SVG that fails to parse leaves FSvg null, so IsNull() is true and drawing does
        // nothing; the bitmap loader is not tried.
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
    // The reference returned is to the cache itself, so its content changes at the next call for
    // another size.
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
    // A target 40 units wide at a scale of 0.5 is rendered 20 pixels wide, just what it covers on
    // the device. The floor of 1 keeps a very thin target from asking for an empty pixmap.
    const QSize pixels(std::max(1, int(std::lround(Target.width() * Scale.width()))),
                       std::max(1, int(std::lround(Target.height() * Scale.height()))));
    // Pixel for pixel: resampling would cost every frame of a needle's move.
    Painter.save();
    Painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    Painter.drawPixmap(Target, Rendered(pixels), QRectF(QPointF(0, 0), QSizeF(pixels)));
    Painter.restore();
}

void TGaugePicture::DrawCovered(QPainter &Painter, const QRectF &Target, qreal DevicePixelRatio) const
{
    if (IsNull() || Target.width() <= 0 || Target.height() <= 0)
        return;
    const QSize pixels(std::max(1, int(std::lround(Target.width() * DevicePixelRatio))),
                       std::max(1, int(std::lround(Target.height() * DevicePixelRatio))));
    const QRectF share = CoveredShare();
    if (share.isEmpty())
        return;
    // The same pixels of the same rendered copy as Draw, less the
    // transparent ones around them.
    const QRectF source(share.x() * pixels.width(), share.y() * pixels.height(), share.width() * pixels.width(),
                        share.height() * pixels.height());
    // The source is cut from the full-size rendering, so Draw() and DrawCovered() at the same size
    // share one cached pixmap.
    Painter.drawPixmap(CoveredPart(Target), Rendered(pixels), source);
}

QRectF TGaugePicture::CoveredPart(const QRectF &Target) const
{
    const QRectF share = CoveredShare();
    if (share.isEmpty())
        return {};
    // A share of (0.25, 0.5, 0.5, 0.25) in a target at (10, 20) sized 200 x 100 gives (60, 70,
    // 100, 25).
    return QRectF(Target.x() + share.x() * Target.width(), Target.y() + share.y() * Target.height(),
                  share.width() * Target.width(), share.height() * Target.height());
}

QRectF TGaugePicture::CoveredShare() const
{
    if (FCoveredShare)
        return *FCoveredShare;
    // Stored before the search, so that a picture with nothing visible is remembered as empty too
    // and not probed again until the next Load().
    FCoveredShare = QRectF();
    const QSizeF natural = NaturalSize();
    if (IsNull() || natural.isEmpty())
        return *FCoveredShare;
    // Looked for in a copy of at most this many pixels a side; a pixel of it
    // is spared on each side, which is more than one of any size shown.
    constexpr int kProbeSide = 128;
    // A 400 x 100 picture is probed at 128 x 32. A 4000 x 10 one would round to no height and gets
    // 8 rows instead; the distortion does no harm, as the result is a share of each side.
    const QSize probe = natural.scaled(QSizeF(kProbeSide, kProbeSide), Qt::KeepAspectRatio).toSize().expandedTo(QSize(8, 8));
    QImage image(probe, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (FSvg)
            FSvg->render(&painter, QRectF(QPointF(0, 0), QSizeF(probe)));
        else
            painter.drawImage(QRectF(QPointF(0, 0), QSizeF(probe)), FBitmap);
    }
    // Starts inside out, so the first visible pixel sets all four edges and right stays -1 when
    // there is none.
    int left = probe.width(), top = probe.height(), right = -1, bottom = -1;
    for (int y = 0; y < probe.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < probe.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return *FCoveredShare;
    // Visible columns 10 to 20 give a box from 8 to 23: the last pixel ends at 21, and two probe
    // pixels are added on either side. The intersection cuts the box at the picture's edges.
    const QRectF covered = QRectF(QPointF(left - 2, top - 2), QPointF(right + 3, bottom + 3)) &
                           QRectF(QPointF(0, 0), QSizeF(probe));
    FCoveredShare = QRectF(covered.x() / probe.width(), covered.y() / probe.height(), covered.width() / probe.width(),
                           covered.height() / probe.height());
    return *FCoveredShare;
}

QSizeF DeviceScale(const QPainter &Painter)
{
    const QTransform device = Painter.deviceTransform();
    // Mirrored axes are refused as well as turns and shears; the QSizeF returned then is the
    // invalid (-1, -1), for which isEmpty() is true.
    if (device.type() > QTransform::TxScale || device.m11() <= 0 || device.m22() <= 0)
        return {};
    return QSizeF(device.m11(), device.m22());
}

QRectF FitPictureInto(const QSizeF &Picture, const QRectF &Box)
{
    if (Picture.isEmpty() || Box.isEmpty())
        return Box;
    // A 200 x 100 picture in a 100 x 100 box becomes 100 x 50, with 25 left free above and below.
    const QSizeF fitted = Picture.scaled(Box.size(), Qt::KeepAspectRatio);
    QRectF result(QPointF(0, 0), fitted);
    result.moveCenter(Box.center());
    return result;
}
