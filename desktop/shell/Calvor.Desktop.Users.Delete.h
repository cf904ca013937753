#pragma once
// The delete box of the user details (lightbox "lightBoxDeleteUser"): asks
// whether the user shall really be removed; its "Delete*" action removes it.

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class TBusyRequest;

class TframeUsersDelete : public QWidget
{
    Q_OBJECT
public:
    explicit TframeUsersDelete(QWidget *parent = nullptr);

    // Removes the user at the identity provider (cloud) or on the local
    // server, through the request engine with the busy overlay up (no input
    // meanwhile). Done gets the error text, empty exactly when the user was
    // removed; it never runs once the box is gone. Raises EmtCheckFailed for
    // an empty id, before any request; a call while one runs is ignored.
    using TDeleteDone = std::function<void(const QString &ErrorText)>;
    void DeleteUser(const QString &Auth0_User_ID, TDeleteDone Done);
    bool IsDeleting() const;

private:
    TBusyRequest *FDelete = nullptr;
    QLabel *FlblQuestion = nullptr;
};
