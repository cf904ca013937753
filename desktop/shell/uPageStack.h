#pragma once
// The main window's pages: one shows at a time, over the whole stack; the
// stack's size hints are those of its largest page, as a QStackedWidget's.
//
//   auto *pages = new TPageStack(parent);
//   pages->AddPage(list);
//   pages->SetCurrentPage(list); // CurrentChanged follows
//
// A QStackedWidget turns updates off and on again around a change of page,
// and each turn walks every widget of every page: with a list of cards and a
// genset's parameters behind the others, two walks over thousands of widgets
// for every change. Here only the two pages that change are touched, the new
// page asks for its first paint as one rectangle (RepaintAsOne), and the
// window's first paint after a change waits for the timers then due, so that
// the change and that paint do not hold the event loop in one pass.

#include <QList>
#include <QPair>
#include <QWidget>

class QStackedLayout;

class TPageStack : public QWidget
{
    Q_OBJECT

public:
    explicit TPageStack(QWidget *Parent = nullptr);

    // Adds a page, hidden; the first one added shows.
    void AddPage(QWidget *Page);
    QWidget *CurrentPage() const { return FCurrent; }
    // Shows Page instead of the page shown now; the keyboard focus, if it
    // was on the page that goes, moves onto the new one.
    void SetCurrentPage(QWidget *Page);
    // When Upper is shown from Lower, Lower stays shown under it; Upper
    // then paints its background (the palette's window colour), and a
    // screen reader sees Lower as hidden, without children. Both ways
    // (each page kept under the other), going back and forth between the
    // two neither hides nor shows either.
    void KeepShownUnder(QWidget *Lower, QWidget *Upper);
    // The page shown under the current one, or null.
    QWidget *CoveredPage() const { return FCovered; }
    // Whether Widget lies on the covered page.
    bool IsCovered(const QWidget *Widget) const;
    // Where the Tab key (Next) or Shift+Tab moves the keyboard focus in this
    // window while a page is covered: the widget Qt would choose, passing
    // over the covered page's; null when no page is covered or none takes
    // the focus (Qt's own choice then holds).
    QWidget *TabTarget(bool Next) const;

signals:
    void CurrentChanged(QWidget *Page);

private:
    static void CoverOpaquely(QWidget *Upper);
    void MoveFocusOnto(QWidget *Page, QWidget *FormerFocus);

    QStackedLayout *FLayout = nullptr;
    QWidget *FCurrent = nullptr;
    QList<QPair<QWidget *, QWidget *>> FKeptUnder; // (lower, upper)
    QWidget *FCovered = nullptr;
};
