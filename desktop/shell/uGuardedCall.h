#pragma once
// The one boundary between a slot, timer or event handler and the code it
// runs: nothing the code throws goes further (an exception leaving a Qt
// slot ends the program). Pick the policy after who started the work:
//
//   // Something the user did (a click, a menu item, a key): the error is
//   // shown by the application's default error display (the notifier).
//   connect(btnSave, &QPushButton::clicked, this, [this] { Guarded::Show([this] { btnSaveClick(); }); });
//
//   // Something that runs by itself (a timer, a poll, a reply, a component
//   // event): a message box the user did not ask for would pile up, so
//   // the error is logged with where it happened.
//   connect(tmrPoll, &QTimer::timeout, this, [this] { Guarded::Log("TfraFoo::tmrPollTimer", [this] { Poll(); }); });
//
// A handler that is empty does nothing. Guarded::Run is the boundary
// itself, for the rare place that hands the message to a display of its
// own (a frame stand's error display); use Show or Log everywhere else.

#include <QString>

#include <utility>

namespace Guarded {

// The text of the exception being handled; call it inside a catch block.
QString CurrentErrorText();

// Runs handler; what it throws reaches onError(text) instead of the caller.
template <typename F, typename OnError> void Run(F &&handler, OnError &&onError)
{
    if constexpr (requires { static_cast<bool>(handler); }) {
        if (!static_cast<bool>(handler))
            return;
    }
    try {
        std::forward<F>(handler)();
    } catch (...) {
        onError(CurrentErrorText());
    }
}

// The "show" policy: user actions.
void ShowError(const QString &text);
template <typename F> void Show(F &&handler)
{
    Run(std::forward<F>(handler), [](const QString &text) { ShowError(text); });
}

// The "log" policy: timers, polls, replies and component events. where
// names the handler in the log ("TfraGensetInfo::tmrSnowTimer").
void LogError(const char *where, const QString &text);
template <typename F> void Log(const char *where, F &&handler)
{
    Run(std::forward<F>(handler), [where](const QString &text) { LogError(where, text); });
}

} // namespace Guarded
