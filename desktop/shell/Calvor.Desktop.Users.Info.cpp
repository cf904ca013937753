/*
 * Shows one user as a card in a list: avatar, name, e-mail, latest login, number of logins and
 * access level, highlighted under the pointer. The labels hold the texts: the setters write into
 * them, and the getters and Clicked read them back. One event filter, installed on the content
 * layer and on the name, turns pointer events into the highlight and the click. The avatar paints
 * the name's initial until a downloaded picture has been decoded, then the picture. Cloud or local
 * mode decides which columns Init shows and which value a click reports.
 */
#include "Calvor.Desktop.Users.Info.h"

#include "Frame.User.New.h"
#include "uElidedLabel.h"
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

// A name or an e-mail wider than its column ends in an ellipsis.
QLabel *CardLabel(const QString &name, int width, QWidget *parent, bool elided = false)
{
    QLabel *label = elided ? new TElidedLabel(parent) : new QLabel(parent);
    label->setObjectName(name);
    label->setFixedWidth(width);
    label->setStyleSheet(kGrey);
    // Pointer events pass through the label to FlytMain, whose filter handles hover and clicks for
    // the whole card.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Hidden columns keep their place, so the columns stay under their headers.
    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Preferred);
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
    // A null pixmap brings the initial back, since paintEvent picks between the two by isNull.
    FPicture = picture;
    update();
}

void TUserAvatar::SetInitial(const QString &name)
{
    // "  ana" gives "A"; an empty or blank name gives a plain circle without a letter.
    FInitial = name.trimmed().left(1).toUpper();
    update();
}

void TUserAvatar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    // The half pixel inset keeps the antialiased edge of the circle inside the widget instead of
    // being cut off at its border.
    circle.addEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    if (!FPicture.isNull()) {
        painter.setClipPath(circle);
        // The picture is scaled to fill the whole square, whatever its proportions, and the clip
        // path cuts it round.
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
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // Created before FlytMain, so it lies beneath it in the stacking order and the highlight shows
    // behind the texts.
    FRectangle1 = new QWidget(this);
    FRectangle1->setObjectName("Rectangle1");
    FRectangle1->setAttribute(Qt::WA_StyledBackground);
    FRectangle1->setAttribute(Qt::WA_TransparentForMouseEvents);
    FRectangle1->setStyleSheet(QStringLiteral("#Rectangle1 { background-color: rgba(255, 255, 255, 51); "
                                             "border-radius: 6px; }"));
    FRectangle1->hide();

    FlytMain = new QWidget(this);
    FlytMain->setObjectName("lytMain");
    FlytMain->setCursor(Qt::PointingHandCursor);
    FlytMain->setAttribute(Qt::WA_Hover);
    FlytMain->installEventFilter(this);

    auto *row = new QHBoxLayout(FlytMain);
    row->setContentsMargins(UserColumns::LeftMargin, 0, UserColumns::RightMargin, 0);
    row->setSpacing(UserColumns::Spacing);
    FCircle1 = new TUserAvatar(FlytMain);
    FlblName = CardLabel("lblName", UserColumns::Name, FlytMain, true);
    FlblName->setStyleSheet(QStringLiteral("QLabel { color: #0A86B1; font-size: 14px; font-weight: bold; "
                                          "background: transparent; }"));
    // Undoes the setting made by CardLabel: the name receives pointer events itself and so needs
    // the filter installed on it as well.
    FlblName->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    FlblName->installEventFilter(this);
    FlblEmail = CardLabel("lblEmail", UserColumns::Email, FlytMain, true);
    FlblLatestLogin = CardLabel("lblLatestLogin", UserColumns::LatestLogin, FlytMain);
    FlblNumberOfLogins = CardLabel("lblNumberOfLogins", UserColumns::NumberOfLogins, FlytMain);
    FlblPermission = CardLabel("lblPermission", UserColumns::Permission, FlytMain);
    row->addWidget(FCircle1);
    row->addWidget(FlblName);
    row->addWidget(FlblEmail);
    row->addWidget(FlblLatestLogin);
    row->addWidget(FlblNumberOfLogins);
    row->addWidget(FlblPermission);
    // Takes the surplus width, so the columns keep their fixed widths and stay at the left on a
    // wide card.
    row->addStretch(1);
    SetColumnWidths(UserColumns::Design);
}

void TfraUserInfo::Init()
{
    SetHover(false);
    const bool cloud = UsersCloudMode();
    // Only cloud mode shows the two login columns. CardLabel made them keep their space when
    // hidden, so the access level does not move left in local mode.
    FlblLatestLogin->setVisible(cloud);
    FlblNumberOfLogins->setVisible(cloud);
}

