/*
 * Builds a small modeless message box from three stacked bands (title, message, button) and
 * handles its closing. ShowOptions() only fills in the texts; nothing here shows the box, so the
 * caller does that after filling it. A click on the button starts a fixed chain: hide first, then
 * run the caller's handler, then free the dialog. The handler may destroy the dialog or its frame
 * information, so the chain holds guarded pointers and looks at them again after each step that
 * could have removed them.
 */
#include "Frame.Dialog.h"

#include "uGuardedCall.h"
#include "uStandWidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The dialog's own look, whatever theme the form beneath wears.
const char kDialogStyle[] = R"(
#lblTitle { color: #212121; font-size: 18px; font-weight: bold; background: transparent; }
#TextMessage { color: #424242; font-size: 14px; background: transparent; }
#btnOk { color: #DC143C; font-size: 14px; font-weight: bold; background: transparent;
         border: none; border-radius: 4px; padding: 0 4px; }
#btnOk:hover { background: rgba(220, 20, 60, 0.10); }
#btnOk:pressed { background: rgba(220, 20, 60, 0.22); }
#btnOk:focus { outline: none; }
)";

} // namespace


TfraDialog::TfraDialog(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("fraDialog");
    resize(DesignWidth, DesignHeight);
    setStyleSheet(kDialogStyle);

    auto *frameLayout = new QVBoxLayout(this);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    FRectangle1 = new TStandRectangle(Qt::white, 7, this);
    FRectangle1->setObjectName("Rectangle1");
    frameLayout->addWidget(FRectangle1);
    auto *column = new QVBoxLayout(FRectangle1);
    // Margins and spacing are zero so that the bands share the height exactly: at the design
    // height of 177 the header takes 50, the button row 35, and the body gets the remaining 92.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    Flyt01Header = new QWidget(FRectangle1);
    Flyt01Header->setObjectName("lyt01Header");
    Flyt01Header->setFixedHeight(50);
    auto *headerRow = new QHBoxLayout(Flyt01Header);
    headerRow->setContentsMargins(16, 0, 8, 0);
    FlblTitle = new QLabel(Flyt01Header);
    FlblTitle->setObjectName("lblTitle");
    FlblTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    headerRow->addWidget(FlblTitle);
    column->addWidget(Flyt01Header);

    Flyt02Body = new QWidget(FRectangle1);
    Flyt02Body->setObjectName("lyt02Body");
    auto *bodyColumn = new QVBoxLayout(Flyt02Body);
    bodyColumn->setContentsMargins(16, 0, 16, 0);
    FTextMessage = new QLabel(Flyt02Body);
    FTextMessage->setObjectName("TextMessage");
    FTextMessage->setWordWrap(true);
    FTextMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text keeps characters such as "<" in a message visible instead of letting QLabel read
    // them as markup.
    FTextMessage->setTextFormat(Qt::PlainText);
    bodyColumn->addWidget(FTextMessage, 1);
    column->addWidget(Flyt02Body, 1);

    Flyt03Bottom = new QWidget(FRectangle1);
    Flyt03Bottom->setObjectName("lyt03Bottom");
    Flyt03Bottom->setFixedHeight(35);
    auto *bottomRow = new QHBoxLayout(Flyt03Bottom);
    bottomRow->setContentsMargins(0, 0, 8, 0);
    bottomRow->addStretch(1);
    FbtnOk = new QToolButton(Flyt03Bottom);
    FbtnOk->setObjectName("btnOk");
    FbtnOk->setMinimumSize(62, 35);
    FbtnOk->setFixedHeight(35);
    FbtnOk->setCursor(Qt::PointingHandCursor);
    FbtnOk->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bottomRow->addWidget(FbtnOk);
    column->addWidget(Flyt03Bottom);

    connect(FbtnOk, &QToolButton::clicked, this, &TfraDialog::BtnOkClick);
}

void TfraDialog::ShowOptions(TDialogType, const QString &Title, const QString &aMessage,
                             const QString &Ok_Message)
{
    FlblTitle->setText(Title);
    // "\r" breaks lines in the messages the forms hand in.
    QString message = aMessage;
    // The pair has to go first: if single "\r" were replaced before it, "a\r\nb" would become
    // "a\n\nb" and show an empty line.
    message.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    message.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    FTextMessage->setText(message);
    FbtnOk->setText(Ok_Message);
}

void TfraDialog::BtnOkClick()
{
    // The handler may close the form beneath; the frame information may go
    // with it.
    QPointer<TfraDialog> self(this);
    auto finish = [self] {
        if (!self)
            return;
        // Runs from a copy, because the handler may delete the dialog and with it the FOnClose
        // member that would still be executing.
        const std::function<void()> onClose = self->FOnClose;
        QPointer<TFrameInfo> info = self->FInfo;
        Guarded::Show(onClose);
        if (info)
            info->Close();
        else if (self)
            self->deleteLater();
    };
    // With frame information, finish is handed to Hide() as its continuation. Without it, the
    // dialog hides itself and finish runs directly, ending in deleteLater().
    if (FInfo) {
        FInfo->Hide(finish);
    } else {
        hide();
        finish();
    }
}
