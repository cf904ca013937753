#include "Frame.Params.Reg.SpinBox.h"

#include "Params.Reg.Values.h"

#include <QDoubleSpinBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

const char *const kDisabledText = "Desabilitado";

// A step selects the number, which then stands highlighted beside its unit
// although the editor takes no keyboard input.
class TStepSpinBox : public QDoubleSpinBox
{
public:
    using QDoubleSpinBox::QDoubleSpinBox;
    void stepBy(int Steps) override
    {
        QDoubleSpinBox::stepBy(Steps);
        lineEdit()->deselect();
    }
};

} // namespace

TfraRegSpinBox::TfraRegSpinBox(QWidget *Parent, const QString &KeyText)
    : TfraKeyValueBase(Parent, KeyText)
{
    QWidget *frame = NewEditorFrame(QStringLiteral("fraValueSpinBox"));
    FSpinBoxValue = new TStepSpinBox(frame);
    FSpinBoxValue->setObjectName(QStringLiteral("SpinBoxValue"));
    FSpinBoxValue->setFocusPolicy(Qt::NoFocus);
    FSpinBoxValue->setAlignment(Qt::AlignCenter);
    FSpinBoxValue->setAccelerated(true); // the buttons repeat, faster the longer they are held
    FSpinBoxValue->setKeyboardTracking(false);
    FSpinBoxValue->setLocale(RegRowLocale());
    FSpinBoxValue->setDecimals(0);
    FillEditorFrame(frame, FSpinBoxValue);

    FlblUnit = new QLabel(FSpinBoxValue);
    FlblUnit->setObjectName(QStringLiteral("lblUnit"));
    FlblUnit->setAttribute(Qt::WA_TransparentForMouseEvents);
    FlblUnit->setIndent(3);
    FlblDisabled = new QLabel(QString::fromUtf8(kDisabledText), FSpinBoxValue);
    FlblDisabled->setObjectName(QStringLiteral("lblDisabled"));
    FlblDisabled->setAlignment(Qt::AlignCenter);
    FlblDisabled->setAttribute(Qt::WA_TransparentForMouseEvents);
    FlblDisabled->hide();
    SetEditor(frame);

    FSpinBoxValue->installEventFilter(this); // the unit follows the editor's size
    connect(FSpinBoxValue, &QDoubleSpinBox::valueChanged, this,
            &TfraRegSpinBox::fraValueSpinBoxSpinBoxValueChange);
    connect(FSpinBoxValue->findChild<QLineEdit *>(), &QLineEdit::textEdited, this,
            &TfraRegSpinBox::fraValueSpinBoxSpinBoxValueChangeTracking);
    connect(FSpinBoxValue, &QDoubleSpinBox::editingFinished, this,
            &TfraRegSpinBox::fraValueSpinBoxSpinBoxValueExit);
}

void TfraRegSpinBox::SetValue_Old(const TRegistersProperty &Value)
{
    FRegConfig = Value;
    FlblUnit->setText(Value.Unit);
    lblReadOnlyUnit()->setText(Value.Unit);

    const int decimals = SpinDecimals(Value.Scale);
    {
        // Decimals first, then the range, then the value: each step limits
        // the next one.
        const QSignalBlocker blocker(FSpinBoxValue);
        FSpinBoxValue->setDecimals(decimals);
        FSpinBoxValue->setRange(SpinShownValue(Value.Min, Value.Scale),
                                SpinShownValue(Value.Max, Value.Scale));
        FSpinBoxValue->setSingleStep(SpinStep(Value.Increment, Value.Scale));
        FSpinBoxValue->setValue(SpinShownValue(Value.Value, Value.Scale));
    }
    FConfiguredShown = FGivenShown = FSpinBoxValue->value();
    FGivenRaw = Value.Value;

    const bool disabled = Value.Has_To_USe_Min_As_Disabled && Value.Value == Value.Min;
    FConfiguredText = disabled ? QString::fromUtf8(kDisabledText)
                               : SpinShownText(SpinShownValue(Value.Value, Value.Scale), decimals);
    edtReadOnly()->setText(FConfiguredText);
    FlblUnit->setVisible(!disabled);
    lblReadOnlyUnit()->setVisible(!disabled);

    fraValueSpinBoxSpinBoxValueChange();
    lblReadOnlyUnit()->setIndent(FlblUnit->indent());
    lblReadOnlyUnit()->setFixedWidth(FlblUnit->width());
}

void TfraRegSpinBox::SetValue_New(quint16 Value)
{
    {
        const QSignalBlocker blocker(FSpinBoxValue);
        FSpinBoxValue->setValue(SpinShownValue(Value, FRegConfig.Scale));
    }
    // The editor holds the value to its range, but, as for a configured
    // value, the row gives back the word it was given until the user steps.
    FGivenShown = FSpinBoxValue->value();
    FGivenRaw = Value;
    fraValueSpinBoxSpinBoxValueChange();
}

quint16 TfraRegSpinBox::GetValue_New() const
{
    const double shown = FSpinBoxValue->value();
    if (shown == FGivenShown)
        return FGivenRaw;
    if (shown == FConfiguredShown)
        return FRegConfig.Value;
    return SpinRawValue(shown, FRegConfig.Scale);
}

bool TfraRegSpinBox::ShowsDisabled() const
{
    return FRegConfig.Has_To_USe_Min_As_Disabled && FSpinBoxValue->value() == FSpinBoxValue->minimum();
}

void TfraRegSpinBox::SetNumberVisible(bool Visible)
{
    // The number stays in the editor (its buttons still step it) but is not
    // drawn while "Desabilitado" stands over it.
    if (Visible == FNumberVisible)
        return; // a new style sheet makes the whole editor restyle
    FNumberVisible = Visible;
    FSpinBoxValue->setStyleSheet(Visible ? QString() : QStringLiteral("QDoubleSpinBox { color: transparent; }"));
}

void TfraRegSpinBox::fraValueSpinBoxSpinBoxValueChange()
{
    const bool disabled = ShowsDisabled();
    SetNumberVisible(!disabled);
    FlblDisabled->setVisible(disabled);
    FlblUnit->setVisible(!disabled);
    SetAlert(FSpinBoxValue->value() != FConfiguredShown);
    fraValueSpinBoxSpinBoxValueChangeTracking();
}

void TfraRegSpinBox::fraValueSpinBoxSpinBoxValueChangeTracking()
{
    const QRect box = FSpinBoxValue->rect();
    const QString text = FSpinBoxValue->text();
    const int width = std::max(0, UnitLabelWidth(int(text.size())));
    // The unit starts where the centred number ends.
    const int numberEnd = box.center().x() + FSpinBoxValue->fontMetrics().horizontalAdvance(text) / 2;
    FlblUnit->setFixedWidth(width);
    FlblUnit->setGeometry(numberEnd, 0, width, box.height());
    FlblDisabled->setGeometry(box);
}

bool TfraRegSpinBox::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == FSpinBoxValue && Event->type() == QEvent::Resize)
        fraValueSpinBoxSpinBoxValueChangeTracking();
    return TfraKeyValueBase::eventFilter(Watched, Event);
}

void TfraRegSpinBox::fraValueSpinBoxSpinBoxValueExit()
{
    if (FRegConfig.Scale != 5.0)
        return;
    FSpinBoxValue->setValue(RoundToFive(int(FSpinBoxValue->value())));
}
