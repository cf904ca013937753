#include "uScaledLayout.h"

#include "uDirectPaint.h"
#include "uSlicedJob.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionGraphicsItem>

#include <memory>
#include <utility>

namespace {

// A plain container, a widget or a stack without a frame: it paints no more
// than its background (a fill or a style sheet's), and its children.
bool IsPlainContainer(const QWidget *Widget)
{
    if (Widget->metaObject() == &QWidget::staticMetaObject)
        return true;
    const auto *stack = qobject_cast<const QStackedWidget *>(Widget);
    return stack && stack->metaObject() == &QStackedWidget::staticMetaObject && stack->frameShape() == QFrame::NoFrame;
}

// A widget's background as a paint draws it before its paint event: its
// fill, then its style sheet's background and border.
void PaintWidgetBackground(QPainter &Painter, const QWidget &Widget)
{
    if (Widget.testAttribute(Qt::WA_OpaquePaintEvent) || Widget.testAttribute(Qt::WA_NoSystemBackground))
        return;
    if (Widget.autoFillBackground())
        Painter.fillRect(Widget.rect(), Widget.palette().brush(Widget.backgroundRole()));
    if (Widget.testAttribute(Qt::WA_StyledBackground)) {
        QStyleOption option;
        option.initFrom(&Widget);
        Widget.style()->drawPrimitive(QStyle::PE_Widget, &option, &Painter, &Widget);
    }
}

// A widget of the content drawn onto the view's painter: a plain container
// (its background) or one that paints itself; where it lies in the content
// and the part of it that shows.
struct TDirectPaint
{
    const QWidget *Widget;
    const IDirectPaint *Paint; // null for a plain container
    QPoint Offset;
    QRect Shown; // in the content's coordinates
};

// The visible children of Parent (at Offset in the content) that reach into
// Rect (in the content's coordinates), and theirs, in the order a paint
// draws them; false when one of them is neither a plain container nor paints
// itself.
bool CollectDirectPaints(const QWidget *Parent, const QPoint &Offset, const QRect &Rect, QList<TDirectPaint> &Paints)
{
    for (QObject *object : Parent->children()) {
        const auto *child = qobject_cast<const QWidget *>(object);
        if (!child || child->isWindow() || !child->isVisible())
            continue;
        const QPoint offset = Offset + child->pos();
        const QRect shown = Rect & QRect(offset, child->size());
        if (shown.isEmpty())
            continue;
        // Asked first: a widget that paints itself without a meta object of
        // its own (the spinning symbol) would pass for a plain container.
        const auto *paint = dynamic_cast<const IDirectPaint *>(child);
        if ((!paint && !IsPlainContainer(child)) || child->graphicsEffect() || !child->mask().isEmpty())
            return false;
        Paints.append({child, paint, offset, shown});
        if (!CollectDirectPaints(child, offset, shown, Paints))
            return false;
    }
    return true;
}

// The proxy of the scaled content, drawn straight onto the view: the view
// keeps no copy of the content of its own. Such a copy is a picture as large
// as the view, and making it costs as much as drawing the content, on top
// of the memory it takes, every time the screen opens; the content's own
// repaints are few and small (a needle's step, a spinning symbol's turn).
// Parts that hold only widgets that paint themselves (a needle's move, a
// spinning symbol, a pulsing icon) are painted here, over the content's
// background; the others are rendered as usual, all in one go.
class TScaledProxy : public QGraphicsProxyWidget
{
public:
    TScaledProxy() { setCacheMode(QGraphicsItem::NoCache); }

