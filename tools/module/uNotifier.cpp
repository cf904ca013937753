/*
 * Holds the program's one current notifier and, by default, shows messages as modal boxes.
 */
#include "uNotifier.h"

#include <QApplication>
#include <QMessageBox>

namespace {

std::shared_ptr<TNotifier> &CurrentNotifier()
{
    // Created on first use, so it does not depend on the initialisation order of other static
    // objects.
    static std::shared_ptr<TNotifier> notifier = std::make_shared<TMessageBoxNotifier>();
    return notifier;
}

} // namespace

void TMessageBoxNotifier::ShowMessage(const QString &text)
{
    QMessageBox::information(QApplication::activeWindow(), QApplication::applicationDisplayName(), text);
}

void TMessageBoxNotifier::ShowError(const QString &text)
{
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(), text);
}

TNotifier &Notifier()
{
    return *CurrentNotifier();
}

void SetNotifier(std::shared_ptr<TNotifier> notifier)
{
    // Null restores the message boxes, so Notifier() always has an object to dereference.
    CurrentNotifier() = notifier ? std::move(notifier) : std::make_shared<TMessageBoxNotifier>();
}
