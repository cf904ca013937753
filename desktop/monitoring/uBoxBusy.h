#pragma once
// The boxes' server calls block the user-interface thread for the length of
// one request; meanwhile the busy overlay lies over the form so the user
// sees the wait and cannot click into a half-finished action.

#include "vesk.ksLoadingIndicator.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QWidget>

#include <utility>

template <class Call>
auto WithBusyOverlay(QWidget *owner, Call &&call) -> decltype(call())
{
    TVeskksLoadingIndicator overlay(owner);
    overlay.LoadingText()->setVisible(false);
    overlay.setIsModal(true);
    overlay.ShowLoading();
    // Let it paint once before the thread blocks; no user input meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    struct THide
    {
        TVeskksLoadingIndicator &overlay;
        ~THide() { overlay.HideLoading(); }
    } hide {overlay};
    return std::forward<Call>(call)();
}
