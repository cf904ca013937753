#pragma once
// The add box: the frame inside the "lightBoxAddCalvor" lightbox through
// which a user adds a genset to the account by the modem's serial number and
// a name. The serial-number edit lets only keystrokes through that keep the
// text on the way to the format "E200000001A", and its outline turns green
// once the text has its 11 characters. A short serial number is shown in a
// callout beside the edit; the server's answer in a flyout over the box.
//
//   TFrameStand *stand = FrameStandContainer->FrameStandDialogs();
//   stand->CommonActions().Clear();
//   stand->CommonActions().Add("Close*", [](TFrameInfo *info) { info->Hide(); });
//   stand->CommonActions().Add("Save*", [](TFrameInfo *info) {
//       info->FrameAs<TframeAddGensetBox>()->TryCheck([info](TAddDeviceAnswer answer) {
//           if (answer == AD_SUCCESS) info->Hide();
//       });
//   });
//   stand->NewFrame<TframeAddGensetBox>(owner, "lightBoxAddCalvor")->Show();

#include "uBoxShapes.h"
#include "uFrameStand.h"
#include "uVerbalExpression.h"
#include "udmRest.h"

#include <QColor>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class TBusyRequest;

class QGraphicsDropShadowEffect;
class QLabel;
class QLineEdit;
class QPropertyAnimation;
class QPushButton;
class TShapeImage;

// ---- what the box shows (plain rules, no widgets) -------------------------

inline constexpr int SerialNumberLength = 11;
inline constexpr int GensetNameMaxLength = 20;

const QColor SerialNumberGlowDesignColor = QColor::fromRgba(0xFF1E90FF);    // dodger blue
const QColor SerialNumberOutlineDesignColor = QColor::fromRgba(0xFFE1DFDF);
const QColor SerialNumberCompleteColor = QColor::fromRgba(0xFF008000);
const QColor SerialNumberIncompleteColor = QColor::fromRgba(0xFFFF0000);

// What the text typed so far (CurrentLength characters) must contain once
// the next character is added: an optional E, an optional G, then
// CurrentLength digits for 0 to 9 characters, or nine digits and an A or B
// for 10. No pattern from 11 characters on.
std::optional<TVerbalExpression> SerialNumberPattern(int CurrentLength);

// The keystroke filter of the serial-number edit. KeyChar is the typed
// character, or a null QChar for a key without one (arrows, Backspace),
// which passes unchanged. A lower-case a to z becomes upper case. The
// candidate (CurrentText with the character appended) must hold a non-empty
// match of the pattern anywhere; otherwise nullopt: the key is refused.
std::optional<QChar> FilterSerialNumberKey(const QString &CurrentText, QChar KeyChar);

// The outline and glow colour for the serial text: green with exactly 11
// characters, red otherwise.
QColor SerialNumberStateColor(const QString &SerialNumber);

// The field check made before the server is asked; empty when it passes.
QString SerialNumberCheckMessage(const QString &SerialNumber);

// The flyout panel for the server's answer.
struct TAddDeviceFlyout
{
    bool Ok = false;  // the "OK" panel, else the "Erro" panel
    QString Title;
    QString Message;
};
TAddDeviceFlyout AddDeviceFlyoutOf(TAddDeviceAnswer Answer);

// Where the callout goes, in the frame's coordinates: its left at the
// frame's width; with the pointer on its left side vertically centred on
// the edit, otherwise just below it. EditGeometry is the edit's geometry in
// Layout3, which lies at Layout3Top in the frame.
QPoint AddBoxCalloutPosition(int FrameWidth, int Layout3Top, const QRect &EditGeometry,
                             QSize CalloutSize, TCalloutPosition Position);

// ---- the frame -------------------------------------------------------------

class TframeAddGensetBox : public QWidget, public IStandFrame
{
    Q_OBJECT
public:
    static constexpr int DesignWidth = 340;
    static constexpr int DesignHeight = 237;

    explicit TframeAddGensetBox(QWidget *parent = nullptr);
    ~TframeAddGensetBox() override;

    void SetFrameInfo(TFrameInfo *info) override { FFrameInfo = info; }
    // The serial-number edit takes the focus.
    void BeforeShow() override;

    // Checks the serial number; a failed check shows the callout and answers
    // AD_OTHER_ERROR at once. When it passes the genset is added through the
    // request engine with the busy overlay up (no input meanwhile, the
    // window keeps painting); then the flyout shows the server's answer and
    // Done gets it. Done never runs once the box is gone; a call while one
    // runs is ignored.
    using TCheckDone = std::function<void(TAddDeviceAnswer answer)>;
    void TryCheck(TCheckDone Done);
    bool IsAdding() const;

    // Every key press in the serial edit; sets KeyChar to a null QChar to
    // refuse the key.
    void edtSerialNumberKeyDown(int &Key, QChar &KeyChar, Qt::KeyboardModifiers Shift);
    // Every change of the serial text: upper case, then the colours.
    void edtSerialNumberChangeTracking();
    // The flyout's "Sure".
    void ReallyCloseButtonClick();

    bool IsCalloutShown() const;

    TCalloutRectangle *CalloutRectangle1() const { return FCalloutRectangle1; }
    TCentredPopup *ExitFlyout() const { return FExitFlyout; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void BuildFlyout();
    void ShowCallout(const QString &message);
    void PlaceCallout();
    QWidget *CalloutHost() const;
    bool FilterKeyPress(QKeyEvent *event);

    void ShowAnswer(TAddDeviceAnswer answer);

    QPointer<TFrameInfo> FFrameInfo;
    QPointer<QWidget> FCalloutHost;
    TBusyRequest *FAdd = nullptr;

    QLabel *FlblMessage = nullptr;
    TShapeImage *FimgModem = nullptr;
    TShapeImage *FimgBarCode = nullptr;
    QWidget *FLayout3 = nullptr;
    QLineEdit *FedtSerialNumber = nullptr;
    QGraphicsDropShadowEffect *FglwfctSerialNumber = nullptr;
    TStrokeRectangle *FrctnglSerialNumber = nullptr;
    QLineEdit *FedtGensetName = nullptr;
    QPointer<TCalloutRectangle> FCalloutRectangle1;
    QLabel *FlblErrorMessage = nullptr;
    // Shown over the window after a success, so the user still reads it when
    // the box has gone; it is then closed (and freed) by its own button.
    QPointer<TCentredPopup> FExitFlyout;
    QPropertyAnimation *FExitFlyoutAnimation = nullptr; // the fade-in, 0 to 1 in 0.3 s
    QWidget *FrecError = nullptr;
    QLabel *FExitFlyoutLabel = nullptr;
    QLabel *FlblExitFlyoutMessage = nullptr;
    QPushButton *FReallyCloseButton = nullptr;
    QWidget *FrecOk = nullptr;
    QLabel *FlblOkTitle = nullptr;
    QLabel *FlblOkMessage = nullptr;
    QPushButton *FButton1 = nullptr;
};
