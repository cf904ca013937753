/*
 * Turns the exception in flight into text and hands such text to the user's message display or to
 * the log.
 */
#include "uGuardedCall.h"

#include "uMessageNotifier.h"

#include <QtGlobal>

#include <exception>

namespace Guarded {

QString CurrentErrorText()
{
    try {
        // With no exception in flight, this ends the program.
        throw;
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("Erro inesperado.");
    }
}

void ShowError(const QString &text)
{
    MessageNotifier::ShowError(text);
}

void LogError(const char *where, const QString &text)
{
    qWarning("%s failed: %s", where, qUtf8Printable(text));
}

} // namespace Guarded
