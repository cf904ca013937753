/*
 * Edits a time of day held in one register word, decoding and encoding it by the layout of the
 * configured product. Both setters go through Show, which fills the editor silently, and then
 * refresh the alert by hand. GetValue_New encodes only a time that matches neither stored one.
 */
#include "Frame.Params.Reg.Time.h"

#include "Params.Reg.Values.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimeEdit>

TfraRegTime::TfraRegTime(QWidget *Parent, const QString &KeyText)
    : TfraKeyValueBase(Parent, KeyText)
{
    QWidget *frame = NewEditorFrame(QStringLiteral("fraValueTime"));
    FTimeEditValue = new QTimeEdit(frame);
    FTimeEditValue->setObjectName(QStringLiteral("TimeEditValue"));
    FTimeEditValue->setDisplayFormat(QStringLiteral("HH:mm"));
    FTimeEditValue->setAlignment(Qt::AlignCenter);
    FillEditorFrame(frame, FTimeEditValue);
    SetEditor(frame);
    connect(FTimeEditValue, &QTimeEdit::timeChanged, this, &TfraRegTime::fraValueTimeTimeEditValueChange);
}

QTime TfraRegTime::Show(quint16 Raw)
{
    // The layout comes from FRegConfig, so SetValue_Old must store the description before it calls
    // Show.
    const QTime time = DecodeTime(Raw, TimeLayoutOf(FRegConfig.Product)).value_or(QTime(0, 0));
    const QSignalBlocker blocker(FTimeEditValue);
    FTimeEditValue->setTime(time);
    // Read back from the editor, so later comparisons are against what it really holds.
    return FTimeEditValue->time();
}

void TfraRegTime::SetValue_Old(const TRegistersProperty &Value)
{
    FRegConfig = Value;
    const std::optional<QTime> time = DecodeTime(Value.Value, TimeLayoutOf(Value.Product));
    edtReadOnly()->setText(time ? TimeText(*time) : QString::number(Value.Value));
    FConfigured = FGiven = Show(Value.Value);
    FGivenRaw = Value.Value;
    fraValueTimeTimeEditValueChange();
}

void TfraRegTime::SetValue_New(quint16 Value)
{
    FGiven = Show(Value);
    FGivenRaw = Value;
    fraValueTimeTimeEditValueChange();
}

quint16 TfraRegTime::GetValue_New() const
{
    const QTime time = FTimeEditValue->time();
    if (time == FGiven)
        return FGivenRaw;
    // Returning to the configured time gives back the configured word itself, without encoding it
    // again.
    if (time == FConfigured)
        return FRegConfig.Value;
    return EncodeTime(time, TimeLayoutOf(FRegConfig.Product));
}

void TfraRegTime::fraValueTimeTimeEditValueChange()
{
    SetAlert(FTimeEditValue->time() != FConfigured);
}
