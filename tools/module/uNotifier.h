#pragma once
// The one way the service programs show a modal message. Tests replace the
// notifier with one that records the texts, since a modal box would block
// an offscreen run.

#include <QString>

#include <memory>

class TNotifier
{
public:
    virtual ~TNotifier() = default;
    // An information for the user (the programs' own messages).
    virtual void ShowMessage(const QString &text) = 0;
    // An error no screen handled (what the default exception display shows).
    virtual void ShowError(const QString &text) = 0;
};

// Message boxes on the active window.
class TMessageBoxNotifier : public TNotifier
{
public:
    void ShowMessage(const QString &text) override;
    void ShowError(const QString &text) override;
};

// The notifier in use; a TMessageBoxNotifier until SetNotifier() replaces it.
// Both are for the user-interface thread only.
TNotifier &Notifier();
void SetNotifier(std::shared_ptr<TNotifier> notifier);
