/*
 * Paints the callout and the outline, and runs the popup's opening, fading and closing. The
 * outline and the popup each install an event filter on the widget they lie in, so a resize there
 * moves or resizes them too. The popup's fade drives its opacity property, whose setter adds or
 * drops the graphics effect.
 */
#include "uBoxShapes.h"

#include "uFrameStand.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

// ---------------------------------------------------------------- callout

TCalloutRectangle::TCalloutRectangle(QWidget *parent)
    : QWidget(parent)
{
    setCalloutPosition(TCalloutPosition::Left);
}

void TCalloutRectangle::setCalloutPosition(TCalloutPosition position)
{
    FPosition = position;
    // The pointer's side gets its length on top of the padding: Left gives 9 + 8 = 17 pixels at
    // the left, Top gives 9 + 6 = 15 at the top. Children laid out in contentsRect() thus stay off
    // the pointer.
    if (position == TCalloutPosition::Left)
        setContentsMargins(PointerLength + 8, 6, 8, 6);
    else
        setContentsMargins(8, PointerLength + 6, 8, 6);
    update();
}

void TCalloutRectangle::setFill(const QColor &fill)
{
    FFill = fill;
    update();
}

void TCalloutRectangle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QRectF box = area;
    QPolygonF pointer;
    if (FPosition == TCalloutPosition::Left) {
        box.setLeft(area.left() + PointerLength);
        const qreal middle = area.center().y();
        // The pointer's base lies one pixel inside the box, so the two shapes overlap and join
        // without a seam.
        pointer << QPointF(box.left() + 1, middle - PointerWidth / 2.0) << QPointF(area.left(), middle)
                << QPointF(box.left() + 1, middle + PointerWidth / 2.0);
    } else {
        box.setTop(area.top() + PointerLength);
        const qreal middle = area.center().x();
        pointer << QPointF(middle - PointerWidth / 2.0, box.top() + 1) << QPointF(middle, area.top())
                << QPointF(middle + PointerWidth / 2.0, box.top() + 1);
    }
    QPainterPath path;
    path.addRoundedRect(box, 4, 4);
    QPainterPath tip;
    tip.addPolygon(pointer);
    tip.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(FFill);
    // United into one path, the overlap is filled once, so a translucent fill shows no darker
    // strip there.
    painter.drawPath(path.united(tip));
}

// ---------------------------------------------------------------- outline

TStrokeRectangle::TStrokeRectangle(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    if (parent) {
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
}

void TStrokeRectangle::setStroke(const QColor &stroke)
{
    FStroke = stroke;
    update();
}

void TStrokeRectangle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(FStroke);
    pen.setWidthF(1.5);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Inset by half the pen's 1.5 pixels, so the whole stroke falls inside the widget and is not
    // clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
}

bool TStrokeRectangle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- popup

TCentredPopup::TCentredPopup(QWidget *owner)
    : QWidget(owner)
    , FAnimation(new QPropertyAnimation(this, "opacity", this))
{
    setAttribute(Qt::WA_StyledBackground);
    FAnimation->setStartValue(0.0);
    FAnimation->setEndValue(1.0);
    FAnimation->setEasingCurve(QEasingCurve::InOutQuad);
    // Hidden explicitly, or the popup would appear together with its owner when that is first
    // shown.
    hide();
    if (owner)
        owner->installEventFilter(this);
}

void TCentredPopup::Open()
{
    FAnimation->stop();
    // Opacity drops to 0 before show(), so no opaque frame flashes up, and the size is settled
    // before Centre(), which reads it.
    setOpacity(0);
    adjustSize();
    Centre();
    show();
    raise();
    // At a scale of 0.5 the fade takes 150 ms; at 0 the popup turns opaque at once, without an
    // animation.
    const int duration = qRound(FadeInMs * TFrameStand::AnimationDurationScale());
    if (duration <= 0) {
        setOpacity(1);
        return;
    }
    FAnimation->setDuration(duration);
    FAnimation->start();
}

void TCentredPopup::Close()
{
    FAnimation->stop();
    hide();
    // Deletion waits for the event loop, so a handler inside the popup may call Close() and still
    // return.
    if (FDeleteWhenClosed)
        deleteLater();
}

void TCentredPopup::MoveTo(QWidget *owner)
{
    if (!owner || owner == parentWidget())
        return;
    // Must precede setParent(), after which parentWidget() is already the new owner.
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    setParent(owner); // hidden until opened again
    owner->installEventFilter(this);
}

void TCentredPopup::setOpacity(qreal opacity)
{
    FOpacityValue = qBound(0.0, opacity, 1.0);
    if (FOpacityValue >= 1) {
        // FOpacity is a QPointer and becomes null with the deletion, so the next fade creates a
        // new effect.
        if (FOpacity)
            setGraphicsEffect(nullptr); // deletes it
        return;
    }
    if (!FOpacity) {
        FOpacity = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(FOpacity);
    }
    FOpacity->setOpacity(FOpacityValue);
}

void TCentredPopup::Centre()
{
    if (!parentWidget())
        return;
    QRect area(QPoint(), size());
    area.moveCenter(parentWidget()->rect().center());
    move(area.topLeft());
}

void TCentredPopup::paintEvent(QPaintEvent *)
{
    // Transparent: the panels inside paint themselves.
}

bool TCentredPopup::eventFilter(QObject *watched, QEvent *event)
{
    // A hidden popup is skipped, since Open() centres it anyway.
    if (watched == parent() && event->type() == QEvent::Resize && isVisible())
        Centre();
    return QWidget::eventFilter(watched, event);
}
