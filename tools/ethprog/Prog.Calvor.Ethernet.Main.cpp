#include "Prog.Calvor.Ethernet.Main.h"

#include "Frame.Calvor.Ethernet.Config.h"
#include "uMainThreadCall.h"
#include "uModulePort.h"
#include "uNetConfigRecord.h"
#include "uNotifier.h"
#include "uVeskModbusRTUClient.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

using namespace ModuleProtocol;

namespace {

constexpr int ANSWER_TIME_MS = 1000;
// The rest of a long record takes 45 bytes, about 24 ms at 19200 baud.
constexpr int RECORD_SETTLE_MS = 60;

const QList<int> RecordSizes {NetConfigRecord::BASIC_RECORD_SIZE, NetConfigRecord::COMPLETE_RECORD_SIZE};

QAction *NewAction(QObject *parent, const char *name, const QString &caption, const QIcon &icon)
{
    auto *action = new QAction(icon, caption, parent);
    action->setObjectName(QLatin1String(name));
    return action;
}

} // namespace

TfrmMain::TfrmMain(QWidget *parent)
    : QMainWindow(parent)
    , ComComboBox1(new QComboBox)
    , ToolBar1(new QToolBar(this))
    , actRead(NewAction(this, "actRead", QStringLiteral("Ler parâmetros"),
                        style()->standardIcon(QStyle::SP_ArrowDown)))
    , actWrite(NewAction(this, "actWrite", QStringLiteral("Escrever parâmetros"),
                         style()->standardIcon(QStyle::SP_ArrowUp)))
    , actReset(NewAction(this, "actReset", QStringLiteral("Reiniciar Calvor"),
                         style()->standardIcon(QStyle::SP_BrowserReload)))
    , PageControl1(new QTabWidget)
    , TabSheet1(new QWidget)
    , TabSheet2(new QWidget)
    , lblOfflineHint(new QLabel(EthProgTexts::OfflineHint))
    , fraCalvorConfig1(new TfraCalvorConfig)
    , ComPort2(new QSerialPort(this))
    , tmrTimeout(new QTimer(this))
    , tmrRecordSettle(new QTimer(this))
    , VeskModbusClient1(new TVeskModbusClient(this))
{
    setWindowTitle(EthProgTexts::Caption);
    ComComboBox1->setObjectName(QStringLiteral("ComComboBox1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    lblOfflineHint->setObjectName(QStringLiteral("lblOfflineHint"));
    fraCalvorConfig1->setObjectName(QStringLiteral("fraCalvorConfig1"));
    ComPort2->setObjectName(QStringLiteral("ComPort2"));
    tmrTimeout->setObjectName(QStringLiteral("tmrTimeout"));
    tmrRecordSettle->setObjectName(QStringLiteral("tmrRecordSettle"));
    VeskModbusClient1->setObjectName(QStringLiteral("VeskModbusClient1"));

    // Tool bar.
    ToolBar1->setMovable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolBar1->addAction(actRead);
    ToolBar1->addAction(actWrite);
    ToolBar1->addAction(actReset);
    addToolBar(ToolBar1);

    // Top panel with the port choice; the page control below it.
    auto *central = new QWidget;
    auto *topPanel = new QHBoxLayout;
    topPanel->addWidget(new QLabel(QStringLiteral("Porta serial:")));
    ComComboBox1->setEditable(true);
    ComComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComComboBox1->setMinimumWidth(180);
    topPanel->addWidget(ComComboBox1);
    topPanel->addStretch();
    lblOfflineHint->setAlignment(Qt::AlignCenter);
    auto *offlineLayout = new QVBoxLayout(TabSheet1);
    offlineLayout->addWidget(lblOfflineHint);
    auto *onlineLayout = new QVBoxLayout(TabSheet2);
    onlineLayout->addWidget(fraCalvorConfig1);
    PageControl1->addTab(TabSheet1, QStringLiteral("Offline"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Online"));
    auto *layout = new QVBoxLayout(central);
    layout->addLayout(topPanel);
    layout->addWidget(PageControl1);
    setCentralWidget(central);

    tmrTimeout->setInterval(ANSWER_TIME_MS);
    tmrTimeout->setSingleShot(false);
    tmrRecordSettle->setInterval(RECORD_SETTLE_MS);
    tmrRecordSettle->setSingleShot(true);

    connect(ComComboBox1, &QComboBox::currentTextChanged, this, &TfrmMain::ComComboBox1Change);
    connect(actRead, &QAction::triggered, this, &TfrmMain::actReadExecute);
    connect(actWrite, &QAction::triggered, this, &TfrmMain::actWriteExecute);
    connect(actReset, &QAction::triggered, this, &TfrmMain::actResetExecute);
    connect(ComPort2, &QSerialPort::readyRead, this, &TfrmMain::ComPort2RxChar);
    connect(tmrTimeout, &QTimer::timeout, this, &TfrmMain::tmrTimeoutTimer);
    connect(tmrRecordSettle, &QTimer::timeout, this, &TfrmMain::tmrRecordSettleTimer);

    FormCreate();
    // Sized once for the complete layout; the window does not resize.
    PageControl1->setTabVisible(1, true);
    setFixedSize(sizeHint());
    ActionManager1Update();
}

TfrmMain::~TfrmMain()
{
    // The worker may be waiting for this window to write a request.
    FCurrentThread.reset();
}

void TfrmMain::FormCreate()
{
    FCurrentState = CS_OFFLINE;
    FIsOnline = false;
    ComComboBox1->addItems(ModulePort::AvailablePortNames());
    ComComboBox1->setCurrentIndex(-1);
    ComComboBox1->setEditText(QString());
    ComComboBox1Change();
}

void TfrmMain::ComComboBox1Change()
{
    const bool chosen = !ComComboBox1->currentText().trimmed().isEmpty();
    actRead->setEnabled(chosen);
    actWrite->setEnabled(chosen);
    actReset->setEnabled(chosen);
}

void TfrmMain::ActionManager1Update()
{
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet2), FIsOnline);
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet1), !FIsOnline);
    PageControl1->setCurrentWidget(FIsOnline ? TabSheet2 : TabSheet1);
}

