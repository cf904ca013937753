#include "uAfterPaint.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// Lives as a child of the context: gone with it, and with it the step.
class TAfterPaint : public QObject
{
public:
    TAfterPaint(QWidget *widget, QObject *context, std::function<void()> step, int fallbackMs)
        : QObject(context)
        , FWidget(widget)
        , FStep(std::move(step))
    {
        widget->installEventFilter(this);
        FFallback.setSingleShot(true);
        connect(&FFallback, &QTimer::timeout, this, &TAfterPaint::Run);
        FFallback.start(fallbackMs);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter sees the paint before the widget does: the step goes
        // to the queue so that it runs after this paint is done.
        if (watched == FWidget && event->type() == QEvent::Paint && !FQueued) {
            FQueued = true;
            FFallback.stop();
            QTimer::singleShot(0, this, &TAfterPaint::Run);
        }
        return false;
    }

private:
    void Run()
    {
        FFallback.stop();
        if (FWidget)
            FWidget->removeEventFilter(this);
        std::function<void()> step = std::move(FStep);
        FStep = nullptr;
        const bool alive = !FWidget.isNull();
        deleteLater();
        if (step && alive)
            step();
    }

    QPointer<QWidget> FWidget;
    std::function<void()> FStep;
    QTimer FFallback;
    bool FQueued = false;
};

} // namespace

void RunAfterPaint(QWidget *widget, QObject *context, std::function<void()> step, int fallbackMs)
{
    if (!widget || !context || !step)
        return;
    new TAfterPaint(widget, context, std::move(step), fallbackMs);
}
