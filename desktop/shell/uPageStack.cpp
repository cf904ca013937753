#include "uPageStack.h"

#include <QStackedLayout>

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
    if (former) {
        if (focusOnFormer)
            focus->clearFocus(); // else hiding it looks for the next one in the whole window
        former->hide();
    }
    if (focusOnFormer)
        MoveFocusOnto(Page, focus);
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