QSerialPort *TfrmMain::GetComPort()
{
    if (!ComPort2->isOpen())
        ModulePort::Open(*ComPort2, ComComboBox1->currentText().trimmed(), LINE_BAUD_RATE);
    return ComPort2;
}

void TfrmMain::actReadExecute()
{
    if (!FCurrentThread) {
        FCurrentThread = std::make_unique<TThreadedMsgEvent<TConnectionState>>(
            [this](const TConnectionState &msg) { ThreadExecProc(msg); });
        FCurrentState = CS_GET_VERSION;
    }
    FReceivedMsg.Clear();
    tmrRecordSettle->stop();
    FCurrentThread->AddMsg(FCurrentState);
}

// Runs in the worker: each request is written on the user-interface thread,
// which owns the port, and the worker waits for that.
void TfrmMain::ThreadExecProc(const TConnectionState &msg)
{
    CallOnContextThreadAndWait(this, [this, msg]() {
        QByteArray request;
        if (msg == CS_GET_VERSION)
            request = VersionQueryFrame();
        else if (msg == CS_GET_STATUS)
            request = ConfigReadFrame();
        else
            return;
        QSerialPort *port = GetComPort();
        if (!port->isOpen() || !ModulePort::WriteFrame(*port, request))
            return; // nothing written: no answer to wait for
        if (!tmrTimeout->isActive())
            tmrTimeout->start();
    });
}

void TfrmMain::ComPort2RxChar()
{
    FReceivedMsg.Append(ComPort2->readAll());
    if (FCurrentState == CS_GET_VERSION) {
        const std::optional<QByteArray> payload = FReceivedMsg.TakeReply(CMD_VERSION, VERSION_PAYLOAD_SIZE);
        if (!payload)
            return;
        FIsOnline = true;
        tmrTimeout->stop();
        ShowGeneration(VersionFromPayload(*payload) > 9013);
        FCurrentState = CS_GET_STATUS;
        FCurrentThread->AddMsg(CS_GET_STATUS);
        FReceivedMsg.Clear();
        ActionManager1Update();
    } else if (FCurrentState == CS_GET_STATUS) {
        // The record's own length tells its layout: a module whose version
        // reply was lost, or whose firmware does not match its version, is
        // still read.
        const std::optional<TReplyMatch> match = FReceivedMsg.FindReply(CMD_CONFIG, RecordSizes);
        if (!match)
            return;
        tmrTimeout->stop(); // the module has answered
        if (match->MayGrow) {
            tmrRecordSettle->start();
            return;
        }
        tmrRecordSettle->stop();
        TakeRecord(match->Payload);
    }
}

void TfrmMain::tmrRecordSettleTimer()
{
    // Nothing more came: the short record was the whole reply.
    if (const std::optional<TReplyMatch> match = FReceivedMsg.FindReply(CMD_CONFIG, RecordSizes))
        TakeRecord(match->Payload);
}

void TfrmMain::TakeRecord(const QByteArray &record)
{
    FReceivedMsg.Clear();
    FIsOnline = true;
    tmrTimeout->stop();
    FRecordSize = int(record.size());
    fraCalvorConfig1->ShowCompleteFields(record.size() == NetConfigRecord::COMPLETE_RECORD_SIZE);
    fraCalvorConfig1->setValue(record);
    ActionManager1Update();
}

void TfrmMain::tmrTimeoutTimer()
{
    if (FCurrentState == CS_GET_VERSION) {
        // No version answer: a module of the basic generation. The timer
        // keeps running, so the record has the rest of the next second.
        ShowGeneration(false);
        FCurrentState = CS_GET_STATUS;
        FCurrentThread->AddMsg(CS_GET_STATUS);
        return;
    }
    tmrTimeout->stop();
    Notifier().ShowMessage(EthProgTexts::NoAnswer);
}

void TfrmMain::ShowGeneration(bool complete)
{
    FIsCompleteVersion = complete;
    fraCalvorConfig1->ShowCompleteFields(complete);
}

void TfrmMain::actWriteExecute()
{
    try {
        const QByteArray frame = ConfigWriteFrame(fraCalvorConfig1->Value().left(WriteRecordSize()));
        QSerialPort *port = GetComPort();
        if (!port->isOpen() || !ModulePort::WriteFrame(*port, frame))
            return;
    } catch (...) {
        return; // a port text that is not a port: nothing is written or shown
    }
    Notifier().ShowMessage(EthProgTexts::ChangesSent);
}

int TfrmMain::WriteRecordSize() const
{
    // A complete module's record is never cut to the basic length because
    // its version reply was missed.
    const int generation = FIsCompleteVersion ? NetConfigRecord::COMPLETE_RECORD_SIZE
                                              : NetConfigRecord::BASIC_RECORD_SIZE;
    return qMax(generation, FRecordSize);
}

void TfrmMain::actResetExecute()
{
    QSerialPort *port = GetComPort();
    if (!port->isOpen()) {
        Notifier().ShowError(port->errorString());
        return;
    }
    ModulePort::WriteFrame(*port, RestartFrame());
}
