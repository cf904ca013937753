#pragma once
// Shows and edits the module's network configuration record: DHCP, the
// module's address, mask, gateway and DNS server, the use of the maker's
// cloud server and the remote server's address and port.

#include <QByteArray>
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class TfraIPAddress;

class TfraCalvorConfig : public QWidget
{
    Q_OBJECT

public:
    explicit TfraCalvorConfig(QWidget *parent = nullptr);

    // The complete (58-byte) record when a complete record with a
    // configuration version other than 0 was shown last, else the basic
    // (13-byte) record. Throws EConvertError when the complete record is
    // wanted and the port is not a number from 0 to 65535.
    QByteArray Value() const;
    // A 58-byte record sets every control; a 13-byte record sets DHCP and
    // the module's address, mask and gateway and leaves the rest as shown.
    // A record of any other length is ignored.
    void setValue(const QByteArray &record);

    // Shows the fields only the complete firmware generation has.
    void ShowCompleteFields(bool complete);

    quint8 ConfigVersion() const { return FConfig_Version; }

private:
    void chkDHCPClick();
    void chkVeskCloudClick();

    quint8 FConfig_Version = 0;

    QCheckBox *FchkVeskCloud = nullptr;
    QGroupBox *FGroupBox2 = nullptr;
    QLineEdit *FedtServerAddress = nullptr;
    QLineEdit *FedtServerPort = nullptr;
    QCheckBox *FchkDHCP = nullptr;
    QGroupBox *FGroupBox1 = nullptr;
    TfraIPAddress *FfraIPAddressLocal = nullptr;
    TfraIPAddress *FfraSubNetMask = nullptr;
    TfraIPAddress *FfraGatewayDefault = nullptr;
    TfraIPAddress *FfraDNS = nullptr;
};
