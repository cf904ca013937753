#pragma once
// The rename box: the frame inside the "lightBoxEditCalvor" lightbox. The
// rename is the add request sent with the genset's serial number and the new
// name; a failure keeps the box open without a message.
//
//   stand->CommonActions().Add("Save*", [this](TFrameInfo *info) {
//       info->FrameAs<TframeEditGenset>()->TryEdit([this, info](bool renamed) {
//           if (renamed) { LoadDeviceInfo(); info->Hide(); }
//       });
//   });
//   TFrameInfo *info = stand->NewFrame<TframeEditGenset>(owner, "lightBoxEditCalvor");
//   info->FrameAs<TframeEditGenset>()->Init(serialNumber, name);
//   info->Show();

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class TBusyRequest;
class TShapeImage;

inline constexpr int RenameGensetNameMaxLength = 30;

class TframeEditGenset : public QWidget
{
    Q_OBJECT
public:
    static constexpr int DesignWidth = 478;
    static constexpr int DesignHeight = 139;

    explicit TframeEditGenset(QWidget *parent = nullptr);

    void Init(const QString &SerialNumber, const QString &Name);
    // The add request with the serial number shown and the name typed,
    // through the request engine with the busy overlay up (no input
    // meanwhile); Done gets true for AD_SUCCESS, false for any other answer
    // and any error. Done never runs once the box is gone; a call while one
    // runs is ignored.
    using TEditDone = std::function<void(bool renamed)>;
    void TryEdit(TEditDone Done);
    bool IsRenaming() const;

private:
    TShapeImage *FimgCalvor = nullptr;
    TShapeImage *Fiv_serial_cod = nullptr;
    QLabel *FlblSerialNumber = nullptr;
    QLineEdit *FedtName = nullptr;
    TBusyRequest *FRename = nullptr;
};
