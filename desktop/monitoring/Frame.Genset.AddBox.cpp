/*
 * Takes a modem's serial number and a name for the genset, sends them to the server and reports
 * the result. Key presses in the serial edit pass through the event filter, which refuses,
 * upper-cases or lets through the typed character; a paste meets the upper-casing in the
 * text-change handler instead. TryCheck tests the length, shows a callout beside the edit when it
 * is wrong, and otherwise runs one request whose answer opens a flyout. Callout and flyout may be
 * moved to parents outside the box, so the destructor treats them separately.
 */
#include "Frame.Genset.AddBox.h"

#include "uBusyRequest.h"
#include "uExceptions.h"
#include "uHttpClient.h"
#include "uShapes.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Used on the box and again on its flyout. The # selectors match the object names given below, so
// the two have to change together.
const char kAddBoxStyle[] = R"(
QLabel { background: transparent; }
QLabel#lblMessage { color: #D8D8D8; font-size: 13px; }
QLineEdit {
    background: #1C1C1C; color: #FFFFFF; font-size: 15px;
    border: none; border-radius: 4px; padding: 6px 10px;
    min-height: 24px; max-height: 24px;
    selection-background-color: #1E90FF;
}
QLineEdit#edtGensetName { border: 1px solid #E1DFDF; min-height: 22px; max-height: 22px; }
QLineEdit#edtGensetName:focus { border-color: #1E90FF; }
QWidget#recError, QWidget#recOk {
    background: #262626; border: 1px solid #4A4A4A; border-radius: 8px;
}
QLabel#ExitFlyoutLabel { color: #FF5252; font-size: 20px; font-weight: bold; }
QLabel#lblOkTitle { color: #4CD964; font-size: 20px; font-weight: bold; }
QLabel#lblExitFlyoutMessage, QLabel#lblOkMessage { color: #FFFFFF; font-size: 13px; }
QPushButton#ReallyCloseButton, QPushButton#Button1 {
    color: #FFFFFF; font-size: 14px; border: none; border-radius: 4px;
    min-width: 96px; min-height: 30px;
}
QPushButton#ReallyCloseButton { background: #D32F2F; }
QPushButton#ReallyCloseButton:hover { background: #E53935; }
QPushButton#Button1 { background: #2E7D32; }
QPushButton#Button1:hover { background: #388E3C; }
)";

constexpr int FlyoutWidth = 300;
constexpr int FlyoutHeight = 172;

// The 11 is fixed in the text while the check uses SerialNumberLength, so both have to change
// together.
const QString kFieldLengthMessage = QStringLiteral("Este campo tem que ter 11 dígitos.");

TdmRest *Rest()
{
    if (!dmRest)
        throw EArgumentNilException(QStringLiteral("TframeAddGensetBox: no REST module"));
    return dmRest;
}

// The character a key event types, or a null QChar: keys without text and
// shortcuts (a paste with Ctrl+V among them) carry none.
QChar TypedCharacter(const QKeyEvent *event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return QChar();
    const QString text = event->text();
    if (text.size() != 1 || !text.at(0).isPrint())
        return QChar();
    return text.at(0);
}

QLabel *NewLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QPushButton *NewFlyoutButton(const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(QStringLiteral("Sure"), parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Builds one face of the flyout. Title, message and button are created by the caller under another
// parent and move into the panel here, which owns them from then on.
QWidget *NewFlyoutPanel(const QString &name, QLabel *title, QLabel *message, QPushButton *button,
                        QWidget *parent)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(18, 14, 18, 16);
    column->setSpacing(10);
    title->setParent(panel);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    message->setParent(panel);
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    column->addWidget(message);
    button->setParent(panel);
    column->addWidget(button, 0, Qt::AlignHCenter);
    return panel;
}

} // namespace

// ---------------------------------------------------------------- rules

std::optional<TVerbalExpression> SerialNumberPattern(int CurrentLength)
{
    // A full text has no pattern, as there is no further character to judge.
    if (CurrentLength < 0 || CurrentLength >= SerialNumberLength)
        return std::nullopt;
    TVerbalExpression pattern;
    // The pattern is for the text with the next character added: it is matched against
    // CurrentLength + 1 characters but asks for only CurrentLength digits. Exactly one of the two
    // optional letters must therefore be present. At length 0 only E or G passes; at length 1 "E2"
    // passes, while "EG" and "12" do not.
    pattern.StartOfLine().Maybe(QStringLiteral("E")).Maybe(QStringLiteral("G"));
    // The last place takes a letter, A or B, instead of a digit. For the 11 characters of the
    // placeholder E200000001A, CurrentLength is 10 at the final key, so the pattern wants 9 digits
    // and then the letter.
    const int digits = CurrentLength == SerialNumberLength - 1 ? SerialNumberLength - 2 : CurrentLength;
    for (int i = 0; i < digits; ++i)
        pattern.Range(u'0', u'9');
    if (CurrentLength == SerialNumberLength - 1)
        pattern.Range(u'A', u'B');
    pattern.EndOfLine();
    return pattern;
}

