#pragma once
// The user details screen: one user and the gensets that user may see. Its
// content comes with the user administration; until then the page shows its
// header.

#include "Frame.Base.Header.h"
#include "uMainScreens.h"

class TFrameUsersDetails : public TfraHeader, public IUsersDetailsScreen
{
    Q_OBJECT
public:
    explicit TFrameUsersDetails(QWidget *parent = nullptr);

    QWidget *Frame() override { return this; }
    void Init(const QString &User_ID) override { FUser_ID = User_ID; }
    void CloseAll() override {}
    void SetOnAfterDelete(std::function<void()> handler) override { OnAfterDelete = std::move(handler); }

    QString User_ID() const { return FUser_ID; }
    std::function<void()> OnAfterDelete;

private:
    QString FUser_ID;
};
