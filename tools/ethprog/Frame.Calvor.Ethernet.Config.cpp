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
    if (!caption.isEmpty())
        frame->setCaption(caption);
    return frame;
}

// Every widget directly inside the group box, enabled or not.
void EnableChildren(QGroupBox *box, bool enabled)
{
    for (QWidget *child : box->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->setEnabled(enabled);
}

} // namespace

TfraCalvorConfig::TfraCalvorConfig(QWidget *parent)
    : QWidget(parent)
    , chkVeskCloud(new QCheckBox(QStringLiteral("Conectar-se ao servidor Vesk"), this))
    , GroupBox2(new QGroupBox(QStringLiteral("Servidor remoto"), this))
    , edtServerAddress(new QLineEdit(GroupBox2))
    , edtServerPort(new QLineEdit(GroupBox2))
    , chkDHCP(new QCheckBox(QStringLiteral("Habilitar DHCP"), this))
    , GroupBox1(new QGroupBox(QStringLiteral("Configuração do Calvor Ethernet"), this))
    , fraIPAddressLocal(NewAddressFrame(GroupBox1, "fraIPAddressLocal", QStringLiteral("Endereço IP:")))
    , fraSubNetMask(NewAddressFrame(GroupBox1, "fraSubNetMask", QString()))
    , fraGatewayDefault(NewAddressFrame(GroupBox1, "fraGatewayDefault", QStringLiteral("Gateway padrão:")))
    , fraDNS(NewAddressFrame(GroupBox1, "fraDNS", QStringLiteral("Servidor DNS:")))
{
    chkVeskCloud->setObjectName(QStringLiteral("chkVeskCloud"));
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    edtServerAddress->setObjectName(QStringLiteral("edtServerAddress"));
    edtServerPort->setObjectName(QStringLiteral("edtServerPort"));
    chkDHCP->setObjectName(QStringLiteral("chkDHCP"));
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));

    edtServerAddress->setMaxLength(NetConfigRecord::SERVER_ADDRESS_SIZE);
    edtServerPort->setMaxLength(5);
    edtServerPort->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")),
                                                                edtServerPort));
    chkDHCP->setToolTip(QStringLiteral("É preciso ter um servidor DHCP onde for instalado. DHCP configura "
                                       "automaticamente os endereços do Calvor."));

    auto *serverLayout = new QFormLayout(GroupBox2);
    serverLayout->addRow(QStringLiteral("Endereço IP:"), edtServerAddress);
    serverLayout->addRow(QStringLiteral("Porta:"), edtServerPort);

    auto *addressLayout = new QVBoxLayout(GroupBox1);
    addressLayout->addWidget(fraIPAddressLocal);
    addressLayout->addWidget(fraSubNetMask);
    addressLayout->addWidget(fraGatewayDefault);
    addressLayout->addWidget(fraDNS);

    auto *left = new QVBoxLayout;
    left->addWidget(chkDHCP);
    left->addWidget(GroupBox1);
    left->addStretch();
    auto *right = new QVBoxLayout;
    right->addWidget(chkVeskCloud);
    right->addWidget(GroupBox2);
    right->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 3);
    layout->addLayout(right, 2);

    // A check box changed by a record applies its rule too.
    connect(chkDHCP, &QCheckBox::toggled, this, &TfraCalvorConfig::chkDHCPClick);
    connect(chkVeskCloud, &QCheckBox::toggled, this, &TfraCalvorConfig::chkVeskCloudClick);
    FConfig_Version = 0;
    chkDHCPClick();
}

void TfraCalvorConfig::chkDHCPClick()
{
    EnableChildren(GroupBox1, !chkDHCP->isChecked());
}

void TfraCalvorConfig::chkVeskCloudClick()
{
    EnableChildren(GroupBox2, !chkVeskCloud->isChecked());
}

QByteArray TfraCalvorConfig::Value() const
{
    TNetConfig config;
    config.Complete = FConfig_Version != 0;
    config.ConfigVersion = FConfig_Version;
    config.DHCP = chkDHCP->isChecked();
    config.UseVeskCloud = chkVeskCloud->isChecked();
    config.IPAddress = fraIPAddressLocal->Address();
    config.SubnetMask = fraSubNetMask->Address();
    config.Gateway = fraGatewayDefault->Address();
    config.DNS = fraDNS->Address();
    config.ServerAddress = edtServerAddress->text();
    if (config.Complete) {
        bool ok = false;
        const uint port = edtServerPort->text().toUInt(&ok);
        // A port above 65535 would be stored as its low 16 bits, a different port.
        if (!ok || port > 0xFFFF)
            throw EConvertError(QStringLiteral("'%1' is not a valid port").arg(edtServerPort->text()));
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
        FConfig_Version = config->ConfigVersion;
        chkVeskCloud->setChecked(config->UseVeskCloud);
        fraDNS->setAddress(config->DNS);
        edtServerAddress->setText(config->ServerAddress);
        edtServerPort->setText(QString::number(config->ServerPort));
    }
    chkDHCP->setChecked(config->DHCP);
    fraIPAddressLocal->setAddress(config->IPAddress);
    fraSubNetMask->setAddress(config->SubnetMask);
    fraGatewayDefault->setAddress(config->Gateway);
}

void TfraCalvorConfig::ShowCompleteFields(bool complete)
{
    chkVeskCloud->setVisible(complete);
    GroupBox2->setVisible(complete);
    fraDNS->setVisible(complete);
}