    void paint(QPainter *Painter, const QStyleOptionGraphicsItem *Option, QWidget *Widget) override
    {
        Q_UNUSED(Widget);
        QWidget *content = widget();
        if (!content || !content->isVisible())
            return;
        // A pixel around, as around each part: mapped back from the view's
        // pixels, the exposed rectangle can stop a pixel short of the
        // last column and row the view repaints, which would stay empty.
        const QRect exposed = (Option->exposedRect.adjusted(-1, -1, 1, 1) & rect()).toAlignedRect();
        if (exposed.isEmpty())
            return;
        QRegion rendered;
        const QRegion parts = Parts(*Painter, exposed);
        if (parts.rectCount() > MaxParts) {
            rendered = parts;
        } else {
            for (const QRect &part : parts)
                if (!PaintDirectly(*Painter, *content, part))
                    rendered += part;
        }
        if (!rendered.isEmpty())
            content->render(Painter, rendered.boundingRect().topLeft(), rendered);
    }

private:
    // Beyond this many parts, rendering them all at once is cheaper.
    static constexpr int MaxParts = 8;

    // The parts of Exposed that changed: the view clips the painter to
    // them. A pixel is added around each, since the clip is
    // mapped back to the content's coordinates.
    static QRegion Parts(const QPainter &Painter, const QRect &Exposed)
    {
        if (!Painter.hasClipping())
            return QRegion(Exposed);
        QRegion parts;
        for (const QRect &part : Painter.clipRegion())
            parts += part.adjusted(-1, -1, 1, 1) & Exposed;
        return parts;
    }

    static bool PaintDirectly(QPainter &Painter, const QWidget &Content, const QRect &Rect)
    {
        // The content itself is a plain widget drawn as its background;
        // what lies in Rect is plain containers and widgets that paint
        // themselves.
        if (Content.metaObject() != &QWidget::staticMetaObject || Content.autoFillBackground() ||
            Content.graphicsEffect() || !Content.mask().isEmpty())
            return false;
        QList<TDirectPaint> paints;
        if (!CollectDirectPaints(&Content, QPoint(), Rect, paints))
            return false;

        Painter.save();
        PaintBackground(Painter, Content, Rect);
        Painter.restore();
        for (const TDirectPaint &paint : std::as_const(paints)) {
            // As a widget's painter starts.
            Painter.save();
            Painter.setClipRect(paint.Shown, Qt::IntersectClip);
            Painter.translate(paint.Offset);
            PaintWidgetBackground(Painter, *paint.Widget);
            if (paint.Paint) {
                const QPalette &palette = paint.Widget->palette();
                Painter.setPen(QPen(palette.brush(paint.Widget->foregroundRole()), 1));
                Painter.setBrush(Qt::NoBrush);
                Painter.setBackground(palette.brush(paint.Widget->backgroundRole()));
                Painter.setFont(paint.Widget->font());
                paint.Paint->PaintTo(Painter);
            }
            Painter.restore();
        }
        return true;
    }

    // The content's background as rendering it draws it: the window's brush,
    // then its style sheet's.
    static void PaintBackground(QPainter &Painter, const QWidget &Content, const QRect &Rect)
    {
        Painter.setClipRect(Rect, Qt::IntersectClip);
        Painter.setCompositionMode(QPainter::CompositionMode_Source);
        Painter.fillRect(Rect, Content.palette().brush(QPalette::Window));
        Painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (Content.testAttribute(Qt::WA_StyledBackground)) {
            QStyleOption option;
            option.initFrom(&Content);
            Content.style()->drawPrimitive(QStyle::PE_Widget, &option, &Painter, &Content);
        }
    }
};

} // namespace

TScaledLayout::TScaledLayout(QWidget *Content, TDesignSizeRule DesignSize, QWidget *Parent)
    : QWidget(Parent), FContent(Content), FDesignSize(std::move(DesignSize))
{
    FContent->setParent(this);
    FScene = new QGraphicsScene(this);
    FView = new QGraphicsView(FScene, this);
    FView->setObjectName(QStringLiteral("viewScaled"));
    FView->setFrameShape(QFrame::NoFrame);
    FView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FView->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    FView->hide();
    FAheadJob = new TSlicedJob(this);
    FReleaseJob = new TSlicedJob(this);
    Place();
}

