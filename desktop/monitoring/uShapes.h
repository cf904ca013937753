#pragma once
// Small painted shapes the genset widgets are made of: a rectangle that can
// be clicked and tints under the pointer, a circle, an image that scales to
// its box, and a layout whose children all fill it.

#include "uDirectPaint.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

#include <QLabel>
#include <QTextLayout>

class QGraphicsOpacityEffect;
class QPainter;
class QSvgRenderer;

// Opacity of a whole widget with its children (1 = opaque). A widget holds
// one graphics effect, so widgets that need another effect are wrapped.
double WidgetOpacity(const QWidget *Widget);
void SetWidgetOpacity(QWidget *Widget, double Opacity);
// The property (true) of a widget that paints itself at WidgetOpacity(this)
// and so needs no opacity effect.
inline constexpr char PaintsOwnOpacity[] = "paintsOwnOpacity";
// The property (a colour) of a widget that lies on a plain backdrop of that
// colour: it dims under a veil of it, as opaque as the widget is to be
// transparent, which looks the same as an opacity effect without the
// effect's off-screen pass on every paint.
inline constexpr char DimsOnBackdrop[] = "dimsOnBackdrop";
// Whether a style sheet applies above the widget (its own, a parent's or the
// application's).
bool IsUnderStyleSheet(const QWidget *Widget);
// Gives a label its text colour (and, when PixelSize > 0, its font size and
// weight) through palette and font, not a style sheet: hundreds of cards
// carry such labels, and a style sheet costs every widget under it
// kilobytes and its polish time.
void SetLabelLook(QLabel *Label, const QColor &Color, int PixelSize = 0, bool Bold = false);

// Fills an antialiased rounded rectangle without outline, as
// QPainter::drawRoundedRect would, pixel for pixel. Where the painter only
// moves by whole device pixels at full opacity (a list's cards), the shape
// is copied from a picture shared by every shape of its size, place within
// its pixels, radius and colour: tracing a small rounded outline costs ten
// times the copy, and a card shows dozens of them.
void FillRoundedRect(QPainter &Painter, const QRectF &Shape, double Radius, const QColor &Fill);
// Whether the painter draws whole device pixels one to one: no scale or
// turn, a whole-pixel offset, full opacity, plain source-over. What is
// drawn there from a picture of a single antialiased fill equals drawing
// the fill itself.
bool PaintsPixelForPixel(const QPainter &Painter);

// A label of one line of plain text that keeps its text laid out: a card
// shows a score of captions, and a paint of a QLabel lays its text out and
// shapes it afresh every time. It draws the same pixels as QLabel under the
// application's Fusion style; other labels (rich text, wrapped, framed, a
// shortcut, a style sheet, right-aligned or right-to-left) paint as QLabel.
class TPlainLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    bool PaintsAsOneLine() const;

    QTextLayout FLayout;
    QString FLaidText;
    QFont FLaidFont;
    Qt::LayoutDirection FLaidDirection = Qt::LeftToRight;
    bool FLaidOut = false;
    double FLineHeight = 0;
    double FNaturalWidth = 0;
    double FAdvance = 0;
};

class TShapeRectangle : public QWidget
{
    Q_OBJECT

public:
    explicit TShapeRectangle(QWidget *Parent = nullptr);

