/*
 * Routes each modal message to a replaceable handler, or to a message box while none is set. Show
 * and SetHandler share that handler through one function-local static.
 */
#include "uMessageNotifier.h"

#include <QApplication>
#include <QMessageBox>

namespace {

bool ShowMessageBox(TMessageKind kind, const QString &text)
{
    // Null when no window of the application is active; the box then opens without a parent.
    QWidget *parent = QApplication::activeWindow();
    const QString title = QApplication::applicationDisplayName();
    switch (kind) {
    case TMessageKind::Information:
        QMessageBox::information(parent, title, text);
        return true;
    case TMessageKind::Warning:
        QMessageBox::warning(parent, title, text);
        return true;
    case TMessageKind::Error:
        QMessageBox::critical(parent, title, text);
        return true;
    case TMessageKind::Confirmation:
        // Anything but Yes gives false, such as Enter on the preselected No.
        return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               == QMessageBox::Yes;
    }
    return false;
}

MessageNotifier::Handler &CurrentHandler()
{
    // Built on first use and empty until SetHandler fills it.
    static MessageNotifier::Handler handler;
    return handler;
}

} // namespace

namespace MessageNotifier {

bool Show(TMessageKind kind, const QString &text)
{
    const Handler &handler = CurrentHandler();
    return handler ? handler(kind, text) : ShowMessageBox(kind, text);
}

void SetHandler(Handler handler)
{
    CurrentHandler() = std::move(handler);
}

} // namespace MessageNotifier
