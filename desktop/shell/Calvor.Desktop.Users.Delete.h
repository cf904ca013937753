#pragma once
// The delete box of the user details (lightbox "lightBoxDeleteUser"): asks
// whether the user shall really be removed; its "Delete*" action removes it.

#include <QString>
#include <QWidget>

class QLabel;

class TframeUsersDelete : public QWidget
{
    Q_OBJECT
public:
    explicit TframeUsersDelete(QWidget *parent = nullptr);

    // Removes the user at the identity provider (cloud) or on the local
    // server. ErrorText is empty exactly when the user was removed. Raises
    // EmtCheckFailed for an empty id, before any request.
    void DeleteUser(const QString &Auth0_User_ID, QString &ErrorText);

private:
    QLabel *FlblQuestion = nullptr;
};