// Returns the character to enter, upper-cased if need be, or nothing when it is refused. On an
// empty text 'e' becomes 'E' and matches, while '2' is refused.
std::optional<QChar> FilterSerialNumberKey(const QString &CurrentText, QChar KeyChar)
{
    if (KeyChar >= u'a' && KeyChar <= u'z')
        KeyChar = QChar(KeyChar.unicode() - u'a' + u'A');
    const std::optional<TVerbalExpression> pattern = SerialNumberPattern(int(CurrentText.size()));
    // With a full text the key passes, and the edit's maximum length limits what goes in. A null
    // key comes back as null.
    if (!pattern || KeyChar.isNull())
        return KeyChar;
    if (!pattern->HasNonEmptyMatch(CurrentText + KeyChar))
        return std::nullopt;
    return KeyChar;
}

QColor SerialNumberStateColor(const QString &SerialNumber)
{
    return SerialNumber.size() == SerialNumberLength ? SerialNumberCompleteColor
                                                     : SerialNumberIncompleteColor;
}

// An empty result means the length is right; the characters themselves are not looked at.
QString SerialNumberCheckMessage(const QString &SerialNumber)
{
    return SerialNumber.size() == SerialNumberLength ? QString() : kFieldLengthMessage;
}

TAddDeviceFlyout AddDeviceFlyoutOf(TAddDeviceAnswer Answer)
{
    // AD_OTHER_ERROR, and a value outside these cases, end in the general message below the
    // switch.
    switch (Answer) {
    case AD_SUCCESS:
        return {true, QStringLiteral("OK"), QStringLiteral("Modem adicionado com sucesso!!")};
    case AD_MODEM_INEXISTENT:
        return {false, QStringLiteral("Erro"), QStringLiteral("Este Modem não existe. Verifique o nº de série.")};
    case AD_MODEM_IS_OWNED_BY_OTHER_COMPANY:
        return {false, QStringLiteral("Erro"), QStringLiteral("Este Modem já está cadastrado em outra empresa.")};
    case AD_OTHER_ERROR:
        break;
    }
    return {false, QStringLiteral("Erro"), QStringLiteral("Erro ao adicionar Modem.")};
}

QPoint AddBoxCalloutPosition(int FrameWidth, int Layout3Top, const QRect &EditGeometry,
                             QSize CalloutSize, TCalloutPosition Position)
{
    // To the right of the frame, with the callout's middle level with the edit's. For a Layout3Top
    // of 150, an edit at top 8 with height 36 and a callout 40 high, y is 150 + 8 + 18 - 20 = 156.
    // For other positions the callout starts at the edit's lower edge, here 194.
    if (Position == TCalloutPosition::Left)
        return {FrameWidth, Layout3Top + EditGeometry.top() + EditGeometry.height() / 2 - CalloutSize.height() / 2};
    return {FrameWidth, Layout3Top + EditGeometry.top() + EditGeometry.height()};
}

// ---------------------------------------------------------------- frame

