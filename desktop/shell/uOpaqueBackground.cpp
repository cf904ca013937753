/*
 * Paints a widget's background just ahead of its own paint, from an event filter that is the
 * widget's child and so dies with it. The filter's object name keeps MakeOpaque from attaching a
 * second one.
 */
#include "uOpaqueBackground.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

namespace {

class TOpaqueBackground : public QObject
{
public:
    explicit TOpaqueBackground(QWidget *Widget) : QObject(Widget), FWidget(Widget)
    {
        // No meta object of its own: found again by its name.
        setObjectName(Name());
        Widget->setAttribute(Qt::WA_OpaquePaintEvent);
        Widget->installEventFilter(this);
    }

    static QString Name() { return QStringLiteral("opaqueBackground"); }

    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Watched == FWidget && Event->type() == QEvent::Paint)
            Paint(static_cast<QPaintEvent *>(Event)->rect());
        return false; // the widget's own paint follows
    }

private:
    void Paint(const QRect &Rect) const
    {
        // Must end before the widget's own paint opens a painter, since a widget takes one at a
        // time.
        QPainter painter(FWidget);
        QBrush fill = FWidget->palette().brush(FWidget->backgroundRole());
        if (fill.style() == Qt::NoBrush || !fill.isOpaque()) {
            // A colour of alpha 128 becomes a solid fill of alpha 255; a pattern or texture is
            // dropped.
            QColor colour = fill.color();
            colour.setAlpha(255);
            fill = colour;
        }
        painter.fillRect(Rect, fill);
        // Drawn over the fill, so a translucent style sheet background blends with it.
        if (FWidget->testAttribute(Qt::WA_StyledBackground)) {
            QStyleOption option;
            option.initFrom(FWidget);
            FWidget->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, FWidget);
        }
    }

    QWidget *FWidget;
};

} // namespace

void MakeOpaque(QWidget *Widget)
{
    if (!Widget || Widget->findChild<QObject *>(TOpaqueBackground::Name(), Qt::FindDirectChildrenOnly))
        return;
    new TOpaqueBackground(Widget);
}
