#include "Calvor.Desktop.Users.Info.h"

#include "Frame.User.New.h"
#include "uGuardedCall.h"
#include "uHttpAsync.h"
#include "vesk_utils.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

const char kGrey[] = "QLabel { color: #9AA3B2; font-size: 13px; background: transparent; }";
const char kWhite[] = "QLabel { color: #FFFFFF; font-size: 13px; background: transparent; }";

QLabel *CardLabel(const QString &name, int width, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setFixedWidth(width);
    label->setStyleSheet(kGrey);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Hidden columns keep their place, so the columns stay under their headers.
    QSizePolicy policy = label->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    label->setSizePolicy(policy);
    return label;
}

} // namespace

TUserAvatar::TUserAvatar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("Circle1");
    setFixedSize(UserColumns::Avatar, UserColumns::Avatar);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TUserAvatar::SetPicture(const QPixmap &picture)
{
    FPicture = picture;
    update();
}

void TUserAvatar::SetInitial(const QString &name)
{
    FInitial = name.trimmed().left(1).toUpper();
    update();
}

void TUserAvatar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    if (!FPicture.isNull()) {
        painter.setClipPath(circle);
        painter.drawPixmap(rect(), FPicture);
        return;
    }
    painter.fillPath(circle, QColor(0x3A, 0x40, 0x4C));
    painter.setPen(QColor(0xEC, 0xEF, 0xF4));
    QFont font = painter.font();
    font.setPixelSize(15);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(rect(), Qt::AlignCenter, FInitial);
}

TfraUserInfo::TfraUserInfo(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("fraUserInfo");
    setFixedHeight(DesignHeight);
    setMinimumWidth(885);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    Rectangle1 = new QWidget(this);
    Rectangle1->setObjectName("Rectangle1");
    Rectangle1->setAttribute(Qt::WA_StyledBackground);
    Rectangle1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Rectangle1->setStyleSheet(QStringLiteral("#Rectangle1 { background-color: rgba(255, 255, 255, 51); "
                                             "border-radius: 6px; }"));
    Rectangle1->hide();

    lytMain = new QWidget(this);
    lytMain->setObjectName("lytMain");
    lytMain->setCursor(Qt::PointingHandCursor);
    lytMain->setAttribute(Qt::WA_Hover);
    lytMain->installEventFilter(this);

    auto *row = new QHBoxLayout(lytMain);
    row->setContentsMargins(UserColumns::LeftMargin, 0, 8, 0);
    row->setSpacing(UserColumns::Spacing);
    Circle1 = new TUserAvatar(lytMain);
    lblName = CardLabel("lblName", UserColumns::Name, lytMain);
    lblName->setStyleSheet(QStringLiteral("QLabel { color: #0A86B1; font-size: 14px; font-weight: bold; "
                                          "background: transparent; }"));
    lblName->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    lblName->installEventFilter(this);
    lblEmail = CardLabel("lblEmail", UserColumns::Email, lytMain);
    lblLatestLogin = CardLabel("lblLatestLogin", UserColumns::LatestLogin, lytMain);
    lblNumberOfLogins = CardLabel("lblNumberOfLogins", UserColumns::NumberOfLogins, lytMain);
    lblPermission = CardLabel("lblPermission", UserColumns::Permission, lytMain);
    row->addWidget(Circle1);
    row->addWidget(lblName);
    row->addWidget(lblEmail);
    row->addWidget(lblLatestLogin);
    row->addWidget(lblNumberOfLogins);
    row->addWidget(lblPermission);
    row->addStretch(1);
}

void TfraUserInfo::Init()
{
    SetHover(false);
    const bool cloud = UsersCloudMode();
    lblLatestLogin->setVisible(cloud);
    lblNumberOfLogins->setVisible(cloud);
}

void TfraUserInfo::Permission(bool Is_Admin, bool Can_Write)
{
    lblPermission->setText(PermissionText(Is_Admin, Can_Write));
}

QString TfraUserInfo::UserName() const
{
    return lblName->text();
}

void TfraUserInfo::setUserName(const QString &value)
{
    lblName->setText(value);
    Circle1->SetInitial(value);
}

QString TfraUserInfo::Email() const
{
    return lblEmail->text();
}

void TfraUserInfo::setEmail(const QString &value)
{
    lblEmail->setText(value);
}

QString TfraUserInfo::LatestLogin() const
{
    return lblLatestLogin->text();
}

void TfraUserInfo::setLatestLogin(const QString &value)
{
    lblLatestLogin->setText(value);
}

QString TfraUserInfo::NumberOfLogins() const
{
    return lblNumberOfLogins->text();
}

void TfraUserInfo::setNumberOfLogins(const QString &value)
{
    lblNumberOfLogins->setText(NumberOfLoginsText(value));
}

void TfraUserInfo::setPicture(const QString &url)
{
    if (url.isEmpty())
        return;
    // The card is the context: a card freed meanwhile gets no picture.
    HttpAsync::instance().submit(DownloadRequest(url), this, [this, url](const HttpReply &reply) {
        PictureArrived(url, reply.isSuccess() ? reply.body : QByteArray());
    });
}

void TfraUserInfo::PictureArrived(const QString &url, const QByteArray &data)
{
    if (data.isEmpty())
        return;
    if (FOnLoadImage)
        Guarded::Show([&] { FOnLoadImage(url, data); });
    LoadAvatar(data);
}

bool TfraUserInfo::LoadAvatar(const QByteArray &data)
{
    QPixmap picture;
    if (!picture.loadFromData(data))
        return false;
    Circle1->SetPicture(picture);
    return true;
}

void TfraUserInfo::SetHover(bool on)
{
    Rectangle1->setVisible(on);
    for (QLabel *label : {lblEmail, lblLatestLogin, lblNumberOfLogins})
        label->setStyleSheet(on ? kWhite : kGrey);
}

void TfraUserInfo::Clicked()
{
    if (!FOnUpdateUserEvent)
        return;
    const QString value = UsersCloudMode() ? lblEmail->text() : FUser_ID;
    Guarded::Show([&] { FOnUpdateUserEvent(value); });
}

bool TfraUserInfo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lytMain || watched == lblName) {
        switch (event->type()) {
        case QEvent::Enter:
            SetHover(true);
            break;
        case QEvent::Leave:
            if (!lytMain->underMouse())
                SetHover(false);
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
                Clicked();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfraUserInfo::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Rectangle1->setGeometry(rect());
    lytMain->setGeometry(rect());
}