TScaledLayout::~TScaledLayout() = default; // an embedded content goes with its proxy

QSize TScaledLayout::DesignSize() const
{
    return FDesignSize(size());
}

QSizeF TScaledLayout::Scale() const
{
    const QSize design = DesignSize();
    return QSizeF(design.width() > 0 ? qreal(width()) / design.width() : 1.0,
                  design.height() > 0 ? qreal(height()) / design.height() : 1.0);
}

QPoint TScaledLayout::MapToGlobal(const QWidget *Inner, const QPoint &At) const
{
    if (!FProxy || !FContent)
        return Inner->mapToGlobal(At);
    const QPoint inContent = Inner == FContent ? At : Inner->mapTo(FContent, At);
    const QPointF inScene = FProxy->mapToScene(QPointF(inContent));
    return FView->viewport()->mapToGlobal(FView->mapFromScene(inScene));
}

void TScaledLayout::RedrawWhole()
{
    if (!FProxy || !FContent)
        return;
    // The content hands its repaints to the proxy when its update request
    // comes: taken now, they are covered by the one below instead of
    // coming as a second, partial redraw after it.
    QCoreApplication::sendPostedEvents(FContent, QEvent::UpdateRequest);
    FProxy->update();
}

void TScaledLayout::PaintAhead(QWidget *Part)
{
    if (!Part)
        return;
    QList<QWidget *> widgets = Part->findChildren<QWidget *>();
    widgets.prepend(Part);
    for (QWidget *widget : std::as_const(widgets))
        if (dynamic_cast<const IDirectPaint *>(widget) && widget->isVisibleTo(Part) && !FAhead.contains(widget))
            FAhead.append(widget);
    if (!FAhead.isEmpty() && isVisible())
        StartPaintingAhead();
}

void TScaledLayout::StartPaintingAhead()
{
    FAheadJob->Start([this] { return PaintNextAhead(); }, kSliceBudgetMs, [this] { FAheadCanvas = QImage(); });
}

QSizeF TScaledLayout::DeviceScale() const
{
    const qreal ratio = devicePixelRatioF();
    if (!FProxy)
        return QSizeF(ratio, ratio);
    const QTransform &view = FView->transform();
    return QSizeF(view.m11() * ratio, view.m22() * ratio);
}

TSliceStep TScaledLayout::PaintNextAhead()
{
    // While hidden the scale may still change: the rest waits for the show.
    if (!isVisible()) {
        FAheadJob->Stop();
        return TSliceStep::EndSlice;
    }
    if (FAhead.isEmpty())
        return TSliceStep::Done;
    const QPointer<QWidget> widget = FAhead.takeFirst();
    if (!widget || widget->size().isEmpty())
        return FAhead.isEmpty() ? TSliceStep::Done : TSliceStep::More; // nothing painted: the next in this slice
    const QSizeF scale = DeviceScale();
    const QSize pixels = QSizeF(widget->width() * scale.width(), widget->height() * scale.height())
                             .toSize()
                             .expandedTo(QSize(1, 1));
    if (FAheadCanvas.width() < pixels.width() || FAheadCanvas.height() < pixels.height()) {
        FAheadCanvas = QImage(pixels.expandedTo(FAheadCanvas.size()), QImage::Format_ARGB32_Premultiplied);
        FAheadCanvas.fill(Qt::transparent); // painted over, never shown: no unset pixels read
    }
    QPainter painter(&FAheadCanvas);
    painter.setRenderHints(FView->renderHints());
    painter.scale(scale.width(), scale.height());
    const QPalette &palette = widget->palette();
    painter.setPen(QPen(palette.brush(widget->foregroundRole()), 1));
    painter.setFont(widget->font());
    dynamic_cast<const IDirectPaint *>(widget.data())->PaintAhead(painter);
    // One widget a slice: a widget's pictures for a new scale can take
    // most of a frame on their own.
    return FAhead.isEmpty() ? TSliceStep::Done : TSliceStep::EndSlice;
}

