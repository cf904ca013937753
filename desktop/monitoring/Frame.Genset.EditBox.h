#pragma once
// The rename box: the frame inside the "lightBoxEditCalvor" lightbox. The
// rename is the add request sent with the genset's serial number and the new
// name; a failure keeps the box open without a message.
//
//   stand->CommonActions().Add("Save*", [this](TFrameInfo *info) {
//       if (info->FrameAs<TframeEditGenset>()->TryEdit()) { LoadDeviceInfo(); info->Hide(); }
//   });
//   TFrameInfo *info = stand->NewFrame<TframeEditGenset>(owner, "lightBoxEditCalvor");
//   info->FrameAs<TframeEditGenset>()->Init(serialNumber, name);
//   info->Show();

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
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
    // TryAddDevice with the serial number shown and the name typed; true
    // for AD_SUCCESS; false for any other answer and any error.
    bool TryEdit();

private:
    TShapeImage *FimgCalvor = nullptr;
    TShapeImage *Fiv_serial_cod = nullptr;
    QLabel *FlblSerialNumber = nullptr;
    QLineEdit *FedtName = nullptr;
};
