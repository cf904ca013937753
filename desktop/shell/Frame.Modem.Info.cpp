/*
 * Paints an on/off switch and runs the row that pairs it with a genset's name. A toggle by the
 * user goes through SwitchToggled(), which locks the row and hands it to the owner's handler; the
 * row then stays locked until EndChange(). Toggles made by code go through SetCanView(), which
 * raises a flag so that the same signal is ignored. A highlight rectangle behind the row's
 * contents follows the mouse and the row's size.
 */
#include "Frame.Modem.Info.h"

#include "uExceptions.h"
#include "uGuardedCall.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

TToggleSwitch::TToggleSwitch(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void TToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // With the 44 x 22 size the track is 42 x 20 starting at (1, 1), which gives a radius of 10
    // and half-circle ends.
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = track.height() / 2;
    QColor fill = isChecked() ? QColor(0x1E, 0x90, 0xFF) : QColor(0x3A, 0x40, 0x4C);
    if (!isEnabled())
        fill = fill.darker(150);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, radius, radius);
    // The knob is 16 wide and keeps 2 pixels from the track's edge: its left side is at 3 when off
    // and at 43 - 2 - 16 = 25 when on.
    const qreal knob = track.height() - 4;
    const qreal x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    painter.setBrush(isEnabled() ? QColor(Qt::white) : QColor(0xB0, 0xB0, 0xB0));
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
}

TfraModemDetail::TfraModemDetail(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("fraModemDetail");
    setFixedSize(ItemWidth, ItemHeight);

    // The highlight is in no layout, since it has to cover the whole row; resizeEvent() sizes it.
    // It ignores the mouse so that clicks reach the switch.
    FRectangle1 = new QWidget(this);
    FRectangle1->setObjectName("Rectangle1");
    FRectangle1->setAttribute(Qt::WA_StyledBackground);
    FRectangle1->setAttribute(Qt::WA_TransparentForMouseEvents);
    FRectangle1->setStyleSheet(QStringLiteral("#Rectangle1 { background-color: rgba(255, 255, 255, 31); "
                                             "border-radius: 5px; }"));
    FRectangle1->hide();

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 14, 0);
    row->setSpacing(10);
    FimgCalvor = new QLabel(this);
    FimgCalvor->setObjectName("imgCalvor");
    FimgCalvor->setFixedSize(18, 18);
    FimgCalvor->setPixmap(QPixmap(QStringLiteral(":/images/user-genset.svg")).scaled(18, 18, Qt::KeepAspectRatio,
                                                                                 Qt::SmoothTransformation));
    FlblName = new QLabel(this);
    FlblName->setObjectName("lblName");
    FlblName->setAlignment(Qt::AlignCenter);
    FlblName->setStyleSheet(QStringLiteral("QLabel { color: #ECEFF4; font-size: 14px; background: transparent; }"));
    FswtchCanThisUserView = new TToggleSwitch(this);
    FswtchCanThisUserView->setObjectName("swtchCanThisUserView");
    row->addWidget(FimgCalvor);
    row->addWidget(FlblName, 1);
    row->addWidget(FswtchCanThisUserView);

    // The toggled signal fires for clicks and for setChecked() alike, which is why SetCanView()
    // needs its flag.
    connect(FswtchCanThisUserView, &QAbstractButton::toggled, this, [this] { SwitchToggled(); });
}

void TfraModemDetail::Init(const TGensetInfo &GensetInfo)
{
    FCalvorInfo = GensetInfo;
    FlblName->setText(GensetInfo.GetName());
    bool canView = false;
    try {
        // If the getter throws, the assignment never happens and canView keeps its false.
        canView = GensetInfo.GetCanThisUserView();
    } catch (const EConvertError &) {
        // An entry without the flag shows the switch off.
    }
    SetCanView(canView);
}

qint32 TfraModemDetail::GetID() const
{
    return FCalvorInfo.GetID();
}

void TfraModemDetail::SetCanView(bool on)
{
    // The signal is emitted inside setChecked(), so the flag only has to stand for the length of
    // that call.
    FSetting = true;
    FswtchCanThisUserView->setChecked(on);
    FSetting = false;
}

bool TfraModemDetail::CanView() const
{
    return FswtchCanThisUserView->isChecked();
}

void TfraModemDetail::SwitchToggled()
{
    if (FSetting || !FOnChange)
        return;
    // The row is locked before the handler runs, so a handler that calls EndChange() straight away
    // still leaves the row enabled.
    FChanging = true;
    setEnabled(false);
    setCursor(Qt::BusyCursor);
    // Becomes true only when the handler returns normally. If it throws, no save is under way that
    // would call EndChange() later, so the row is unlocked here.
    bool started = false;
    Guarded::Show([&] {
        FOnChange(this);
        started = true;
    });
    if (!started)
        EndChange();
}

// Leaves the switch where the user put it; an owner that wants the old position back calls
// SetCanView() as well.
void TfraModemDetail::EndChange()
{
    FChanging = false;
    setEnabled(true);
    unsetCursor();
}

void TfraModemDetail::enterEvent(QEnterEvent *event)
{
    FRectangle1->show();
    QWidget::enterEvent(event);
}

void TfraModemDetail::leaveEvent(QEvent *event)
{
    FRectangle1->hide();
    QWidget::leaveEvent(event);
}

void TfraModemDetail::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FRectangle1->setGeometry(rect());
    // Keeps the highlight behind the name, the icon and the switch.
    FRectangle1->lower();
}
