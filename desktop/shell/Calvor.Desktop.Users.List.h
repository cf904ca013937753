#pragma once
// The user list screen ("Usuários"). Its cards, sorting and new-user box
// come with the user administration; until then the page shows its header.

#include "Frame.Base.Header.h"
#include "uMainScreens.h"

class TFrameUsersList : public TfraHeader, public IUsersListScreen
{
    Q_OBJECT
public:
    explicit TFrameUsersList(QWidget *parent = nullptr);

    QWidget *Frame() override { return this; }
    void Init() override {}
    void CloseAll() override {}
    void SetOnUpdateUserEvent(std::function<void(const QString &)> handler) override
    {
        OnUpdateUserEvent = std::move(handler);
    }

    std::function<void(const QString &)> OnUpdateUserEvent;
};
