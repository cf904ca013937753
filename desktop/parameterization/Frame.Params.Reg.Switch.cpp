/*
 * Edits one raw register word as an on/off state. SetValue_Old stores the configured word and
 * SetValue_New a newer one. Both move the switch with its signals blocked and then run the slot
 * themselves, while a user's click reaches the same slot through toggled. GetValue_New hands back
 * a stored word whenever the switch stands where that word had put it.
 */
#include "Frame.Params.Reg.Switch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>

namespace {

QString StateText(bool On)
{
    return On ? QStringLiteral("Habilitado") : QStringLiteral("Desabilitado");
}

} // namespace

TSwitchButton::TSwitchButton(QWidget *Parent)
    : QAbstractButton(Parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
}

// The thumb's size and travel follow from the track's height: at 212 by 29 the track is 210 by 23
// and the thumb 19 wide, its left edge at x 3 when off and 190 when on.
void TSwitchButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 3, -1, -3);
    const qreal radius = track.height() / 2;
    const QColor on(0x1E, 0x88, 0xE5);
    const QColor off(0x55, 0x5A, 0x64);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isEnabled() ? (isChecked() ? on : off) : off.darker(140));
    painter.drawRoundedRect(track, radius, radius);
    const qreal thumb = track.height() - 4;
    const qreal x = isChecked() ? track.right() - 2 - thumb : track.left() + 2;
    painter.setBrush(QColor(0xF5, 0xF5, 0xF5));
    painter.drawEllipse(QRectF(x, track.top() + 2, thumb, thumb));
}

TfraRegSwitch::TfraRegSwitch(QWidget *Parent, const QString &KeyText)
    : TfraKeyValueBase(Parent, KeyText)
{
    QWidget *frame = NewEditorFrame(QStringLiteral("fraValueSwitch"));
    FswitchValue = new TSwitchButton(frame);
    FswitchValue->setObjectName(QStringLiteral("switchValue"));
    FillEditorFrame(frame, FswitchValue, QMargins(0, 0, 4, 0));
    FlblInfo = new QLabel(StateText(false), FswitchValue);
    FlblInfo->setObjectName(QStringLiteral("lblInfo"));
    FlblInfo->setAlignment(Qt::AlignCenter);
    // The label fills the button, so clicks have to pass through it to reach the switch.
    FlblInfo->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *inside = new QHBoxLayout(FswitchValue);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->addWidget(FlblInfo);
    SetEditor(frame);
    connect(FswitchValue, &QAbstractButton::toggled, this, &TfraRegSwitch::fraValueSwitchswitchValueSwitch);
}

void TfraRegSwitch::SetOn(bool On)
{
    const QSignalBlocker blocker(FswitchValue);
    FswitchValue->setChecked(On);
}

void TfraRegSwitch::SetValue_Old(const TRegistersProperty &Value)
{
    FRegConfig = Value;
    FConfiguredOn = FGivenOn = Value.Value == 1;
    FGivenRaw = Value.Value;
    edtReadOnly()->setText(StateText(FConfiguredOn));
    SetOn(FConfiguredOn);
    // Called directly because SetOn blocks toggled, and because the alert can change with
    // FConfiguredOn even when the switch does not move.
    fraValueSwitchswitchValueSwitch();
}

void TfraRegSwitch::SetValue_New(quint16 Value)
{
    FGivenOn = Value == 1;
    FGivenRaw = Value;
    SetOn(FGivenOn);
    fraValueSwitchswitchValueSwitch();
}

quint16 TfraRegSwitch::GetValue_New() const
{
    const bool on = FswitchValue->isChecked();
    if (on == FGivenOn)
        return FGivenRaw;
    // With 2 configured and 1 given, switching off returns the configured 2, not 0.
    if (on == FConfiguredOn)
        return FRegConfig.Value;
    // Reached only when both stored words stand for the opposite state.
    return on ? 1 : 0;
}

void TfraRegSwitch::fraValueSwitchswitchValueSwitch()
{
    FlblInfo->setText(StateText(FswitchValue->isChecked()));
    SetAlert(FswitchValue->isChecked() != FConfiguredOn);
}