QSize TScaledLayout::sizeHint() const
{
    return FContent ? FContent->sizeHint() : QWidget::sizeHint();
}

void TScaledLayout::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    Place();
}

void TScaledLayout::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    Place();
    if (!FAhead.isEmpty())
        StartPaintingAhead();
}

void TScaledLayout::hideEvent(QHideEvent *Event)
{
    QWidget::hideEvent(Event);
    FAheadJob->Stop();
}

bool TScaledLayout::event(QEvent *Event)
{
    // A window polishes its whole tree when it first shows, hidden pages
    // included, and this layout before its content. A content that cannot
    // get its design size in this window goes into the view now, still
    // unstyled: it is styled once, as the view shows it, instead of for the
    // window and then again when it is embedded on its first show.
    if (Event->type() == QEvent::Polish && !FProxy && FContent && IsShownTooSmall())
        Embed();
    if (Event->type() == QEvent::Polish && FWatchedWindow != window()) {
        if (FWatchedWindow)
            FWatchedWindow->removeEventFilter(this);
        FWatchedWindow = window();
        FWatchedWindow->installEventFilter(this);
    }
    return QWidget::event(Event);
}

bool TScaledLayout::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == FWatchedWindow && Event->type() == QEvent::Resize && FProxy && !isVisible() &&
        !IsShownTooSmall())
        FReleaseJob->Start([this, waited = std::make_shared<bool>(false)] {
            // In a pass of its own, after the one that lays the window out
            // and paints it at its new size: the two would hold the
            // thread at once.
            if (!std::exchange(*waited, true))
                return TSliceStep::EndSlice;
            ReleaseWhileHidden();
            return TSliceStep::Done;
        });
    return QWidget::eventFilter(Watched, Event);
}

void TScaledLayout::ReleaseWhileHidden()
{
    if (!FProxy || isVisible() || IsShownTooSmall())
        return; // shown meanwhile (the show places it), or small again
    Release();
}

bool TScaledLayout::IsShownTooSmall() const
{
    // A window is created as it first shows; a polish before that (a
    // picture taken of a hidden layout) keeps the content an ordinary child.
    const QWidget *window = this->window();
    if (!window->testAttribute(Qt::WA_WState_Created))
        return false;
    // The layout's room never exceeds its window.
    return FDesignSize(window->size()) != window->size();
}

void TScaledLayout::Place()
{
    if (!FContent)
        return;
    const QSize design = DesignSize();
    if (design == size()) {
        if (FProxy)
            Release();
        FContent->setGeometry(rect());
        return;
    }
    if (!FProxy && !isVisible()) {
        // Embedded only once shown (or polished in a window too small for
        // it): until then the content stays an ordinary child (and a small
        // first size before the layout has its room changes nothing).
        FContent->setGeometry(QRect(QPoint(0, 0), design));
        return;
    }
    if (!FProxy)
        Embed();
    FContent->resize(design);
    FScene->setSceneRect(QRectF(QPointF(0, 0), QSizeF(design)));
    const QSizeF scale = Scale();
    FView->setTransform(QTransform::fromScale(scale.width(), scale.height()));
    FView->setGeometry(rect());
}

void TScaledLayout::Embed()
{
    // A graphics view can only take a widget of its own window.
    const bool hadFocus = FContent->isAncestorOf(QApplication::focusWidget());
    FContent->setParent(nullptr);
    FProxy = new TScaledProxy;
    FProxy->setWidget(FContent);
    FScene->addItem(FProxy);
    FProxy->setPos(0, 0);
    FView->show();
    if (hadFocus)
        FView->setFocus();
}

void TScaledLayout::Release()
{
    FProxy->setWidget(nullptr);
    delete FProxy;
    FProxy = nullptr;
    FView->hide();
    FContent->setParent(this);
    FContent->setGeometry(rect());
    FContent->show();
}
