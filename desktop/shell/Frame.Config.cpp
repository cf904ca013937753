#include "Frame.Config.h"

#include "Calvor.Desktop.DataModule.CheckConnection.h"
#include "uExceptions.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Texts and spacing are the box's own; the theme dresses the controls.
const char kConfigStyle[] = R"(
QRadioButton { color: #FFFFFF; font-size: 15px; spacing: 8px; background: transparent; }
QRadioButton:disabled { color: #8A8A8A; }
QGroupBox { color: #FFFFFF; font-size: 14px; }
QGroupBox:disabled { color: #7A7A7A; }
QLabel { color: #FFFFFF; font-size: 14px; background: transparent; }
QLabel:disabled { color: #7A7A7A; }
QLineEdit, QSpinBox { font-size: 14px; }
)";

} // namespace

bool ServerChoiceChanged(const TServerChoice &stored, const TServerChoice &shown)
{
    if (shown.Use_Vesk_Server != stored.Use_Vesk_Server)
        return true;
    if (shown.ServerAddress.compare(stored.ServerAddress, Qt::CaseSensitive) != 0)
        return true;
    return shown.ServerPort != stored.ServerPort;
}

int ServerAddressLimit(int currentLength)
{
    return qMax(ServerAddressMaxLength, currentLength);
}

TfraConfig::TfraConfig(TdmCheckInternet *module, QWidget *parent)
    : QWidget(parent)
    , FModule(module)
{
    setObjectName("fraConfig");
    setFixedSize(DesignWidth, DesignHeight);
    // Centred in the lightbox: a fixed width is centred across, a height the
    // layout may not stretch is centred down.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setStyleSheet(kConfigStyle);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 10, 8, 6);
    column->setSpacing(10);

    optVeskServer = new QRadioButton(QStringLiteral("Conectar-se ao servidor Vesk"), this);
    optVeskServer->setObjectName("optVeskServer");
    optVeskServer->setChecked(true);
    optVeskServer->setCursor(Qt::PointingHandCursor);
    column->addWidget(optVeskServer);

    optRemoteServer = new QRadioButton(QStringLiteral("Conectar-se a outro servidor"), this);
    optRemoteServer->setObjectName("optRemoteServer");
    optRemoteServer->setCursor(Qt::PointingHandCursor);
    column->addWidget(optRemoteServer);

    GroupBox1 = new QGroupBox(QStringLiteral("Definições do servidor"), this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setEnabled(false);
    auto *indent = new QVBoxLayout;
    indent->setContentsMargins(16, 0, 0, 0);
    indent->addWidget(GroupBox1);
    column->addLayout(indent, 1);

    auto *grid = new QGridLayout(GroupBox1);
    grid->setContentsMargins(12, 16, 12, 12);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);

    lblServerIP = new QLabel(QStringLiteral("Endereço IP:"), GroupBox1);
    lblServerIP->setObjectName("lblServerIP");
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setObjectName("Edit1");
    Edit1->setMaxLength(ServerAddressMaxLength);
    Edit1->setPlaceholderText(QStringLiteral("Ex: 192.168.0.10 ou servidor.local"));
    Edit1->setClearButtonEnabled(false);
    lblServerIP->setBuddy(Edit1);
    grid->addWidget(lblServerIP, 0, 0);
    grid->addWidget(Edit1, 0, 1);

    lblServerPort = new QLabel(QStringLiteral("Porta:"), GroupBox1);
    lblServerPort->setObjectName("lblServerPort");
    NumberBox1 = new QSpinBox(GroupBox1);
    NumberBox1->setObjectName("NumberBox1");
    NumberBox1->setRange(ServerPortMinimum, ServerPortMaximum);
    NumberBox1->setSingleStep(1);
    NumberBox1->setValue(ServerPortMaximum);
    NumberBox1->setButtonSymbols(QAbstractSpinBox::NoButtons);
    NumberBox1->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    NumberBox1->setFixedWidth(110);
    lblServerPort->setBuddy(NumberBox1);
    grid->addWidget(lblServerPort, 1, 0);
    grid->addWidget(NumberBox1, 1, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);

    connect(optVeskServer, &QRadioButton::toggled, this, &TfraConfig::OptServerChange);
    connect(optRemoteServer, &QRadioButton::toggled, this, &TfraConfig::OptServerChange);
    connect(Edit1, &QLineEdit::textEdited, this, &TfraConfig::Edit1Edited);
}

TdmCheckInternet *TfraConfig::Module() const
{
    TdmCheckInternet *module = FModule ? FModule : dmCheckInternet;
    if (!module)
        throw EArgumentNilException(QStringLiteral("TfraConfig: no connectivity module"));
    return module;
}

TServerChoice TfraConfig::StoredChoice() const
{
    const TdmCheckInternet *module = Module();
    return {module->Use_Vesk_Server(), module->ServerAddress(), module->ServerPort()};
}

TServerChoice TfraConfig::ShownChoice() const
{
    // The port as the box holds it: a text being typed that is not a port
    // yet leaves the last valid number.
    NumberBox1->interpretText();
    return {optVeskServer->isChecked(), Edit1->text(), static_cast<quint16>(NumberBox1->value())};
}

void TfraConfig::Init()
{
    const TServerChoice stored = StoredChoice();
    if (stored.Use_Vesk_Server)
        optVeskServer->setChecked(true);
    else
        optRemoteServer->setChecked(true);
    OptServerChange();
    Edit1->setMaxLength(ServerAddressLimit(int(stored.ServerAddress.size())));
    Edit1->setText(stored.ServerAddress);
    NumberBox1->setValue(stored.ServerPort);
}

bool TfraConfig::SaveIfChanged()
{
    const TServerChoice shown = ShownChoice();
    if (!ServerChoiceChanged(StoredChoice(), shown))
        return false;
    TdmCheckInternet *module = Module();
    module->setUse_Vesk_Server(shown.Use_Vesk_Server);
    module->setServerAddress(shown.ServerAddress);
    module->setServerPort(shown.ServerPort);
    return true;
}

void TfraConfig::OptServerChange()
{
    GroupBox1->setEnabled(optRemoteServer->isChecked());
}

void TfraConfig::Edit1Edited(const QString &text)
{
    Edit1->setMaxLength(ServerAddressLimit(int(text.size())));
}