void TfraUserInfo::SetColumnWidths(const TUserColumnWidths &Widths)
{
    // Widths is matched by position: name, e-mail, latest login, number of logins, access level.
    // The avatar has a fixed size and is not part of it. The minimum width is taken after the loop
    // so that it counts the new widths.
    const std::array<QLabel *, 5> columns {FlblName, FlblEmail, FlblLatestLogin, FlblNumberOfLogins, FlblPermission};
    for (std::size_t i = 0; i < columns.size(); ++i)
        columns[i]->setFixedWidth(Widths[i]);
    // The row is laid over the card by hand: the card asks for its width.
    setMinimumWidth(FlytMain->layout()->minimumSize().width());
}

void TfraUserInfo::Permission(bool Is_Admin, bool Can_Write)
{
    FlblPermission->setText(PermissionText(Is_Admin, Can_Write));
}

QString TfraUserInfo::UserName() const
{
    return FlblName->text();
}

void TfraUserInfo::setUserName(const QString &value)
{
    FlblName->setText(value);
    // The avatar's letter is derived from the name, so both are changed here together.
    FCircle1->SetInitial(value);
}

QString TfraUserInfo::Email() const
{
    return FlblEmail->text();
}

void TfraUserInfo::setEmail(const QString &value)
{
    FlblEmail->setText(value);
}

QString TfraUserInfo::LatestLogin() const
{
    return FlblLatestLogin->text();
}

void TfraUserInfo::setLatestLogin(const QString &value)
{
    FlblLatestLogin->setText(value);
}

QString TfraUserInfo::NumberOfLogins() const
{
    return FlblNumberOfLogins->text();
}

void TfraUserInfo::setNumberOfLogins(const QString &value)
{
    // The getter returns this formatted text, which need not equal the value passed in.
    FlblNumberOfLogins->setText(NumberOfLoginsText(value));
}

void TfraUserInfo::setPicture(const QString &url)
{
    // Without an address nothing is requested and the avatar stays as it is.
    if (url.isEmpty())
        return;
    // The card is the context: a card freed meanwhile gets no picture.
    HttpAsync::instance().submit(DownloadRequest(url), this, [this, url](const HttpReply &reply) {
        // A failed download is passed on as empty data, which PictureArrived ignores, so the
        // initial stays visible.
        PictureArrived(url, reply.isSuccess() ? reply.body : QByteArray());
    });
}

void TfraUserInfo::PictureArrived(const QString &url, const QByteArray &data)
{
    if (data.isEmpty())
        return;
    // The handler gets the address with the raw bytes before they are decoded, so it also receives
    // data that LoadAvatar then rejects.
    if (FOnLoadImage)
        Guarded::Show([&] { FOnLoadImage(url, data); });
    LoadAvatar(data);
}

bool TfraUserInfo::LoadAvatar(const QByteArray &data)
{
    QPixmap picture;
    // Data that is not a readable image leaves the current avatar untouched.
    if (!picture.loadFromData(data))
        return false;
    FCircle1->SetPicture(picture);
    return true;
}

void TfraUserInfo::SetHover(bool on)
{
    FRectangle1->setVisible(on);
    // The name and the access level are left out: the name keeps its own blue style and the access
    // level stays grey.
    for (QLabel *label : {FlblEmail, FlblLatestLogin, FlblNumberOfLogins})
        label->setStyleSheet(on ? kWhite : kGrey);
}

void TfraUserInfo::Clicked()
{
    if (!FOnUpdateUserEvent)
        return;
    // The handler receives the e-mail in cloud mode and the user id on a local server, so it has
    // to read the value by the same mode.
    const QString value = UsersCloudMode() ? FlblEmail->text() : FUser_ID;
    Guarded::Show([&] { FOnUpdateUserEvent(value); });
}

bool TfraUserInfo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FlytMain || watched == FlblName) {
        switch (event->type()) {
        case QEvent::Enter:
            SetHover(true);
            break;
        case QEvent::Leave:
            // Moving from the name to another part of the card sends the name a Leave while the
            // pointer is still over FlytMain. The highlight goes only once the whole card has been
            // left.
            if (!FlytMain->underMouse())
                SetHover(false);
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
                Clicked();
                // Consuming the release stops it from travelling from the name up to FlytMain,
                // where this filter would report the same click again.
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
    // Neither child is in a layout of the card, so both are stretched here by hand to the new
    // size, the highlight exactly under the content.
    FRectangle1->setGeometry(rect());
    FlytMain->setGeometry(rect());
}
