/*
 * Shows an error bar and decides when it goes away. Setting a message arms a popup helper that
 * watches mouse presses across the application and changes of the focused window. When the helper
 * closes by itself, its Closed() signal makes the toast hide, and the toast stays alive for
 * another message. A click on the close mark takes the other path: it runs the caller's handler,
 * silences the helper and frees the toast.
 */
#include "Frame.Toast.Error.h"

#include "uGuardedCall.h"
#include "uStandWidgets.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWindow>

namespace {

const QColor kToastRed(0xE5, 0x39, 0x35);

const char kToastStyle[] = R"(
#lblMessage { color: #FFFFFF; font-size: 14px; font-weight: bold; background: transparent; }
#imgClose { background: transparent; }
)";

// The 16 x 16 close mark: a white cross, drawn at twice the size for sharp
// edges on high-density screens.
QPixmap CloseMark()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The coordinates and the pen width count in the 32 x 32 pixels, so the 4 wide pen shows as 2
    // on screen.
    painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(7, 7), QPointF(25, 25));
    painter.drawLine(QPointF(25, 7), QPointF(7, 25));
    painter.end();
    // Set after the drawing is done: a ratio of 2 makes the 32 pixels count as 16, the size of the
    // label that holds the mark.
    pixmap.setDevicePixelRatio(2);
    return pixmap;
}

} // namespace

// ---------------------------------------------------------------------------

TToastPopup::TToastPopup(QWidget *owner, QWidget *spared)
    : QObject(owner)
    , FOwner(owner)
    , FSpared(spared)
{
    setObjectName("Popup1");
}

// Destroying an open popup takes the filter off without emitting Closed(), so an owner that is
// itself being destroyed gets no call.
TToastPopup::~TToastPopup()
{
    if (FOpen)
        qApp->removeEventFilter(this);
}

void TToastPopup::Open()
{
    // A second message while the popup is open must not connect the focus signal again, or each
    // focus change would be handled twice.
    if (FOpen)
        return;
    FOpen = true;
    // Installed on the application, because a press on any widget of the program counts, not just
    // one inside the toast.
    qApp->installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &TToastPopup::FocusWindowChanged);
}

void TToastPopup::ClosePopup()
{
    if (!FOpen)
        return;
    // Cleared before the signal goes out, so a slot that calls ClosePopup() again returns at once
    // and Closed() is emitted once per opening.
    FOpen = false;
    qApp->removeEventFilter(this);
    disconnect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &TToastPopup::FocusWindowChanged);
    emit Closed();
}

bool TToastPopup::eventFilter(QObject *, QEvent *event)
{
    if (FOpen && event->type() == QEvent::MouseButtonPress) {
        // By where it landed: a press the spared widget lets through travels
        // on to its parents.
        const QPointF global = static_cast<QMouseEvent *>(event)->globalPosition();
        // The press is compared in the spared widget's own coordinates: for the 16 x 16 mark a
        // press at (8, 8) is spared, while one at (20, 8) closes the popup.
        const bool spared = FSpared && FSpared->isVisible()
            && FSpared->rect().contains(FSpared->mapFromGlobal(global).toPoint());
        // The press goes on to where it was aimed: closing the popup does
        // not eat it.
        if (!spared)
            ClosePopup();
    }
    return false;
}

void TToastPopup::FocusWindowChanged(QWindow *window)
{
    // The new focus window is null when the whole application loses the focus, which also counts
    // as leaving. A form without a native window matches nothing, so any change closes the popup.
    const QWidget *form = FOwner->window();
    if (!form->windowHandle() || window != form->windowHandle())
        ClosePopup();
}

// ---------------------------------------------------------------------------

TfraToastError::TfraToastError(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("fraToastError");
    resize(DesignWidth, DesignHeight);
    // Aligned to the top of its container: the full width, its own height.
    setFixedHeight(DesignHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setStyleSheet(kToastStyle);

    auto *frameLayout = new QVBoxLayout(this);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    FRectangle1 = new TStandRectangle(kToastRed, 0, this);
    FRectangle1->setObjectName("Rectangle1");
    frameLayout->addWidget(FRectangle1);

    auto *row = new QHBoxLayout(FRectangle1);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    FlytButton = new QWidget(FRectangle1);
    FlytButton->setObjectName("lytButton");
    FlytButton->setFixedWidth(30);
    auto *buttonColumn = new QVBoxLayout(FlytButton);
    buttonColumn->setContentsMargins(0, 0, 0, 0);
    FimgClose = new QLabel(FlytButton);
    FimgClose->setObjectName("imgClose");
    FimgClose->setFixedSize(16, 16);
    FimgClose->setPixmap(CloseMark());
    FimgClose->setCursor(Qt::PointingHandCursor);
    FimgClose->setToolTip(QStringLiteral("Fechar"));
    // QLabel has no clicked signal, so the toast watches the mark's mouse events itself.
    FimgClose->installEventFilter(this);
    buttonColumn->addWidget(FimgClose, 0, Qt::AlignCenter);
    row->addWidget(FlytButton);

    FlytMessage = new QWidget(FRectangle1);
    FlytMessage->setObjectName("lytMessage");
    auto *messageColumn = new QVBoxLayout(FlytMessage);
    messageColumn->setContentsMargins(4, 4, 12, 4);
    FlblMessage = new QLabel(FlytMessage);
    FlblMessage->setObjectName("lblMessage");
    FlblMessage->setWordWrap(true);
    FlblMessage->setTextFormat(Qt::PlainText);
    FlblMessage->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    messageColumn->addWidget(FlblMessage);
    row->addWidget(FlytMessage, 1);

    // The popup is a child of the toast and is destroyed with it, so its plain FOwner pointer does
    // not outlive the toast.
    FPopup1 = new TToastPopup(this, FimgClose);
    connect(FPopup1, &TToastPopup::Closed, this, &TfraToastError::Popup1ClosePopup);
}

void TfraToastError::setMessage(const QString &message)
{
    // "\r" breaks lines in the texts the forms hand in.
    QString text = message;
    // Pairs are replaced before single "\r", so that "\r\n" gives one line break and not two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    FlblMessage->setText(text);
    // Opening also re-arms a popup that an earlier press or focus change had closed. It does not
    // show the toast; the caller does that.
    FPopup1->Open();
}

bool TfraToastError::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FimgClose && event->type() == QEvent::MouseButtonPress)
        return true; // the release comes back here
    if (watched == FimgClose && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Behaves like a button: releasing outside the mark cancels the click, and other mouse
        // buttons do nothing special.
        if (mouse->button() == Qt::LeftButton && FimgClose->rect().contains(mouse->position().toPoint())) {
            ImgCloseClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfraToastError::ImgCloseClick()
{
    QPointer<TfraToastError> self(this);
    QPointer<TFrameInfo> info = FInfo;
    Guarded::Show(FOnClose);
    // The handler may have deleted the toast; from here on members are used, so it must still
    // exist.
    if (!self)
        return;
    // Without the block, Closed() would reach Popup1ClosePopup() and start hiding a toast that is
    // about to be freed. ClosePopup() is still needed to take off the application filter.
    FPopup1->blockSignals(true);
    FPopup1->ClosePopup();
    if (info)
        info->Close();
    else
        deleteLater();
}

// Reached when a press elsewhere or a focus change closed the popup. It only hides the toast and
// does not run FOnClose.
void TfraToastError::Popup1ClosePopup()
{
    if (FInfo)
        FInfo->Hide();
    else
        hide();
}
