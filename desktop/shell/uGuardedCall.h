#pragma once
// Runs a caller's handler from a slot or event handler: what it throws is
// shown by the application's default error display instead of escaping.

#include "uMessageNotifier.h"

#include <QString>

#include <exception>
#include <functional>

inline void RunGuarded(const std::function<void()> &handler)
{
    if (!handler)
        return;
    try {
        handler();
    } catch (const std::exception &error) {
        MessageNotifier::ShowError(QString::fromUtf8(error.what()));
    } catch (...) {
        MessageNotifier::ShowError(QStringLiteral("Erro desconhecido."));
    }
}
