#pragma once
// A picture of a gauge (frame, needle, dial, logo) loaded from an SVG or a
// bitmap resource and kept rendered at the size last asked for, so a gauge
// whose needle moves repaints without rendering its pictures again.

#include <QPixmap>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

class QPainter;
class QSvgRenderer;

class TGaugePicture
{
public:
    TGaugePicture();
    ~TGaugePicture();
    TGaugePicture(const TGaugePicture &) = delete;
    TGaugePicture &operator=(const TGaugePicture &) = delete;

    // Loads the picture (":/images/...svg" or a bitmap); an empty or
    // unreadable source gives no picture.
    void Load(const QString &Source);
    QString Source() const { return FSource; }
    bool IsNull() const;
    // The picture's own size (an SVG's view box); empty without a picture.
    QSizeF NaturalSize() const;

    // Draws the picture stretched over Target (in the painter's current
    // coordinates, which may be rotated) from the rendered copy.
    void Draw(QPainter &Painter, const QRectF &Target, qreal DevicePixelRatio) const;
    // The same, rendered at Scale device pixels per unit on each axis (the
    // painter's own scale, see DeviceScale) and copied pixel for pixel.
    void DrawUnscaled(QPainter &Painter, const QRectF &Target, const QSizeF &Scale) const;
    // As Draw, but only the part of Target the picture covers (see
    // CoveredPart): a needle that turns is resampled over its own box, not
    // over the dial's.
    void DrawCovered(QPainter &Painter, const QRectF &Target, qreal DevicePixelRatio) const;

    // The part of Target the picture covers when stretched over it: the box
    // of its pixels that are not transparent, with a pixel to spare; empty
    // without a picture.
    QRectF CoveredPart(const QRectF &Target) const;

private:
    const QPixmap &Rendered(QSize Pixels) const;
    // CoveredPart as a share of the picture's box, found once.
    QRectF CoveredShare() const;

    QString FSource;
    std::unique_ptr<QSvgRenderer> FSvg;
    QImage FBitmap;
    mutable QPixmap FRendered;
    mutable std::optional<QRectF> FCoveredShare;
};

// Device pixels per unit of the painter on each axis (a graphics view that
// scales a widget down draws it with less than 1); null when the painter
// also turns or shears.
QSizeF DeviceScale(const QPainter &Painter);

// The largest rectangle of the picture's aspect that fits into Box, centred;
// Box itself when the picture has no size.
QRectF FitPictureInto(const QSizeF &Picture, const QRectF &Box);