    QColor Fill() const { return FFill; }
    void setFill(const QColor &Fill);
    // Fill while the pointer is over the rectangle; invalid for none.
    QColor HoverFill() const { return FHoverFill; }
    void setHoverFill(const QColor &Fill);
    double CornerRadius() const { return FCornerRadius; }
    void setCornerRadius(double Radius);
    // A free number for the owner (the double button keeps its commands here).
    int Tag() const { return FTag; }
    void setTag(int Tag) { FTag = Tag; }
    bool IsMouseOver() const { return FIsMouseOver; }
    // Draws the shape as its paint event does, on any painter.
    void PaintTo(QPainter &Painter) const;

signals:
    // Pressed and released inside with the left button.
    void Click();
    void MouseDown();
    void MouseLeave();

protected:
    void paintEvent(QPaintEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void enterEvent(QEnterEvent *Event) override;
    void leaveEvent(QEvent *Event) override;

private:
    QColor FFill = Qt::white;
    QColor FHoverFill;
    double FCornerRadius = 0;
    int FTag = 0;
    bool FIsMouseOver = false;
    bool FPressed = false;
};

// A circle as large as the smaller side of its box, centred.
class TShapeCircle : public QWidget
{
    Q_OBJECT

public:
    explicit TShapeCircle(QWidget *Parent = nullptr);

    // Invalid or transparent for no fill.
    QColor Fill() const { return FFill; }
    void setFill(const QColor &Fill);
    // Width of a soft edge that fades the disc out, like a slight blur;
    // painted, since a blur effect re-renders the widget off screen on every
    // paint, and a window full of cards repaints their lamps all the time.
    double SoftEdge() const { return FSoftEdge; }
    void setSoftEdge(double Width);

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    void PaintLamp(QPainter &Painter, const QRectF &Circle) const;

    QColor FFill;
    double FSoftEdge = 0;
};

// An SVG or bitmap resource drawn as large as fits, centred, aspect kept.
class TShapeImage : public QWidget, public IDirectPaint
{
    Q_OBJECT

public:
    explicit TShapeImage(QWidget *Parent = nullptr);
    ~TShapeImage() override;

    QString Source() const { return FSource; }
    void setSource(const QString &ResourcePath);
    // Space kept free around the picture, as a fraction of the box's smaller side.
    void setPadding(double Fraction);
    // Whether the image takes mouse clicks or lets them through to what is below.
    bool HitTest() const;
    void setHitTest(bool HitTest);

    // The picture painted in one colour, shape and transparency kept; none:
    // as drawn.
    void setTint(const std::optional<QColor> &Color);
    std::optional<QColor> Tint() const { return FTint; }
    // A soft halo of one colour around the picture, Radius pixels wide,
    // inside the box (give it the padding); none: no halo.
    void setGlow(const std::optional<QColor> &Color, double Radius);
    std::optional<QColor> Glow() const { return FGlow; }

    // Draws the shape as its paint event does, on any painter.
    void PaintTo(QPainter &Painter) const override;

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    // The picture with its tint, and its halo, rendered for one size and
    // scale.
    struct TEffectsPicture
    {
        QImage Picture;
        QImage Halo;
        QSizeF Size;
        QSizeF Scale;
    };

    void PaintPicture(QPainter &Painter, const QRectF &Target) const;
    void PaintWithEffects(QPainter &Painter, const QRectF &Target) const;
    const TEffectsPicture &EffectsPicture(const QSizeF &Size, const QSizeF &Scale) const;

    QString FSource;
    QSvgRenderer *FSvg = nullptr; // shared by every image of the same picture
    QPixmap *FPixmap = nullptr;
    double FPadding = 0;
    std::optional<QColor> FTint;
    std::optional<QColor> FGlow;
    double FGlowRadius = 0;
    mutable TEffectsPicture FEffectsPicture;
};

// A plain container whose child widgets all take its whole area, the later
// ones on top.
class TClientLayout : public QWidget
{
    Q_OBJECT

public:
    explicit TClientLayout(QWidget *Parent = nullptr);

    // Dimming of a layout holding only rectangles and images: it draws
    // them itself into one picture shown at this opacity, the same picture
    // an opacity effect gives without the effect's pass over the window.
    double Opacity() const { return FOpacity; }
    bool CanPaintDimmed() const;
    void setOpacity(double Opacity);

protected:
    void paintEvent(QPaintEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void childEvent(QChildEvent *Event) override;

private:
    void FillChildren();

    double FOpacity = 1.0;
};
