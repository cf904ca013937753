#pragma once
// Painted parts of the genset boxes: the callout that points at an edit, the
// outline drawn around an edit, and the popup that opens centred on its
// owner and fades in.

#include <QColor>
#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;
class QPropertyAnimation;

// Which side of the callout carries its pointer.
enum class TCalloutPosition { Left, Top };

// A white box with rounded corners and a pointer on one side; children go
// inside the box part (contentsRect()).
class TCalloutRectangle : public QWidget
{
    Q_OBJECT
public:
    static constexpr int PointerLength = 9;
    static constexpr int PointerWidth = 16;

    explicit TCalloutRectangle(QWidget *parent = nullptr);

    TCalloutPosition CalloutPosition() const { return FPosition; }
    void setCalloutPosition(TCalloutPosition position);
    QColor Fill() const { return FFill; }
    void setFill(const QColor &fill);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TCalloutPosition FPosition = TCalloutPosition::Left;
    QColor FFill = Qt::white;
};

// A rounded stroke that lies over its parent (an edit) and lets the mouse
// through: the edit's outline, recoloured to tell whether the text is valid.
class TStrokeRectangle : public QWidget
{
    Q_OBJECT
public:
    explicit TStrokeRectangle(QWidget *parent);

    QColor Stroke() const { return FStroke; }
    void setStroke(const QColor &stroke);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QColor FStroke = QColor::fromRgba(0xFFE1DFDF);
};

// A popup that opens centred on its owner (the widget it is created in),
// above the owner's other children, fading in from opacity 0 to 1.
class TCentredPopup : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ Opacity WRITE setOpacity)
public:
    static constexpr int FadeInMs = 300;

    explicit TCentredPopup(QWidget *owner);

    // Opens at opacity 0 and starts the fade (durations follow the frame
    // stands' animation scale).
    void Open();
    void Close();
    bool IsOpen() const { return isVisible(); }

    // Below 1 the popup is drawn through an opacity effect; fully opaque it
    // carries none, so what it holds paints as any other widget.
    qreal Opacity() const { return FOpacityValue; }
    void setOpacity(qreal opacity);
    QPropertyAnimation *Animation() const { return FAnimation; }

    // Moves the popup onto another owner, centred on it from then on: a
    // popup that must stay in sight after the widget that made it goes away.
    void MoveTo(QWidget *owner);
    // When set, closing the popup also deletes it (for one whose maker is
    // gone).
    void setDeleteWhenClosed(bool deleteWhenClosed) { FDeleteWhenClosed = deleteWhenClosed; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Centre();

    bool FDeleteWhenClosed = false;
    qreal FOpacityValue = 1;
    QPointer<QGraphicsOpacityEffect> FOpacity;
    QPropertyAnimation *FAnimation;
};
