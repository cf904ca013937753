#pragma once
// A notifier for tests: records the texts that would have been shown in
// modal message boxes, and installs itself for the lifetime of the object.

#include "uNotifier.h"

#include <QStringList>

class RecordingNotifier : public TNotifier
{
public:
    void ShowMessage(const QString &text) override { Messages.append(text); }
    void ShowError(const QString &text) override { Errors.append(text); }

    QStringList Messages;
    QStringList Errors;
};

// Installs a RecordingNotifier and puts the message boxes back afterwards.
class ScopedRecordingNotifier
{
public:
    ScopedRecordingNotifier() : FNotifier(std::make_shared<RecordingNotifier>()) { SetNotifier(FNotifier); }
    ~ScopedRecordingNotifier() { SetNotifier(nullptr); }
    RecordingNotifier *operator->() const { return FNotifier.get(); }
    RecordingNotifier &operator*() const { return *FNotifier; }

private:
    std::shared_ptr<RecordingNotifier> FNotifier;
};
