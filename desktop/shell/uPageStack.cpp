#include "uPageStack.h"

#include "uEventLoopPass.h"
#include "uRepaintAsOne.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QStackedLayout>
#include <QStyleHints>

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

// Whether Tab (Next) or Shift+Tab from From may move the focus onto Test in
// Window, by the rules Qt's own choice follows (a widget whose focus goes to
// a proxy is judged by the proxy; a compound widget is entered, not
// re-entered from inside).
bool TakesTabFocus(const QWidget *Test, const QWidget *Window, const QWidget *From, bool Next)
{
    const Qt::FocusPolicy flag =
        QGuiApplication::styleHints()->tabFocusBehavior() == Qt::TabFocusAllControls ? Qt::TabFocus : Qt::StrongFocus;
    const QWidget *proxy = Test->focusProxy();
    while (proxy && proxy->focusProxy())
        proxy = proxy->focusProxy();
    const Qt::FocusPolicy policy = proxy ? proxy->focusPolicy() : Test->focusPolicy();
    const bool compound = proxy && (Next ? proxy->isAncestorOf(Test) : Test->isAncestorOf(proxy));
    return (policy & flag) == flag && !compound && Test->isVisibleTo(Window) && Test->isEnabled() && From != proxy;
}

// What assistive technology (a screen reader) is told of a page of the
// stack: while another page covers it, it is invisible and has no children,
// as a hidden page would be, though Qt keeps it shown.
class TPageAccessible : public QAccessibleWidget
{
public:
    explicit TPageAccessible(QWidget *Page) : QAccessibleWidget(Page) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (Covered())
            state.invisible = true;
        return state;
    }
    int childCount() const override { return Covered() ? 0 : QAccessibleWidget::childCount(); }
    QAccessibleInterface *child(int Index) const override
    {
        return Covered() ? nullptr : QAccessibleWidget::child(Index);
    }
    int indexOfChild(const QAccessibleInterface *Child) const override
    {
        return Covered() ? -1 : QAccessibleWidget::indexOfChild(Child);
    }
    QAccessibleInterface *childAt(int X, int Y) const override
    {
        return Covered() ? nullptr : QAccessibleWidget::childAt(X, Y);
    }

private:
    bool Covered() const
    {
        const auto *pages = qobject_cast<const TPageStack *>(widget()->parentWidget());
        return pages && pages->IsCovered(widget());
    }
};

QAccessibleInterface *PageAccessibleFactory(const QString &ClassName, QObject *Object)
{
    if (ClassName != QLatin1String("QWidget") || !Object || !Object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(Object);
    return qobject_cast<TPageStack *>(widget->parentWidget()) ? new TPageAccessible(widget) : nullptr;
}

// Tells assistive technology that Page was covered or uncovered.
void NotifyCovered(QWidget *Page, bool Covered)
{
    if (!Page || !QAccessible::isActive())
        return;
    QAccessible::State changed;
    changed.invisible = true;
    QAccessibleStateChangeEvent event(Page, changed);
    QAccessible::updateAccessibility(&event);
    QAccessibleEvent shown(Page, Covered ? QAccessible::ObjectHide : QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

} // namespace

TPageStack::TPageStack(QWidget *Parent) : QWidget(Parent)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(PageAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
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

void TPageStack::KeepShownUnder(QWidget *Lower, QWidget *Upper)
{
    if (!Lower || !Upper || Lower == Upper || FKeptUnder.contains(qMakePair(Lower, Upper)))
        return;
    FKeptUnder.append(qMakePair(Lower, Upper));
    CoverOpaquely(Upper);
}

void TPageStack::CoverOpaquely(QWidget *Upper)
{
    // Opaque, the page over the covered one is all that is painted there:
    // Qt paints no widget under an opaque sibling, and drops their repaint
    // requests. A style sheet that gives the page a background turns its
    // filling off as it polishes it (it paints the sheet's background
    // instead, which Qt does not count as opaque), so this is asserted
    // again whenever the page comes to cover another.
    if (!Upper->autoFillBackground())
        Upper->setAutoFillBackground(true);
}

bool TPageStack::IsCovered(const QWidget *Widget) const
{
    return FCovered && Widget && (Widget == FCovered || FCovered->isAncestorOf(Widget));
}

QWidget *TPageStack::TabTarget(bool Next) const
{
    if (!FCovered)
        return nullptr;
    // As Qt chooses: the first widget after the focus in the chain that
    // takes it, or for Shift+Tab the last one before coming round to it.
    QWidget *top = window();
    QWidget *from = top->focusWidget() ? top->focusWidget() : top;
    QWidget *target = nullptr;
    for (QWidget *test = from->nextInFocusChain(); test && test != from; test = test->nextInFocusChain()) {
        if (IsCovered(test) || !TakesTabFocus(test, top, from, Next))
            continue;
        target = test;
        if (Next)
            break;
    }
    return target;
}

void TPageStack::SetCurrentPage(QWidget *Page)
{
    if (!Page || Page == FCurrent || FLayout->indexOf(Page) < 0)
        return;
    QWidget *former = FCurrent;
    QWidget *focus = window()->focusWidget();
    const bool focusOnFormer = focus && former && former->isAncestorOf(focus);
    QWidget *covered = FCovered;
    FCurrent = Page;
    FCovered = former && FKeptUnder.contains(qMakePair(former, Page)) ? former : nullptr;
    if (Page != covered) {
        // The new page first: the window never shows the stack without one.
        Page->show();
        Page->raise();
        RepaintAsOne(Page);
    } else {
        // Shown all along under the former one: it only comes on top.
        Page->raise();
        Page->update();
    }
    if (FCovered)
        CoverOpaquely(Page);
    if (former && former != FCovered) {
        if (focusOnFormer)
            focus->clearFocus(); // else hiding it looks for the next one in the whole window
        former->hide();
    }
    // A page covered so far that does not show now goes as well.
    if (covered && covered != Page)
        covered->hide();
    if (focusOnFormer)
        MoveFocusOnto(Page, focus);
    // A page that was covered and shows now, and one covered now (Qt tells
    // of the pages hidden itself).
    if (covered != FCovered) {
        if (covered == Page)
            NotifyCovered(Page, false);
        NotifyCovered(FCovered, true);
    }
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
