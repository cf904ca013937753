#include "uScaledLayout.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QResizeEvent>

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
    return QWidget::event(Event);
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
    FProxy = FScene->addWidget(FContent);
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
