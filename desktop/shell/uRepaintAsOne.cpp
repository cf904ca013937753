#include "uRepaintAsOne.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

// Drops the repaint requests that the widgets of a part posted as they
// showed, until an event of its own, posted after them, arrives.
class TDropShowRepaints : public QObject
{
public:
    explicit TDropShowRepaints(QWidget *Part) : QObject(Part), FPart(Part)
    {
        QCoreApplication::instance()->installEventFilter(this);
        // Of the requests' own priority: it comes after every one posted
        // before it, and before any posted later (by a paint in between),
        // which must go through.
        QCoreApplication::postEvent(this, new QEvent(Arrived()));
    }

    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() != QEvent::UpdateLater || !Watched->isWidgetType() || !FPart)
            return false;
        auto *widget = static_cast<QWidget *>(Watched);
        return widget == FPart || FPart->isAncestorOf(widget);
    }

protected:
    bool event(QEvent *Event) override
    {
        if (Event->type() != Arrived())
            return QObject::event(Event);
        QCoreApplication::instance()->removeEventFilter(this);
        delete this;
        return true;
    }

private:
    static QEvent::Type Arrived()
    {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }

    QPointer<QWidget> FPart;
};

} // namespace

void RepaintAsOne(QWidget *Part)
{
    if (!Part || !QCoreApplication::instance())
        return;
    new TDropShowRepaints(Part);
    Part->update();
}
