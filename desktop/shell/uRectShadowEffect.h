#pragma once
// The drop shadow of a widget that fills its rectangle (a header bar),
// looking as Qt's own drop shadow does. Qt's effect renders the widget into
// a picture at every paint, and rendering a widget first settles the pending
// geometry of every widget in its window: with hundreds of genset cards in
// the window, each paint of the bar walked all of them. Here the shadow is
// made once per size of the widget, and the widget itself is drawn as every
// other, through the window's painter, over it.
//
//   auto *shadow = new TRectShadowEffect(bar);
//   shadow->setColor(...); shadow->setOffset(...); shadow->setBlurRadius(...);
//   bar->setGraphicsEffect(shadow);

#include <QGraphicsDropShadowEffect>
#include <QPixmap>

class TRectShadowEffect : public QGraphicsDropShadowEffect
{
public:
    explicit TRectShadowEffect(QObject *parent = nullptr);

protected:
    void draw(QPainter *painter) override;
    void sourceChanged(ChangeFlags flags) override;

private:
    void Forget() { FShadow = QPixmap(); }

    QPixmap FShadow;  // the shadow alone, at FShadowAt from the widget's corner
    QPointF FShadowAt;
    QSizeF FShadowFor;
};

// Qt's drop shadow of an opaque rectangle of this size, alone; at is where
// it lies from the rectangle's corner.
QPixmap RectShadow(const QSizeF &size, qreal ratio, const QColor &color, const QPointF &offset, qreal blurRadius,
                   QPointF *at);
