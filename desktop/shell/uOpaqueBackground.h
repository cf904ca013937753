#pragma once
// Makes a widget paint its whole background itself, opaque, so that Qt
// paints nothing under it: the widgets it covers are left out of every
// paint of its area.
//
//   MakeOpaque(page); // a page shown over another one that stays shown
//
// Qt counts a widget as opaque only with a background filled from its
// palette; a style sheet with a background turns that fill off and paints
// the sheet's background instead, so the widget no longer counts as
// opaque, and every repaint of a needle or a readout over it also paints
// whatever lies under it (a list of cards). Here the widget paints, before
// its own paint, its palette's window brush and then its style sheet's
// background, as Qt would paint them, and says it paints all of its area.
// A brush that is not opaque is painted in its colour without the
// transparency: nothing under the widget shows through.

class QWidget;

void MakeOpaque(QWidget *Widget);
