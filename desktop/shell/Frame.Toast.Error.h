#pragma once
// The error toast: a red bar with a message and a close mark at the top of a
// form, shown on FrameStandDialogs with the stand style "ErrorMessage" (a
// style that stand does not hold, so the bar lies in a plain layout over the
// form and catches no click outside itself).
//
//   TFrameInfo *info = FrameStandContainer->FrameStandDialogs()->NewFrame<TfraToastError>(
//       form, "ErrorMessage");
//   info->FrameAs<TfraToastError>()->setMessage(text);
//   info->Show();
//
// Setting the message opens the toast's popup. The popup closes when the user
// presses a mouse button anywhere outside the close mark or the form loses the
// focus; the toast then hides (it stays on its stand until the stand is
// cleared). The close mark runs OnClose and frees the toast.

#include "uFrameStand.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QWindow;

// A popup without content: open until a mouse press lands outside the widget
// it spares, or the focus leaves the window of the widget it belongs to.
class TToastPopup : public QObject
{
    Q_OBJECT
public:
    // spared: a press on it (or its children) does not close the popup.
    TToastPopup(QWidget *owner, QWidget *spared);
    ~TToastPopup() override;

    void Open();
    void ClosePopup();
    bool IsOpen() const { return FOpen; }

signals:
    void Closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FocusWindowChanged(QWindow *window);

    QWidget *FOwner;
    QPointer<QWidget> FSpared;
    bool FOpen = false;
};

class TfraToastError : public QWidget, public IStandFrame
{
    Q_OBJECT
public:
    static constexpr int DesignWidth = 340;
    static constexpr int DesignHeight = 68;

    explicit TfraToastError(QWidget *parent = nullptr);

    // Shows the text and opens the popup.
    void setMessage(const QString &message);
    // Run when the close mark is clicked, before the toast is freed.
    void setOnClose(std::function<void()> onClose) { FOnClose = std::move(onClose); }

    void SetFrameInfo(TFrameInfo *info) override { FInfo = info; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ImgCloseClick();
    void Popup1ClosePopup();

    QPointer<TFrameInfo> FInfo;
    std::function<void()> FOnClose;

    QWidget *FRectangle1 = nullptr;
    QWidget *FlytButton = nullptr;
    QLabel *FimgClose = nullptr;
    QWidget *FlytMessage = nullptr;
    QLabel *FlblMessage = nullptr;
    TToastPopup *FPopup1 = nullptr;
};
