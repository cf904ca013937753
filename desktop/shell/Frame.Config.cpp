/*
 * Moves the server choice between the connectivity module and the controls of the settings box.
 * Init must run after construction, since until then the controls show only built-in defaults.
 * From there the user edits the controls alone; SaveIfChanged reads them back, compares them with
 * the module's values at that moment and writes only on a difference. Dropping the box without
 * that call leaves the module as it was.
 */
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

// The address and port count even while the Vesk server is chosen. A user who picks the other
// server, edits the address and switches back has still made a change, and it is saved.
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
    // A length of 20 gives 36, and a length of 50 gives 50.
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

    FoptVeskServer = new QRadioButton(QStringLiteral("Conectar-se ao servidor Vesk"), this);
    FoptVeskServer->setObjectName("optVeskServer");
    FoptVeskServer->setChecked(true);
    FoptVeskServer->setCursor(Qt::PointingHandCursor);
    column->addWidget(FoptVeskServer);

    FoptRemoteServer = new QRadioButton(QStringLiteral("Conectar-se a outro servidor"), this);
    FoptRemoteServer->setObjectName("optRemoteServer");
    FoptRemoteServer->setCursor(Qt::PointingHandCursor);
    column->addWidget(FoptRemoteServer);

    FGroupBox1 = new QGroupBox(QStringLiteral("Definições do servidor"), this);
    FGroupBox1->setObjectName("GroupBox1");
    // The handlers are connected at the end of the constructor, so the check mark set above does
    // not reach OptServerChange and the matching disabled state is set by hand.
    FGroupBox1->setEnabled(false);
    auto *indent = new QVBoxLayout;
    indent->setContentsMargins(16, 0, 0, 0);
    indent->addWidget(FGroupBox1);
    column->addLayout(indent, 1);

    auto *grid = new QGridLayout(FGroupBox1);
    grid->setContentsMargins(12, 16, 12, 12);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);

    FlblServerIP = new QLabel(QStringLiteral("Endereço IP:"), FGroupBox1);
    FlblServerIP->setObjectName("lblServerIP");
    FEdit1 = new QLineEdit(FGroupBox1);
    FEdit1->setObjectName("Edit1");
    FEdit1->setMaxLength(ServerAddressMaxLength);
    FEdit1->setPlaceholderText(QStringLiteral("Ex: 192.168.0.10 ou servidor.local"));
    FEdit1->setClearButtonEnabled(false);
    FlblServerIP->setBuddy(FEdit1);
    grid->addWidget(FlblServerIP, 0, 0);
    grid->addWidget(FEdit1, 0, 1);

    FlblServerPort = new QLabel(QStringLiteral("Porta:"), FGroupBox1);
    FlblServerPort->setObjectName("lblServerPort");
    FNumberBox1 = new QSpinBox(FGroupBox1);
    FNumberBox1->setObjectName("NumberBox1");
    FNumberBox1->setRange(ServerPortMinimum, ServerPortMaximum);
    FNumberBox1->setSingleStep(1);
    FNumberBox1->setValue(ServerPortMaximum);
    FNumberBox1->setButtonSymbols(QAbstractSpinBox::NoButtons);
    FNumberBox1->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    FNumberBox1->setFixedWidth(110);
    FlblServerPort->setBuddy(FNumberBox1);
    grid->addWidget(FlblServerPort, 1, 0);
    grid->addWidget(FNumberBox1, 1, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);

    // The two buttons exclude each other, so one switch toggles both and the handler runs twice.
    // That does no harm, because it reads the button's state and ignores which signal came.
    connect(FoptVeskServer, &QRadioButton::toggled, this, &TfraConfig::OptServerChange);
    connect(FoptRemoteServer, &QRadioButton::toggled, this, &TfraConfig::OptServerChange);
    // textEdited reports the user's typing but not setText, which is why Init has to set the
    // length limit itself.
    connect(FEdit1, &QLineEdit::textEdited, this, &TfraConfig::Edit1Edited);
}

TdmCheckInternet *TfraConfig::Module() const
{
    // Looked up on each call, so without a module of its own the box may be built before
    // dmCheckInternet is set; the first load or save is what needs it.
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
    FNumberBox1->interpretText();
    // The spin box's range of 1 to 65535 fits quint16, so the cast loses nothing.
    return {FoptVeskServer->isChecked(), FEdit1->text(), static_cast<quint16>(FNumberBox1->value())};
}

void TfraConfig::Init()
{
    const TServerChoice stored = StoredChoice();
    // The chosen button is checked rather than the other one unchecked, since an exclusive group
    // does not let its checked button be cleared directly.
    if (stored.Use_Vesk_Server)
        FoptVeskServer->setChecked(true);
    else
        FoptRemoteServer->setChecked(true);
    // Checking a button that is checked already sends no signal, so the group box is brought in
    // line by a direct call.
    OptServerChange();
    // The limit has to be raised before the text is set. With the limit still at 36, setText would
    // cut a stored address of 50 characters, and the next save would take the cut text for a
    // change.
    FEdit1->setMaxLength(ServerAddressLimit(int(stored.ServerAddress.size())));
    FEdit1->setText(stored.ServerAddress);
    // The spin box clamps to its range, so a stored port of 0 shows as 1 and then counts as
    // different.
    FNumberBox1->setValue(stored.ServerPort);
}

bool TfraConfig::SaveIfChanged()
{
    // Taken once, so the values compared are exactly the values written.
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
    FGroupBox1->setEnabled(FoptRemoteServer->isChecked());
}

void TfraConfig::Edit1Edited(const QString &text)
{
    // The limit follows a long address down: cut from 50 characters to 40, it can grow back to 40
    // but not to 50. At 36 or fewer the usual limit of 36 holds again.
    FEdit1->setMaxLength(ServerAddressLimit(int(text.size())));
}
