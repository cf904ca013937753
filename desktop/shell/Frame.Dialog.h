#pragma once
// The message dialog: a white box with a title, a message and one button,
// shown on FrameStandHub with the stand style "Dialog".
//
//   TFrameInfo *info = FrameStandContainer->FrameStandHub()->NewFrame<TfraDialog>(form, "Dialog");
//   auto *dialog = info->FrameAs<TfraDialog>();
//   dialog->ShowOptions(TDialogType::OK_DIALOG, "Alterar senha", message, "Entendi");
//   dialog->setOnClose([this] { SelectLoginTab(); });
//   info->Show();
//
// The button hides the dialog, runs OnClose and frees the dialog. It does not
// block its caller.

#include "uFrameStand.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

enum class TDialogType { ERROR_DIALOG = 0, OK_DIALOG = 1 };

class TfraDialog : public QWidget, public IStandFrame
{
    Q_OBJECT
public:
    static constexpr int DesignWidth = 238;
    static constexpr int DesignHeight = 177;

    explicit TfraDialog(QWidget *parent = nullptr);

    // The dialog type does not change the look.
    void ShowOptions(TDialogType Dialog_Type, const QString &Title, const QString &aMessage,
                     const QString &Ok_Message);
    // Run when the button is pressed, after the dialog is hidden; may be empty.
    void setOnClose(std::function<void()> onClose) { FOnClose = std::move(onClose); }

    void SetFrameInfo(TFrameInfo *info) override { FInfo = info; }

    QLabel *TextMessage() const { return FTextMessage; }

private:
    void BtnOkClick();

    QPointer<TFrameInfo> FInfo;
    std::function<void()> FOnClose;

    QWidget *FRectangle1 = nullptr;
    QWidget *Flyt01Header = nullptr;
    QLabel *FlblTitle = nullptr;
    QWidget *Flyt02Body = nullptr;
    QLabel *FTextMessage = nullptr;
    QWidget *Flyt03Bottom = nullptr;
    QToolButton *FbtnOk = nullptr;
};
