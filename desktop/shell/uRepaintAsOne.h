#pragma once
// After a part of many widgets shows (a page, a tab, a panel's page), its
// first paint covers it as one rectangle.
//
//   page->show();
//   RepaintAsOne(page);
//
// Qt has every widget that shows ask for a repaint of its own rectangle, in
// an event posted at the show: a thousand events for a page of a thousand
// widgets, each of which marks its widget for the window's next paint (a
// millisecond or more of the pass after the show). Here the part's widgets'
// requests are dropped and the part asks for one repaint of the whole of
// it. Call it after the show, before the event loop runs again.
// User-interface thread only.

class QWidget;

void RepaintAsOne(QWidget *Part);
