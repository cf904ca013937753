/*
 * Lays out the network settings and converts between the controls and the binary record, leaving
 * the byte layout to TNetConfig. setValue fills the controls and remembers the version of a
 * complete record; Value reads them back and lets that version choose between the complete and the
 * basic layout. The check boxes disable the fields they make needless, but disabled or hidden
 * fields keep their contents and are still read by Value.
 */
#include "Frame.Calvor.Ethernet.Config.h"

#include "Frame.Calvor.Ethernet.IPAddress.h"
#include "uNetConfigRecord.h"
#include "../../desktop/server/uExceptions.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using NetConfigRecord::TNetConfig;

namespace {

TfraIPAddress *NewAddressFrame(QWidget *parent, const char *name, const QString &caption)
{
    auto *frame = new TfraIPAddress(parent);
    frame->setObjectName(QLatin1String(name));
    // An empty caption keeps the label text the frame starts with, which the subnet mask row
    // relies on.
    if (!caption.isEmpty())
        frame->setCaption(caption);
    return frame;
}

// Every widget directly inside the group box, enabled or not.
void EnableChildren(QGroupBox *box, bool enabled)
{
    // Direct children are enough: Qt passes a frame's disabled state on to its spin boxes. The
    // fields must therefore have the group box itself as parent.
    for (QWidget *child : box->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->setEnabled(enabled);
}

} // namespace

// Members are initialised in the order the header declares them, so each group box has to stay
// declared before the controls that take it as parent.
TfraCalvorConfig::TfraCalvorConfig(QWidget *parent)
    : QWidget(parent)
    , FchkVeskCloud(new QCheckBox(QStringLiteral("Conectar-se ao servidor Vesk"), this))
    , FGroupBox2(new QGroupBox(QStringLiteral("Servidor remoto"), this))
    , FedtServerAddress(new QLineEdit(FGroupBox2))
    , FedtServerPort(new QLineEdit(FGroupBox2))
    , FchkDHCP(new QCheckBox(QStringLiteral("Habilitar DHCP"), this))
    , FGroupBox1(new QGroupBox(QStringLiteral("Configuração do Calvor Ethernet"), this))
    , FfraIPAddressLocal(NewAddressFrame(FGroupBox1, "fraIPAddressLocal", QStringLiteral("Endereço IP:")))
    , FfraSubNetMask(NewAddressFrame(FGroupBox1, "fraSubNetMask", QString()))
    , FfraGatewayDefault(NewAddressFrame(FGroupBox1, "fraGatewayDefault", QStringLiteral("Gateway padrão:")))
    , FfraDNS(NewAddressFrame(FGroupBox1, "fraDNS", QStringLiteral("Servidor DNS:")))
{
    FchkVeskCloud->setObjectName(QStringLiteral("chkVeskCloud"));
    FGroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    FedtServerAddress->setObjectName(QStringLiteral("edtServerAddress"));
    FedtServerPort->setObjectName(QStringLiteral("edtServerPort"));
    FchkDHCP->setObjectName(QStringLiteral("chkDHCP"));
    FGroupBox1->setObjectName(QStringLiteral("GroupBox1"));

    FedtServerAddress->setMaxLength(NetConfigRecord::kServerAddressSize);
    FedtServerPort->setMaxLength(5);
    // Typing is limited to digits, but an empty field and 99999 still get through, so Value checks
    // the number again.
    FedtServerPort->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")),
                                                                FedtServerPort));
    FchkDHCP->setToolTip(QStringLiteral("É preciso ter um servidor DHCP onde for instalado. DHCP configura "
                                       "automaticamente os endereços do Calvor."));

    auto *serverLayout = new QFormLayout(FGroupBox2);
    serverLayout->addRow(QStringLiteral("Endereço IP:"), FedtServerAddress);
    serverLayout->addRow(QStringLiteral("Porta:"), FedtServerPort);

    auto *addressLayout = new QVBoxLayout(FGroupBox1);
    addressLayout->addWidget(FfraIPAddressLocal);
    addressLayout->addWidget(FfraSubNetMask);
    addressLayout->addWidget(FfraGatewayDefault);
    addressLayout->addWidget(FfraDNS);

    auto *left = new QVBoxLayout;
    left->addWidget(FchkDHCP);
    left->addWidget(FGroupBox1);
    left->addStretch();
    auto *right = new QVBoxLayout;
    right->addWidget(FchkVeskCloud);
    right->addWidget(FGroupBox2);
    right->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 3);
    layout->addLayout(right, 2);

    // A check box changed by a record applies its rule too.
    connect(FchkDHCP, &QCheckBox::toggled, this, &TfraCalvorConfig::chkDHCPClick);
    connect(FchkVeskCloud, &QCheckBox::toggled, this, &TfraCalvorConfig::chkVeskCloudClick);
    // Version 0 means that no complete record has set a version, and Value then gives the basic
    // layout.
    FConfig_Version = 0;
    chkDHCPClick();
}