TframeAddGensetBox::TframeAddGensetBox(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("frameAddGensetBox");
    FAdd = new TBusyRequest(this);
    setFixedSize(DesignWidth, DesignHeight);
    setStyleSheet(kAddBoxStyle);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(8);

    // Created first: the edit the lightbox focuses when it opens.
    FLayout3 = new QWidget(this);
    FLayout3->setObjectName("Layout3");
    FedtSerialNumber = new QLineEdit(FLayout3);
    FedtSerialNumber->setObjectName("edtSerialNumber");
    FedtSerialNumber->setMaxLength(SerialNumberLength);
    FedtSerialNumber->setPlaceholderText(QStringLiteral("Ex: E200000001A"));
    FglwfctSerialNumber = new QGraphicsDropShadowEffect(FedtSerialNumber);
    FglwfctSerialNumber->setObjectName("glwfctSerialNumber");
    FglwfctSerialNumber->setOffset(0, 0);
    FglwfctSerialNumber->setBlurRadius(10);
    FglwfctSerialNumber->setColor(SerialNumberGlowDesignColor);
    FglwfctSerialNumber->setEnabled(false);
    FedtSerialNumber->setGraphicsEffect(FglwfctSerialNumber);
    FrctnglSerialNumber = new TStrokeRectangle(FedtSerialNumber);
    FrctnglSerialNumber->setObjectName("rctnglSerialNumber");
    FrctnglSerialNumber->setStroke(SerialNumberOutlineDesignColor);
    FedtGensetName = new QLineEdit(FLayout3);
    FedtGensetName->setObjectName("edtGensetName");
    FedtGensetName->setMaxLength(GensetNameMaxLength);
    FedtGensetName->setPlaceholderText(QStringLiteral("Nome do Gerador"));
    auto *edits = new QVBoxLayout(FLayout3);
    // Room for the glow: an effect paints only inside the edit's parent.
    edits->setContentsMargins(8, 8, 8, 2);
    edits->setSpacing(12);
    edits->addWidget(FedtSerialNumber);
    edits->addWidget(FedtGensetName);

    FlblMessage = NewLabel("lblMessage",
                          QStringLiteral("Localize o Nº de Série embaixo do modem e defina um nome para o gerador."),
                          this);
    FlblMessage->setWordWrap(true);
    FlblMessage->setAlignment(Qt::AlignCenter);
    column->addWidget(FlblMessage);

    auto *pictures = new QHBoxLayout;
    pictures->setSpacing(18);
    pictures->addStretch(1);
    FimgModem = new TShapeImage(this);
    FimgModem->setObjectName("imgModem");
    FimgModem->setSource(QStringLiteral(":/images/modem.svg"));
    FimgModem->setFixedSize(78, 62);
    pictures->addWidget(FimgModem);
    FimgBarCode = new TShapeImage(this);
    FimgBarCode->setObjectName("imgBarCode");
    FimgBarCode->setSource(QStringLiteral(":/images/barcode.svg"));
    FimgBarCode->setFixedSize(132, 62);
    pictures->addWidget(FimgBarCode);
    pictures->addStretch(1);
    column->addLayout(pictures);
    column->addStretch(1);
    column->addWidget(FLayout3);

    // Not in the column layout, since PlaceCallout positions it by hand and ShowCallout may give
    // it another parent.
    FCalloutRectangle1 = new TCalloutRectangle(this);
    FCalloutRectangle1->setObjectName("CalloutRectangle1");
    FCalloutRectangle1->setCalloutPosition(TCalloutPosition::Left);
    FCalloutRectangle1->setStyleSheet(
        QStringLiteral("QLabel#lblErrorMessage { color: #C62828; font-size: 13px; background: transparent; }"));
    FlblErrorMessage = NewLabel("lblErrorMessage", QStringLiteral("Não foi possível adicionar este gerador"),
                               FCalloutRectangle1);
    auto *calloutLayout = new QVBoxLayout(FCalloutRectangle1);
    calloutLayout->setContentsMargins(0, 0, 0, 0);
    calloutLayout->addWidget(FlblErrorMessage);
    FCalloutRectangle1->hide();

    BuildFlyout();

    // Hooked up only now because the handlers use the glow, the outline and the callout made
    // above.
    FedtSerialNumber->installEventFilter(this);
    connect(FedtSerialNumber, &QLineEdit::textChanged, this, [this] { edtSerialNumberChangeTracking(); });
}

// Parts still under this frame go with it as its children; only those moved to another parent need
// handling here. The pointers are tested first because a host destroyed earlier takes the part
// with it.
TframeAddGensetBox::~TframeAddGensetBox()
{
    // The callout may live in a host outside this frame while shown.
    if (FCalloutRectangle1 && FCalloutRectangle1->parent() != this)
        delete FCalloutRectangle1.data();
    // A success flyout on the window stays until its button closes it.
    if (FExitFlyout && FExitFlyout->parent() != this) {
        if (FExitFlyout->IsOpen())
            FExitFlyout->setDeleteWhenClosed(true);
        else
            delete FExitFlyout.data();
    }
}

