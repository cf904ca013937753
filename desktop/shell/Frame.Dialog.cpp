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
    Rectangle1 = new TStandRectangle(Qt::white, 7, this);
    Rectangle1->setObjectName("Rectangle1");
    frameLayout->addWidget(Rectangle1);
    auto *column = new QVBoxLayout(Rectangle1);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    lyt01Header = new QWidget(Rectangle1);
    lyt01Header->setObjectName("lyt01Header");
    lyt01Header->setFixedHeight(50);
    auto *headerRow = new QHBoxLayout(lyt01Header);
    headerRow->setContentsMargins(16, 0, 8, 0);
    lblTitle = new QLabel(lyt01Header);
    lblTitle->setObjectName("lblTitle");
    lblTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    headerRow->addWidget(lblTitle);
    column->addWidget(lyt01Header);

    lyt02Body = new QWidget(Rectangle1);
    lyt02Body->setObjectName("lyt02Body");
    auto *bodyColumn = new QVBoxLayout(lyt02Body);
    bodyColumn->setContentsMargins(16, 0, 16, 0);
    TextMessage = new QLabel(lyt02Body);
    TextMessage->setObjectName("TextMessage");
    TextMessage->setWordWrap(true);
    TextMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    TextMessage->setTextFormat(Qt::PlainText);
    bodyColumn->addWidget(TextMessage, 1);
    column->addWidget(lyt02Body, 1);

    lyt03Bottom = new QWidget(Rectangle1);
    lyt03Bottom->setObjectName("lyt03Bottom");
    lyt03Bottom->setFixedHeight(35);
    auto *bottomRow = new QHBoxLayout(lyt03Bottom);
    bottomRow->setContentsMargins(0, 0, 8, 0);
    bottomRow->addStretch(1);
    btnOk = new QToolButton(lyt03Bottom);
    btnOk->setObjectName("btnOk");
    btnOk->setMinimumSize(62, 35);
    btnOk->setFixedHeight(35);
    btnOk->setCursor(Qt::PointingHandCursor);
    btnOk->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bottomRow->addWidget(btnOk);
    column->addWidget(lyt03Bottom);

    connect(btnOk, &QToolButton::clicked, this, &TfraDialog::BtnOkClick);
}

void TfraDialog::ShowOptions(TDialogType, const QString &Title, const QString &aMessage,
                             const QString &Ok_Message)
{
    lblTitle->setText(Title);
    // "\r" breaks lines in the messages the forms hand in.
    QString message = aMessage;
    message.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    message.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    TextMessage->setText(message);
    btnOk->setText(Ok_Message);
}

void TfraDialog::BtnOkClick()
{
    // The handler may close the form beneath; the frame information may go
    // with it.
    QPointer<TfraDialog> self(this);
    auto finish = [self] {
        if (!self)
            return;
        const std::function<void()> onClose = self->FOnClose;
        QPointer<TFrameInfo> info = self->FInfo;
        Guarded::Show(onClose);
        if (info)
            info->Close();
        else if (self)
            self->deleteLater();
    };
    if (FInfo) {
        FInfo->Hide(finish);
    } else {
        hide();
        finish();
    }
}
