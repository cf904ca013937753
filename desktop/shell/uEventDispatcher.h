#pragma once
// The program's event loop runs on Qt's own event dispatcher, not GLib's.
//
//   UseQtEventDispatcher(); // before the application object is made
//
// GLib's loop signals its wake-up descriptor, a system call, for every event
// posted to it, and a page that shows posts an event for each of its widgets:
// bringing the genset list forward, a thousand widgets, made a thousand
// system calls and held the window for milliseconds on their account. Qt's
// own dispatcher wakes once for all the events posted in a pass. Nothing of
// the program needs GLib's loop (a file dialog of the desktop's theme runs a
// loop of its own while it shows).
void UseQtEventDispatcher();