void TframeAddGensetBox::BuildFlyout()
{
    FExitFlyout = new TCentredPopup(this);
    FExitFlyout->setObjectName("ExitFlyout");
    FExitFlyoutAnimation = FExitFlyout->Animation();
    FExitFlyoutAnimation->setObjectName("ExitFlyoutAnimation");
    auto *stack = new QVBoxLayout(FExitFlyout);
    stack->setContentsMargins(0, 0, 0, 0);

    FExitFlyoutLabel = NewLabel("ExitFlyoutLabel", QStringLiteral("Erro"), FExitFlyout);
    FlblExitFlyoutMessage = NewLabel("lblExitFlyoutMessage", QString(), FExitFlyout);
    FReallyCloseButton = NewFlyoutButton("ReallyCloseButton", FExitFlyout);
    FrecError = NewFlyoutPanel("recError", FExitFlyoutLabel, FlblExitFlyoutMessage, FReallyCloseButton, FExitFlyout);
    // One popup holds both panels; ShowAnswer shows the one that fits the answer and hides the
    // other.
    FrecError->hide();
    stack->addWidget(FrecError);

    FlblOkTitle = NewLabel("lblOkTitle", QStringLiteral("OK"), FExitFlyout);
    FlblOkMessage = NewLabel("lblOkMessage", QStringLiteral("Modem adicionado com sucesso!!"), FExitFlyout);
    FButton1 = NewFlyoutButton("Button1", FExitFlyout);
    FrecOk = NewFlyoutPanel("recOk", FlblOkTitle, FlblOkMessage, FButton1, FExitFlyout);
    stack->addWidget(FrecOk);

    FExitFlyout->setFixedSize(FlyoutWidth, FlyoutHeight);
    // Its own look, since it may be shown outside this frame.
    FExitFlyout->setStyleSheet(kAddBoxStyle);
    // Tied to the flyout, not to the box: the success flyout outlives the box.
    for (QPushButton *button : {FReallyCloseButton, FButton1})
        connect(button, &QPushButton::clicked, FExitFlyout, [popup = FExitFlyout.data()] {
            // The captured raw pointer stays valid: the flyout is the connection's context, so the
            // connection ends with it.
            popup->setOpacity(0);
            popup->Close();
        });
}

void TframeAddGensetBox::BeforeShow()
{
    FedtSerialNumber->setFocus(Qt::OtherFocusReason);
}

bool TframeAddGensetBox::IsCalloutShown() const
{
    return FCalloutRectangle1 && FCalloutRectangle1->isVisible();
}

void TframeAddGensetBox::edtSerialNumberKeyDown(int &Key, QChar &KeyChar, Qt::KeyboardModifiers Shift)
{
    (void)Key;
    (void)Shift;
    // A key press takes the callout away even when it types nothing.
    if (FCalloutRectangle1)
        FCalloutRectangle1->hide();
    const std::optional<QChar> passed = FilterSerialNumberKey(FedtSerialNumber->text(), KeyChar);
    // Null on return means refused, or that there was no character to begin with; FilterKeyPress
    // tells the two apart by the copy it kept.
    KeyChar = passed ? *passed : QChar();
}

bool TframeAddGensetBox::FilterKeyPress(QKeyEvent *event)
{
    int key = event->key();
    const QChar typed = TypedCharacter(event);
    QChar keyChar = typed;
    edtSerialNumberKeyDown(key, keyChar, event->modifiers());
    if (typed.isNull())
        return false; // no character: the edit handles the key as always
    if (keyChar.isNull())
        return true;  // refused
    // The event still carries the small letter, so the capital is inserted by hand and the event
    // is stopped: typing e enters E once. insert() also replaces a selection and keeps to the
    // maximum length.
    if (keyChar != typed) {
        FedtSerialNumber->insert(QString(keyChar));
        return true;
    }
    return false;
}

void TframeAddGensetBox::edtSerialNumberChangeTracking()
{
    const QString text = FedtSerialNumber->text();
    const QString upper = QLocale().toUpper(text);
    if (upper != text) {
        // setText puts the cursor at the end, so its place is kept and restored; qMin holds it
        // within the new text.
        const int cursor = FedtSerialNumber->cursorPosition();
        FedtSerialNumber->setText(upper); // comes back here once, with nothing to change
        FedtSerialNumber->setCursorPosition(qMin(cursor, int(FedtSerialNumber->text().size())));
        // The nested call has already set the colours for the new text.
        return;
    }
    const QColor colour = SerialNumberStateColor(text);
    FglwfctSerialNumber->setColor(colour);
    FrctnglSerialNumber->setStroke(colour);
}

