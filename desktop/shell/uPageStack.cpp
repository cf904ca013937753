#include "uPageStack.h"

#include "uEventLoopPass.h"
#include "uRepaintAsOne.h"

#include <QCoreApplication>
#include <QEvent>
#include <QStackedLayout>

namespace {

// Holds a window's next repaint until the timers due now have run. Qt
// paints a window at the start of the next pass of the event loop, before
// that pass's timers and input: after a change of page that pass would
// hold the change (the pages' show and hide walks) and the new page's first
// paint at once, each several milliseconds on a page of many widgets.
// Here the paint comes in that pass's timers, after those due before it.
class TRepaintAfterTimers : public QObject
{
public:
    static void Arm(QWidget *Window)
    {
        if (!Window || Window->findChild<QObject *>(Name(), Qt::FindDirectChildrenOnly))
            return;
        new TRepaintAfterTimers(Window);
    }

    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Watched != FWindow || Event->type() != QEvent::UpdateRequest)
            return false;
        FHeld = true;
        return true;
    }

private:
    // No meta object of its own: it is found by its name.
    static QString Name() { return QStringLiteral("repaintAfterTimers"); }

    explicit TRepaintAfterTimers(QWidget *Window) : QObject(Window), FWindow(Window)
    {
        setObjectName(Name());
        Window->installEventFilter(this);
        // A timer of its own: a zero single shot would come as a posted
        // call, in the same pass as the paint.
        startTimer(0);
    }

    void timerEvent(QTimerEvent *) override { Release(); }

    void Release()
    {
        FWindow->removeEventFilter(this);
        // A held request leaves the window waiting for it: no other comes
        // until it is delivered.
        if (FHeld) {
            ClaimEventLoopPass(); // slices due with it wait for the next pass
            QEvent request(QEvent::UpdateRequest);
            QCoreApplication::sendEvent(FWindow, &request);
        }
        delete this;
    }

    QWidget *FWindow;
    bool FHeld = false;
};

} // namespace

TPageStack::TPageStack(QWidget *Parent) : QWidget(Parent)
{
    // Every page is laid out over the whole stack; which one shows is this
    // stack's own business.
    FLayout = new QStackedLayout(this);
    FLayout->setContentsMargins(0, 0, 0, 0);
    FLayout->setStackingMode(QStackedLayout::StackAll);
}

void TPageStack::AddPage(QWidget *Page)
{
    FLayout->addWidget(Page);
    if (FCurrent) {
        Page->hide();
        return;
    }
    FCurrent = Page;
    Page->show();
}

void TPageStack::SetCurrentPage(QWidget *Page)
{
    if (!Page || Page == FCurrent || FLayout->indexOf(Page) < 0)
        return;
    QWidget *former = FCurrent;
    QWidget *focus = window()->focusWidget();
    const bool focusOnFormer = focus && former && former->isAncestorOf(focus);
    FCurrent = Page;
    // The new page first: the window never shows the stack without one.
    Page->show();
    Page->raise();
    RepaintAsOne(Page);
    if (former) {
        if (focusOnFormer)
            focus->clearFocus(); // else hiding it looks for the next one in the whole window
        former->hide();
    }
    if (focusOnFormer)
        MoveFocusOnto(Page, focus);
    TRepaintAfterTimers::Arm(window());
    emit CurrentChanged(Page);
}

void TPageStack::MoveFocusOnto(QWidget *Page, QWidget *FormerFocus)
{
    // The page's own last focus, else its first widget that takes the Tab
    // key, else the page.
    if (QWidget *own = Page->focusWidget(); own && own != FormerFocus) {
        own->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (QWidget *widget : Page->findChildren<QWidget *>()) {
        if ((widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy() && widget->isVisible() &&
            widget->isEnabled()) {
            widget->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    Page->setFocus(Qt::OtherFocusReason);
}
