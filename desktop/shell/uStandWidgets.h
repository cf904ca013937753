#pragma once
// The small painted widgets that stand styles are built from.

#include <QAbstractButton>
#include <QColor>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

// The root of every stand build. Enter or Return pressed anywhere inside that
// nobody else used clicks the style's default button. With click-through on,
// the root lets mouse input reach what lies below wherever it has no visible
// child (a bare layout over a form does not catch clicks).
class TStandRoot : public QWidget
{
    Q_OBJECT
public:
    explicit TStandRoot(QWidget *parent = nullptr);

    void SetDefaultButton(QPushButton *button) { FDefaultButton = button; }
    QPushButton *DefaultButton() const { return FDefaultButton; }

    void SetClickThrough(bool on);
    bool ClickThrough() const { return FClickThrough; }

    // Tab and Backtab cycle through the root's own widgets only (a veiled
    // stand keeps the keyboard from what it covers).
    void SetTrapFocus(bool on) { FTrapFocus = on; }

    // On a plain backdrop (StandPlainBackdrop) the root paints the
    // backdrop's colour under its frame and counts as opaque: painting the
    // window then neither looks into the frame's widgets for what covers
    // the backdrop nor paints the backdrop under it, which with hundreds of
    // stands side by side took longer than painting them.
    void SetPaintsBackdrop(bool on);
    // Where the root paints its backdrop when asked for Area: Area less
    // what its frames cover opaquely themselves (StandOpaqueArea).
    QRegion BackdropIn(const QRegion &Area) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void UpdateMask();

    QPointer<QPushButton> FDefaultButton;
    bool FClickThrough = false;
    bool FTrapFocus = false;
    bool FPaintsBackdrop = false;
};

// The property (a QRegion, in its own coordinates) of a frame placed right
// on a stand's root that paints those pixels opaquely itself: a root on a
// plain backdrop paints the backdrop only around them, not a whole card's
// worth of pixels under the card's own panel.
inline constexpr char StandOpaqueArea[] = "standOpaqueArea";

// A filled rectangle with rounded corners and no stroke.
class TStandRectangle : public QWidget
{
    Q_OBJECT
public:
    TStandRectangle(const QColor &fill, qreal radius, QWidget *parent = nullptr);
    QColor Fill() const { return FFill; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor FFill;
    qreal FRadius;
};

// The veil: a translucent white sheet over the parent that keeps the mouse
// and the wheel from reaching anything beneath it.
class TStandVeil : public TStandRectangle
{
    Q_OBJECT
public:
    explicit TStandVeil(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
};

// A sheet of one colour over a whole widget, as opaque as the widget is to
// be transparent: on a plain backdrop of that colour it shows the widget as
// an opacity effect would, without the effect's pass that renders the widget
// off screen (and first walks every widget in it) on every paint. Hidden
// once the widget is opaque; follows the widget's size; the mouse passes
// through it. Subclasses say where the colour comes from.
class TFadeCover : public QWidget
{
    Q_OBJECT
    // The opacity the covered widget shows at.
    Q_PROPERTY(qreal opacity READ Opacity WRITE SetOpacity)
public:
    TFadeCover(QWidget *covered, const QString &name);
    qreal Opacity() const { return FOpacity; }
    void SetOpacity(qreal opacity);

protected:
    // The backdrop's colour, which the sheet shows; invalid paints nothing.
    virtual QColor SheetColour() const = 0;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qreal FOpacity = 1;
};

// The fade of a stand whose parent lies on a plain backdrop (the parent's
// property StandPlainBackdrop is true: under its stands lies its window
// colour and nothing else).
inline constexpr char StandPlainBackdrop[] = "standPlainBackdrop";

class TStandFadeCover : public TFadeCover
{
    Q_OBJECT
public:
    explicit TStandFadeCover(QWidget *stand) : TFadeCover(stand, QStringLiteral("standFadeCover")) {}

protected:
    QColor SheetColour() const override;
};

// The round close button with a white cross.
class TStandCloseButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit TStandCloseButton(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A flat text button (white text) that sits on a coloured rectangle; it
// paints only a light hover and press shade over that rectangle.
class TStandTextButton : public QPushButton
{
    Q_OBJECT
public:
    explicit TStandTextButton(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
