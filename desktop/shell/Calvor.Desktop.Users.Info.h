#pragma once
// The user card of the user list: avatar, name, e-mail, last login, number
// of logins and access level of one user. A click hands the user to the
// list (the e-mail in cloud mode, the user's id on a local server).

#include "Calvor.Desktop.Users.Rules.h"

#include <QByteArray>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

// The widths of the card's columns, shared with the list's column headers.
namespace UserColumns {
inline constexpr int Avatar = 32;
inline constexpr int Name = 210;
inline constexpr int Email = 250;
inline constexpr int LatestLogin = 140;
inline constexpr int NumberOfLogins = 100;
inline constexpr int Permission = 120;
inline constexpr int Spacing = 12;
inline constexpr int LeftMargin = 16;
inline constexpr int RightMargin = 8;
inline constexpr TUserColumnWidths Design {Name, Email, LatestLogin, NumberOfLogins, Permission};
// The room the five columns share in a card CardWidth wide (the avatar and
// the gaps taken off).
constexpr int ColumnsRoom(int CardWidth)
{
    return CardWidth - LeftMargin - Avatar - RightMargin - 6 * Spacing;
}
} // namespace UserColumns

// The round avatar: the picture stretched into a circle, or the name's
// first letter on a grey disc while there is none.
class TUserAvatar : public QWidget
{
    Q_OBJECT
public:
    explicit TUserAvatar(QWidget *parent = nullptr);
    void SetPicture(const QPixmap &picture);
    bool HasPicture() const { return !FPicture.isNull(); }
    void SetInitial(const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap FPicture;
    QString FInitial;
};

class TfraUserInfo : public QWidget
{
    Q_OBJECT
public:
    using TUpdateUserEvent = std::function<void(const QString &value)>;
    using TLoadImageEvent = std::function<void(const QString &url, const QByteArray &data)>;

    static constexpr int DesignWidth = 1021;
    static constexpr int DesignHeight = 53;

    explicit TfraUserInfo(QWidget *parent = nullptr);

    // Hides the hover highlight; the login columns show in cloud mode only.
    void Init();
    void Permission(bool Is_Admin, bool Can_Write);
    // The widths of the five columns, the same as the list's headers.
    void SetColumnWidths(const TUserColumnWidths &Widths);

    QString User_ID() const { return FUser_ID; }
    void setUser_ID(const QString &value) { FUser_ID = value; }
    QString UserName() const;
    void setUserName(const QString &value);
    QString Email() const;
    void setEmail(const QString &value);
    QString LatestLogin() const;
    void setLatestLogin(const QString &value);
    QString NumberOfLogins() const;
    void setNumberOfLogins(const QString &value);
    // Starts the download of the picture on a thread-pool task; the picture
    // is shown (and handed to OnLoadImage) on the user-interface thread, and
    // dropped when the card is gone by then. A failed download leaves the
    // avatar as it is.
    void setPicture(const QString &url);
    // Shows picture data already at hand (from the list's cache).
    bool LoadAvatar(const QByteArray &data);

    void setOnUpdateUserEvent(TUpdateUserEvent handler) { FOnUpdateUserEvent = std::move(handler); }
    void setOnLoadImage(TLoadImageEvent handler) { FOnLoadImage = std::move(handler); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void SetHover(bool on);
    void Clicked();
    void PictureArrived(const QString &url, const QByteArray &data);

    TUpdateUserEvent FOnUpdateUserEvent;
    TLoadImageEvent FOnLoadImage;
    QString FUser_ID;

    QWidget *FlytMain = nullptr;
    TUserAvatar *FCircle1 = nullptr;
    QLabel *FlblName = nullptr;
    QLabel *FlblEmail = nullptr;
    QLabel *FlblNumberOfLogins = nullptr;
    QLabel *FlblLatestLogin = nullptr;
    QLabel *FlblPermission = nullptr;
    QWidget *FRectangle1 = nullptr;
};
