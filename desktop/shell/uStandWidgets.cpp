/*
 * Paints the widgets a stand is made of and steers their mouse and keyboard input. With
 * click-through on, the root cuts its mask from its unhidden children: event() reacts to the
 * root's own changes and eventFilter() to those of its children. On a plain backdrop the root
 * fills the space around its frames, while the fade cover lays a sheet over its contents; both
 * read the window colour of the stand's parent, so the two blend without a seam.
 */
#include "uStandWidgets.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

TStandRoot::TStandRoot(QWidget *parent)
    : QWidget(parent)
{
}

// Qt hands a key to the parent when the focused child ignores it, which is how keys pressed
// further inside arrive here. Whatever is not used goes to the base class, so it can travel on
// upwards.
void TStandRoot::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::NoModifier && FDefaultButton
        && FDefaultButton->isVisibleTo(this) && FDefaultButton->isEnabled()) {
        FDefaultButton->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// A child's default version passes the request to its parent, so Tab pressed inside ends up here.
// While trapping, the result is true even if no widget qualifies, since false would let the focus
// search go on elsewhere.
bool TStandRoot::focusNextPrevChild(bool next)
{
    if (!FTrapFocus)
        return QWidget::focusNextPrevChild(next);
    QWidget *current = QApplication::focusWidget();
    // With the focus outside the root, the walk starts at the root itself.
    QWidget *candidate = current && isAncestorOf(current) ? current : this;
    // The focus chain is a ring; once round it is enough.
    for (QWidget *start = candidate;;) {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (!candidate || candidate == start)
            return true;
        // A widget with a focus proxy is passed over because setFocus() would land on the proxy
        // instead.
        if (isAncestorOf(candidate) && (candidate->focusPolicy() & Qt::TabFocus)
            && candidate->isVisible() && candidate->isEnabled() && !candidate->focusProxy()) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
}

void TStandRoot::SetPaintsBackdrop(bool on)
{
    FPaintsBackdrop = on;
    // The attribute promises Qt that paintEvent() fills the root, so it must change together with
    // the flag; otherwise old pixels would stay behind.
    setAttribute(Qt::WA_OpaquePaintEvent, on);
}

void TStandRoot::paintEvent(QPaintEvent *event)
{
    if (!FPaintsBackdrop || !parentWidget())
        return;
    const QRegion backdrop = BackdropIn(event->region());
    if (backdrop.isEmpty())
        return;
    // The colour a stand's fade cover shows too (TStandFadeCover).
    QPainter painter(this);
    const QColor colour = parentWidget()->palette().color(QPalette::Window);
    for (const QRect &part : backdrop)
        painter.fillRect(part, colour);
}

// Works in the root's coordinates. For an Area of 200x100 at (0, 0) and a frame at (10, 10) that
// reports all its 180x80 pixels, a border 10 pixels wide is left to paint.
QRegion TStandRoot::BackdropIn(const QRegion &Area) const
{
    QRegion backdrop = Area;
    // A frame's edge lies on whole device pixels only at a whole number of
    // them to a pixel.
    const qreal ratio = devicePixelRatioF();
    // At a ratio of 1.5 an edge at 5 falls on device pixel 7.5, so the whole Area is painted.
    if (ratio != std::floor(ratio))
        return backdrop;
    for (QObject *child : children()) {
        const auto *frame = qobject_cast<const QWidget *>(child);
        // A frame seen through an effect (dimmed, say) lets the backdrop show.
        if (!frame || frame->isHidden() || frame->graphicsEffect())
            continue;
        const QVariant covered = frame->property(StandOpaqueArea);
        // The intersection keeps a reported region from reaching past the frame, where the frame
        // is clipped and paints nothing. A frame without the property takes nothing away.
        if (covered.canConvert<QRegion>())
            backdrop -= covered.value<QRegion>().translated(frame->pos()) & QRegion(frame->geometry());
    }
    return backdrop;
}

// Turning it off leaves the filters on the children; eventFilter() then ignores them. Installing a
// filter again does not make it run twice.
void TStandRoot::SetClickThrough(bool on)
{
    FClickThrough = on;
    if (on) {
        for (QObject *child : children())
            if (child->isWidgetType())
                child->installEventFilter(this);
        UpdateMask();
    } else {
        clearMask();
    }
}

bool TStandRoot::event(QEvent *event)
{
    if (FClickThrough) {
        if (event->type() == QEvent::ChildAdded) {
            // The child may still be under construction, so only its QObject side is used. The
            // mask catches up when the child is shown.
            QObject *child = static_cast<QChildEvent *>(event)->child();
            if (child->isWidgetType())
                child->installEventFilter(this);
        }
        if (event->type() == QEvent::ChildRemoved || event->type() == QEvent::Resize
            || event->type() == QEvent::LayoutRequest)
            UpdateMask();
    }
    return QWidget::event(event);
}

bool TStandRoot::eventFilter(QObject *watched, QEvent *event)
{
    // The parent check leaves out a child that has moved to another parent but still carries this
    // filter.
    if (FClickThrough && watched->parent() == this) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            UpdateMask();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TStandRoot::UpdateMask()
{
    QRegion region;
    for (QObject *child : children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        // isHidden() rather than isVisible(), so children count even while the root itself is not
        // on screen yet.
        if (widget && !widget->isHidden())
            region += widget->geometry();
    }
    // An empty region would mean "no mask" (the whole root); keep one pixel.
    setMask(region.isEmpty() ? QRegion(0, 0, 1, 1) : region);
}

TStandRectangle::TStandRectangle(const QColor &fill, qreal radius, QWidget *parent)
    : QWidget(parent)
    , FFill(fill)
    , FRadius(radius)
{
}

void TStandRectangle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(FFill);
    if (FRadius > 0)
        painter.drawRoundedRect(QRectF(rect()), FRadius, FRadius);
    else
        painter.drawRect(rect());
}

// The cover is a child of what it covers and is deleted with it. It starts hidden to match the
// initial opacity of 1.
TFadeCover::TFadeCover(QWidget *covered, const QString &name) : QWidget(covered)
{
    setObjectName(name);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(covered->rect());
    covered->installEventFilter(this);
    hide();
}

void TFadeCover::SetOpacity(qreal opacity)
{
    opacity = std::clamp<qreal>(opacity, 0, 1);
    // The same value still goes on when the cover's visibility does not match it, for instance
    // after something else hid the cover.
    if (opacity == FOpacity && isVisible() == (opacity < 1))
        return;
    FOpacity = opacity;
    if (opacity >= 1) {
        hide();
        return;
    }
    // Above whatever was added to the covered widget since the last fade.
    raise();
    show();
    update();
}

void TFadeCover::paintEvent(QPaintEvent *)
{
    QColor sheet = SheetColour();
    if (!sheet.isValid())
        return;
    // At opacity 0.25 the sheet gets alpha 0.75, so each pixel shows a quarter of the widget and
    // three quarters of the backdrop colour.
    sheet.setAlphaF(float(1 - FOpacity));
    QPainter painter(this);
    painter.fillRect(rect(), sheet);
}

// No layout manages the cover, so it takes the new size from the covered widget's resize.
bool TFadeCover::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

// The cover's parent is the stand; the colour comes from one level further up.
QColor TStandFadeCover::SheetColour() const
{
    const QWidget *backdrop = parentWidget() ? parentWidget()->parentWidget() : nullptr;
    return backdrop ? backdrop->palette().color(QPalette::Window) : QColor();
}

// 0.6 * 255 gives an alpha of 153.
TStandVeil::TStandVeil(QWidget *parent)
    : TStandRectangle(QColor(255, 255, 255, qRound(0.6 * 255)), 0, parent)
{
}

// Qt passes ignored mouse and wheel events on to the parent, so accepting them is what stops them
// at the veil.
void TStandVeil::mousePressEvent(QMouseEvent *event) { event->accept(); }
void TStandVeil::mouseReleaseEvent(QMouseEvent *event) { event->accept(); }
void TStandVeil::mouseDoubleClickEvent(QMouseEvent *event) { event->accept(); }
void TStandVeil::wheelEvent(QWheelEvent *event) { event->accept(); }

TStandCloseButton::TStandCloseButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFixedSize(16, 16);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // Without focus, a click leaves the keyboard where it was.
    setFocusPolicy(Qt::NoFocus);
}

void TStandCloseButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // In the fixed 16x16 size the circle runs from 0.5 to 15.5, and the arms below from 5 to 11.
    const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Pressed wins over hovered, as the mouse is usually over the button in both cases.
    const int shade = isDown() ? 110 : underMouse() ? 80 : 45;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, shade));
    painter.drawEllipse(circle);

    QPen cross(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(cross);
    const QRectF arms = circle.adjusted(4.5, 4.5, -4.5, -4.5);
    painter.drawLine(arms.topLeft(), arms.bottomRight());
    painter.drawLine(arms.topRight(), arms.bottomLeft());
}

TStandTextButton::TStandTextButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    QFont big = font();
    big.setPixelSize(16);
    setFont(big);
}

// The base class paint is not called, so no button frame hides the rectangle beneath. WA_Hover
// brings the repaint when the mouse enters or leaves.
void TStandTextButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown() || underMouse()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(isDown() ? QColor(0, 0, 0, 50) : QColor(255, 255, 255, 35));
        painter.drawRoundedRect(QRectF(rect()), 5, 5);
    }
    painter.setPen(isEnabled() ? QColor(Qt::white) : QColor(255, 255, 255, 120));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}
