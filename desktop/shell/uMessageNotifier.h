#pragma once
// The one way the desktop client shows modal messages: the application's
// default error display and the notices of the screens. Tests replace the
// handler, since a modal box would block them.

#include <QString>

#include <functional>

enum class TMessageKind { Information, Warning, Error, Confirmation };

namespace MessageNotifier {

// Shows a message; for Confirmation returns true when the user chose Yes,
// for the other kinds always true.
using Handler = std::function<bool(TMessageKind kind, const QString &text)>;

bool Show(TMessageKind kind, const QString &text);
inline void ShowError(const QString &text) { Show(TMessageKind::Error, text); }
inline void ShowWarning(const QString &text) { Show(TMessageKind::Warning, text); }
inline void ShowInformation(const QString &text) { Show(TMessageKind::Information, text); }
inline bool Confirm(const QString &text) { return Show(TMessageKind::Confirmation, text); }

// Replaces the handler (a message box by default); an empty handler restores it.
void SetHandler(Handler handler);

} // namespace MessageNotifier