void TframeAddGensetBox::TryCheck(TCheckDone Done)
{
    // A call during a running request is dropped, and its Done is not called.
    if (IsAdding())
        return;
    const QString serialNumber = FedtSerialNumber->text();
    // Only the serial number is checked here; the name is sent as entered, even when empty.
    const QString problem = SerialNumberCheckMessage(serialNumber);
    if (!problem.isEmpty()) {
        ShowCallout(problem);
        // Here Done is called before TryCheck returns; with a request it is called from the reply
        // handler. Callers must cope with both.
        if (Done)
            Done(AD_OTHER_ERROR);
        return;
    }
    const QString name = FedtGensetName->text();
    FAdd->Run(Rest()->AddDeviceRequest(serialNumber, name), [this, Done](const HttpReply &reply) {
        const TAddDeviceAnswer answer = TdmRest::AddDeviceAnswerOf(TdmRest::ServerAnswerOf(reply));
        // The answer is shown before Done, because Done may lead to this box being hidden.
        ShowAnswer(answer);
        if (Done)
            Done(answer);
    });
}

bool TframeAddGensetBox::IsAdding() const
{
    return FAdd->IsRunning();
}

void TframeAddGensetBox::ShowAnswer(TAddDeviceAnswer answer)
{
    const TAddDeviceFlyout flyout = AddDeviceFlyoutOf(answer);
    FrecOk->setVisible(flyout.Ok);
    FrecError->setVisible(!flyout.Ok);
    if (!flyout.Ok)
        FlblExitFlyoutMessage->setText(flyout.Message);
    // The opener hides the box on success: the message goes on the window.
    FExitFlyout->MoveTo(flyout.Ok ? window() : this);
    FExitFlyout->Open();
}

void TframeAddGensetBox::ReallyCloseButtonClick()
{
    FExitFlyout->setOpacity(0);
    FExitFlyout->Close();
}

// PlaceCallout converts coordinates with mapTo, which needs an ancestor of this frame, hence the
// isAncestorOf test. window() is an ancestor too, or the frame itself when it has no parent.
QWidget *TframeAddGensetBox::CalloutHost() const
{
    // The callout stands out to the right of the box, beyond this frame:
    // it goes on the lightbox that holds the frame (or on the window).
    if (FFrameInfo && FFrameInfo->Stand() && FFrameInfo->Stand()->isAncestorOf(this))
        return FFrameInfo->Stand();
    return window();
}

void TframeAddGensetBox::ShowCallout(const QString &message)
{
    if (!FCalloutRectangle1)
        return;
    FlblErrorMessage->setText(message);
    QWidget *host = CalloutHost();
    if (FCalloutRectangle1->parentWidget() != host) {
        // setParent hides the callout, so the show() below is needed even if it was visible. The
        // resize filter moves along with it from the old host to the new one.
        FCalloutRectangle1->setParent(host);
        if (FCalloutHost)
            FCalloutHost->removeEventFilter(this);
        FCalloutHost = host;
        if (host != this)
            host->installEventFilter(this);
    }
    // The size has to be settled first, as the placing centres the callout by its height.
    FCalloutRectangle1->adjustSize();
    PlaceCallout();
    FCalloutRectangle1->show();
    FCalloutRectangle1->raise();
}

void TframeAddGensetBox::PlaceCallout()
{
    if (!FCalloutRectangle1)
        return;
    // The edit's geometry is relative to FLayout3, whose top is relative to this frame; the sum is
    // a place in the frame, converted to the host's coordinates below.
    const QPoint inFrame = AddBoxCalloutPosition(width(), FLayout3->geometry().top(), FedtSerialNumber->geometry(),
                                                 FCalloutRectangle1->size(), FCalloutRectangle1->CalloutPosition());
    QWidget *host = FCalloutRectangle1->parentWidget();
    FCalloutRectangle1->move(host == this ? inFrame : mapTo(host, inFrame));
}

bool TframeAddGensetBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FedtSerialNumber) {
        switch (event->type()) {
        case QEvent::KeyPress:
            // True stops the key before the edit sees it; false lets the edit handle it as usual.
            return FilterKeyPress(static_cast<QKeyEvent *>(event));
        case QEvent::FocusIn:
            FglwfctSerialNumber->setEnabled(true);
            break;
        case QEvent::FocusOut:
            FglwfctSerialNumber->setEnabled(false);
            break;
        default:
            break;
        }
    } else if (watched == FCalloutHost && event->type() == QEvent::Resize && IsCalloutShown()) {
        // After the host has laid the box out again.
        QMetaObject::invokeMethod(this, [this] {
            // Tested again because the callout may have been hidden between the resize and this
            // queued call.
            if (IsCalloutShown())
                PlaceCallout();
        }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void TframeAddGensetBox::hideEvent(QHideEvent *event)
{
    // While it sits on an outside host, the callout is not hidden along with this frame, so it is
    // hidden here.
    if (FCalloutRectangle1)
        FCalloutRectangle1->hide();
    QWidget::hideEvent(event);
}
