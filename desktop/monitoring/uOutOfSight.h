#pragma once
// Whether a widget is out of sight: part of a window on screen, but hidden
// (on a page not shown), on a page covered by another (TPageStack) or
// clipped away (scrolled out of its view). A
// widget in no shown window counts as in sight, so that widgets nobody
// shows yet keep up to date.
//
// Hundreds of genset cards share one list; those out of sight skip the
// work that only changes what they show.

class QWidget;

bool IsOutOfSight(const QWidget *Widget);
