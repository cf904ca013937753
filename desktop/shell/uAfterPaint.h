#pragma once
// The next step of a handler that first puts something on screen (a busy
// overlay with its caption) and then does work the user should see it for.
// Instead of pumping events on the spot, the handler returns to the event
// loop and the step runs from it once the widget has painted.
//
//   ksLoadingIndicator1->ShowLoading();
//   RunAfterPaint(ksLoadingIndicator1->Indicator(), this, [this] { close(); });

#include <functional>

class QObject;
class QWidget;

// Runs step on the user-interface thread after widget's next paint has
// finished, or after fallbackMs when it does not paint (its window is not on
// screen). Runs it once, and never once context or widget is gone.
void RunAfterPaint(QWidget *widget, QObject *context, std::function<void()> step, int fallbackMs = 250);
