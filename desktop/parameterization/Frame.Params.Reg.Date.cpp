/*
 * Shows a packed day, month and enable flag as a check box with a date edit, and packs them again
 * on reading. A loaded word is decoded for the current year, put into the editor without signals,
 * and read back as the state that later edits are compared with. The change slot is then called by
 * hand to refresh the alert. SetValue_Old must run first, because the product in its description
 * selects the bit layout for decoding and encoding.
 */
#include "Frame.Params.Reg.Date.h"

#include "Params.Reg.Values.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

constexpr qreal kEmptiedOpacity = 0.1;

int CurrentYear()
{
    return QDate::currentDate().year();
}

} // namespace

TCheckDateEdit::TCheckDateEdit(QWidget *Parent)
    : QWidget(Parent)
{
    FCheckBox = new QCheckBox(this);
    FCheckBox->setObjectName(QStringLiteral("chkEnabled"));
    FDateEdit = new QDateEdit(this);
    FDateEdit->setObjectName(QStringLiteral("DateEdit"));
    FDateEdit->setDisplayFormat(QString::fromLatin1(DateFormat));
    FDateEdit->setAlignment(Qt::AlignCenter);
    // Matches the check box, which starts unchecked; toggled fires only on a change, so it would
    // not set this initial state.
    FDateEdit->setEnabled(false);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(FCheckBox);
    layout->addWidget(FDateEdit, 1);
    // The date edit is switched before the signal goes out, so receivers find both parts in step.
    connect(FCheckBox, &QCheckBox::toggled, this, [this](bool Checked) {
        FDateEdit->setEnabled(Checked);
        emit CheckChanged();
    });
    connect(FDateEdit, &QDateEdit::dateChanged, this, &TCheckDateEdit::CheckChanged);
}

bool TCheckDateEdit::IsChecked() const
{
    return FCheckBox->isChecked();
}

QDate TCheckDateEdit::Date() const
{
    return FDateEdit->date();
}

void TCheckDateEdit::SetState(bool Checked, const QDate &Date)
{
    const QSignalBlocker checkBlocker(FCheckBox);
    const QSignalBlocker dateBlocker(FDateEdit);
    FCheckBox->setChecked(Checked);
    FDateEdit->setDate(Date);
    // The blocked check box does not run the toggled handler, so the enabled state is set here.
    FDateEdit->setEnabled(Checked);
}

void TCheckDateEdit::SetReadOnly()
{
    // QCheckBox has no read-only mode; letting mouse events pass through and refusing focus keeps
    // it from being changed without greying it out.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    FCheckBox->setFocusPolicy(Qt::NoFocus);
    FDateEdit->setFocusPolicy(Qt::NoFocus);
    FDateEdit->setReadOnly(true);
    FDateEdit->setButtonSymbols(QAbstractSpinBox::NoButtons);
}

TfraRegDate::TfraRegDate(QWidget *Parent, const QString &KeyText)
    : TfraKeyValueBase(Parent, KeyText)
{
    QWidget *frame = NewEditorFrame(QStringLiteral("fraValueDate"));
    FDateEditValue = new TCheckDateEdit(frame);
    FDateEditValue->setObjectName(QStringLiteral("DateEditValue"));
    FillEditorFrame(frame, FDateEditValue);
    SetEditor(frame);

    // The configured text gives way to a date edit of the configured date;
    // it stays, faint, as the cell's frame.
    edtReadOnly()->clear();
    auto *faint = new QGraphicsOpacityEffect(edtReadOnly());
    faint->setOpacity(kEmptiedOpacity);
    edtReadOnly()->setGraphicsEffect(faint);
    lblReadOnlyUnit()->hide();
    FdtedtReadOnly = new TCheckDateEdit(lytViewOnly());
    FdtedtReadOnly->setObjectName(QStringLiteral("dtedtReadOnly"));
    FdtedtReadOnly->SetReadOnly();
    // The cast relies on the base constructor having given this cell a QHBoxLayout.
    auto *cell = static_cast<QHBoxLayout *>(lytViewOnly()->layout());
    cell->removeWidget(edtReadOnly());
    // Both widgets share grid cell 0, 0; the date edit, created later, is drawn over the faint
    // line edit.
    auto *stack = new QGridLayout;
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(edtReadOnly(), 0, 0);
    stack->addWidget(FdtedtReadOnly, 0, 0);
    cell->addLayout(stack);

    connect(FDateEditValue, &TCheckDateEdit::CheckChanged, this,
            &TfraRegDate::fraValueDateDateEditValueCheckChanged);
}

TfraRegDate::TState TfraRegDate::Decoded(quint16 Raw, bool *Valid) const
{
    const int year = CurrentYear();
    const std::optional<TDayMonth> date = DecodeDate(Raw, DateLayoutOf(FRegConfig.Product), year);
    if (Valid)
        *Valid = date.has_value();
    // An undecodable word becomes an unchecked 1 January, so the editor still has a date to start
    // from; Valid tells the caller that it is only a placeholder.
    if (!date)
        return {false, QDate(year, 1, 1)};
    return {date->Enabled, QDate(year, date->Month, date->Day)};
}

TfraRegDate::TState TfraRegDate::EditorState() const
{
    return {FDateEditValue->IsChecked(), FDateEditValue->Date()};
}

void TfraRegDate::SetValue_Old(const TRegistersProperty &Value)
{
    // Stored before decoding, because Decoded takes the product from it.
    FRegConfig = Value;
    bool valid = false;
    FConfigured = Decoded(Value.Value, &valid);
    FdtedtReadOnly->SetState(FConfigured.Checked, FConfigured.Date);
    FdtedtReadOnly->setVisible(valid);
    edtReadOnly()->setText(valid ? QString() : QString::number(Value.Value));
    // The fading is switched off for an invalid word, so that its number is readable once the date
    // edit is hidden.
    edtReadOnly()->graphicsEffect()->setEnabled(valid);
    FDateEditValue->SetState(FConfigured.Checked, FConfigured.Date);
    // Taken from the editor rather than from the decoded state, since a date edit may adjust what
    // it is given; an untouched row then compares equal.
    FConfigured = FGiven = EditorState();
    FGivenRaw = Value.Value;
    fraValueDateDateEditValueCheckChanged();
}

void TfraRegDate::SetValue_New(quint16 Value)
{
    const TState state = Decoded(Value);
    FDateEditValue->SetState(state.Checked, state.Date);
    // Only the given state moves; FConfigured remains the reference for the alert.
    FGiven = EditorState();
    FGivenRaw = Value;
    fraValueDateDateEditValueCheckChanged();
}

quint16 TfraRegDate::GetValue_New() const
{
    const TState now = EditorState();
    // Without this check, an undecodable word would come back as an encoded 1 January although
    // nobody edited the row.
    if (now == FGiven)
        return FGivenRaw;
    // Returning to the configured date and flag yields the configured word itself, not a fresh
    // encoding.
    if (now == FConfigured)
        return FRegConfig.Value;
    // The year is dropped; only flag, day and month are packed.
    return EncodeDate({now.Checked, now.Date.day(), now.Date.month()}, DateLayoutOf(FRegConfig.Product));
}

void TfraRegDate::fraValueDateDateEditValueCheckChanged()
{
    // The flag counts as well as the date, so unticking the box alone raises the alert.
    SetAlert(EditorState() != FConfigured);
}
