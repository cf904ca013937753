#pragma once
// The server-choice settings box: the frame inside the "lightBoxSettings"
// lightbox that lets the user pick the cloud server or a company's own
// server, with that server's address and port. The values live in the
// connectivity module, which keeps them in the INI file.
//
//   TFrameStand *stand = FrameStandContainer->FrameStandDialogs();
//   stand->CommonActions().Clear();
//   stand->CommonActions().Add("Close*", [](TFrameInfo *info) { info->Hide(); });
//   stand->CommonActions().Add("Save*", [](TFrameInfo *info) {
//       info->FrameAs<TfraConfig>()->SaveIfChanged();
//       info->Hide();
//   });
//   TFrameInfo *info = stand->NewFrame<TfraConfig>(host, "lightBoxSettings");
//   info->FrameAs<TfraConfig>()->Init();
//   info->Show();

#include <QString>
#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class TdmCheckInternet;

// The three values the box shows and writes.
struct TServerChoice
{
    bool Use_Vesk_Server = true;
    QString ServerAddress;
    quint16 ServerPort = 0;
};

// Whether what the box shows differs from what is stored: the choice, the
// address (exact, letter case counts) or the port.
bool ServerChoiceChanged(const TServerChoice &stored, const TServerChoice &shown);

// The address edit takes at most 36 characters; a longer address that was
// stored already is shown whole and can only get shorter.
inline constexpr int ServerAddressMaxLength = 36;
int ServerAddressLimit(int currentLength);

// The port box's limits.
inline constexpr int ServerPortMinimum = 1;
inline constexpr int ServerPortMaximum = 65535;

class TfraConfig : public QWidget
{
    Q_OBJECT
public:
    static constexpr int DesignWidth = 375;
    static constexpr int DesignHeight = 221;

    // Works on the given module, or on dmCheckInternet when none is given.
    explicit TfraConfig(TdmCheckInternet *module = nullptr, QWidget *parent = nullptr);

    // Loads the current choice from the connectivity module.
    void Init();
    // Writes Use_Vesk_Server, ServerAddress and ServerPort, in this order,
    // when the choice shown differs from the stored one; true when it wrote.
    bool SaveIfChanged();

    // What the box shows now.
    TServerChoice ShownChoice() const;

private:
    TdmCheckInternet *Module() const;
    TServerChoice StoredChoice() const;
    // Both radio buttons' change handler.
    void OptServerChange();
    void Edit1Edited(const QString &text);

    TdmCheckInternet *FModule;

    QRadioButton *FoptVeskServer = nullptr;
    QRadioButton *FoptRemoteServer = nullptr;
    QGroupBox *FGroupBox1 = nullptr;
    QLabel *FlblServerIP = nullptr;
    QLineEdit *FEdit1 = nullptr;
    QLabel *FlblServerPort = nullptr;
    QSpinBox *FNumberBox1 = nullptr;
};