void TfraCalvorConfig::chkDHCPClick()
{
    // The DNS frame sits in this box too, so it follows the DHCP choice along with address, mask
    // and gateway.
    EnableChildren(FGroupBox1, !FchkDHCP->isChecked());
}

void TfraCalvorConfig::chkVeskCloudClick()
{
    EnableChildren(FGroupBox2, !FchkVeskCloud->isChecked());
}

QByteArray TfraCalvorConfig::Value() const
{
    TNetConfig config;
    config.Complete = FConfig_Version != 0;
    config.ConfigVersion = FConfig_Version;
    config.DHCP = FchkDHCP->isChecked();
    config.UseVeskCloud = FchkVeskCloud->isChecked();
    config.IPAddress = FfraIPAddressLocal->Address();
    config.SubnetMask = FfraSubNetMask->Address();
    config.Gateway = FfraGatewayDefault->Address();
    config.DNS = FfraDNS->Address();
    config.ServerAddress = FedtServerAddress->text();
    // The port matters for the complete layout alone, so an empty port field does not stop a basic
    // record.
    if (config.Complete) {
        bool ok = false;
        // An empty text clears ok. 70000 parses well and is stopped by the range check; the cast
        // alone would turn it into 70000 - 65536 = 4464.
        const uint port = FedtServerPort->text().toUInt(&ok);
        // A port above 65535 would be stored as its low 16 bits, a different port.
        if (!ok || port > 0xFFFF)
            throw EConvertError(QStringLiteral("'%1' is not a valid port").arg(FedtServerPort->text()));
        config.ServerPort = quint16(port);
    }
    return config.Encode();
}

void TfraCalvorConfig::setValue(const QByteArray &record)
{
    const std::optional<TNetConfig> config = TNetConfig::Decode(record);
    if (!config)
        return;
    if (config->Complete) {
        // A basic record leaves the version alone, so after a complete record with version 3,
        // Value keeps giving the complete layout.
        FConfig_Version = config->ConfigVersion;
        FchkVeskCloud->setChecked(config->UseVeskCloud);
        FfraDNS->setAddress(config->DNS);
        FedtServerAddress->setText(config->ServerAddress);
        FedtServerPort->setText(QString::number(config->ServerPort));
    }
    // These four are taken from either layout. A changed DHCP state also enables or disables the
    // address box through toggled.
    FchkDHCP->setChecked(config->DHCP);
    FfraIPAddressLocal->setAddress(config->IPAddress);
    FfraSubNetMask->setAddress(config->SubnetMask);
    FfraGatewayDefault->setAddress(config->Gateway);
}

void TfraCalvorConfig::ShowCompleteFields(bool complete)
{
    // Changes visibility only. The layout that Value picks depends on FConfig_Version, not on this
    // call.
    FchkVeskCloud->setVisible(complete);
    FGroupBox2->setVisible(complete);
    FfraDNS->setVisible(complete);
}
