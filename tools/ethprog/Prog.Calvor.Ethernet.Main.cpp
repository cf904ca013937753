#include "Prog.Calvor.Ethernet.Main.h"

#include "Frame.Calvor.Ethernet.Config.h"
#include "uMainThreadCall.h"
#include "uModulePort.h"
#include "uNetConfigRecord.h"
#include "uNotifier.h"
#include "uVeskModbusRTUClient.h"
#include "../../desktop/server/uExceptions.h"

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

constexpr int kAnswerTimeMs = 1000;
// The rest of a long record takes 45 bytes, about 24 ms at 19200 baud.
constexpr int kRecordSettleMs = 60;

const QList<int> RecordSizes {NetConfigRecord::kBasicRecordSize, NetConfigRecord::kCompleteRecordSize};

QAction *NewAction(QObject *parent, const char *name, const QString &caption, const QIcon &icon)
{
    auto *action = new QAction(icon, caption, parent);
    action->setObjectName(QLatin1String(name));
    return action;
}

} // namespace

TfrmMain::TfrmMain(QWidget *parent)
    : QMainWindow(parent)
    , FComComboBox1(new QComboBox)
    , FToolBar1(new QToolBar(this))
    , FactRead(NewAction(this, "actRead", QStringLiteral("Ler parâmetros"),
                        style()->standardIcon(QStyle::SP_ArrowDown)))
    , FactWrite(NewAction(this, "actWrite", QStringLiteral("Escrever parâmetros"),
                         style()->standardIcon(QStyle::SP_ArrowUp)))
    , FactReset(NewAction(this, "actReset", QStringLiteral("Reiniciar Calvor"),
                         style()->standardIcon(QStyle::SP_BrowserReload)))
    , FPageControl1(new QTabWidget)
    , FTabSheet1(new QWidget)
    , FTabSheet2(new QWidget)
    , FlblOfflineHint(new QLabel(EthProgTexts::OfflineHint))
    , FfraCalvorConfig1(new TfraCalvorConfig)
    , FComPort2(new QSerialPort(this))
    , FtmrTimeout(new QTimer(this))
    , FtmrRecordSettle(new QTimer(this))
    , FVeskModbusClient1(new TVeskModbusClient(this))
{
    setWindowTitle(EthProgTexts::Caption);
    FComComboBox1->setObjectName(QStringLiteral("ComComboBox1"));
    FToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    FPageControl1->setObjectName(QStringLiteral("PageControl1"));
    FTabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    FTabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    FlblOfflineHint->setObjectName(QStringLiteral("lblOfflineHint"));
    FfraCalvorConfig1->setObjectName(QStringLiteral("fraCalvorConfig1"));
    FComPort2->setObjectName(QStringLiteral("ComPort2"));
    FtmrTimeout->setObjectName(QStringLiteral("tmrTimeout"));
    FtmrRecordSettle->setObjectName(QStringLiteral("tmrRecordSettle"));
    FVeskModbusClient1->setObjectName(QStringLiteral("VeskModbusClient1"));

    // Tool bar.
    FToolBar1->setMovable(false);
    FToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    FToolBar1->addAction(FactRead);
    FToolBar1->addAction(FactWrite);
    FToolBar1->addAction(FactReset);
    addToolBar(FToolBar1);

    // Top panel with the port choice; the page control below it.
    auto *central = new QWidget;
    auto *topPanel = new QHBoxLayout;
    topPanel->addWidget(new QLabel(QStringLiteral("Porta serial:")));
    FComComboBox1->setEditable(true);
    FComComboBox1->setInsertPolicy(QComboBox::NoInsert);
    FComComboBox1->setMinimumWidth(180);
    topPanel->addWidget(FComComboBox1);
    topPanel->addStretch();
    FlblOfflineHint->setAlignment(Qt::AlignCenter);
    auto *offlineLayout = new QVBoxLayout(FTabSheet1);
    offlineLayout->addWidget(FlblOfflineHint);
    auto *onlineLayout = new QVBoxLayout(FTabSheet2);
    onlineLayout->addWidget(FfraCalvorConfig1);
    FPageControl1->addTab(FTabSheet1, QStringLiteral("Offline"));
    FPageControl1->addTab(FTabSheet2, QStringLiteral("Online"));
    auto *layout = new QVBoxLayout(central);
    layout->addLayout(topPanel);
    layout->addWidget(FPageControl1);
    setCentralWidget(central);

    FtmrTimeout->setInterval(kAnswerTimeMs);
    FtmrTimeout->setSingleShot(false);
    FtmrRecordSettle->setInterval(kRecordSettleMs);
    FtmrRecordSettle->setSingleShot(true);

    connect(FComComboBox1, &QComboBox::currentTextChanged, this, &TfrmMain::ComComboBox1Change);
    connect(FactRead, &QAction::triggered, this, &TfrmMain::actReadExecute);
    connect(FactWrite, &QAction::triggered, this, &TfrmMain::actWriteExecute);
    connect(FactReset, &QAction::triggered, this, &TfrmMain::actResetExecute);
    connect(FComPort2, &QSerialPort::readyRead, this, &TfrmMain::ComPort2RxChar);
    connect(FComPort2, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) { ComPort2Error(int(error)); });
    connect(FtmrTimeout, &QTimer::timeout, this, &TfrmMain::tmrTimeoutTimer);
    connect(FtmrRecordSettle, &QTimer::timeout, this, &TfrmMain::tmrRecordSettleTimer);

    FormCreate();
    // Sized once for the complete layout; the window does not resize.
    FPageControl1->setTabVisible(1, true);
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
    FComComboBox1->addItems(ModulePort::AvailablePortNames());
    FComComboBox1->setCurrentIndex(-1);
    FComComboBox1->setEditText(QString());
    ComComboBox1Change();
}

void TfrmMain::ComComboBox1Change()
{
    const bool chosen = !FComComboBox1->currentText().trimmed().isEmpty();
    FactRead->setEnabled(chosen);
    FactWrite->setEnabled(chosen);
    FactReset->setEnabled(chosen);
}

void TfrmMain::ActionManager1Update()
{
    FPageControl1->setTabVisible(FPageControl1->indexOf(FTabSheet2), FIsOnline);
    FPageControl1->setTabVisible(FPageControl1->indexOf(FTabSheet1), !FIsOnline);
    FPageControl1->setCurrentWidget(FIsOnline ? FTabSheet2 : FTabSheet1);
}

QSerialPort *TfrmMain::GetComPort()
{
    if (!FComPort2->isOpen() && ModulePort::Open(*FComPort2, FComComboBox1->currentText().trimmed(), kLineBaudRate)) {
        ++FPortOpenings;
        FPortGone = false;
    }
    return FComPort2;
}

void TfrmMain::ComPort2Error(int error)
{
    // A lost port left open keeps waking the event loop: reads that return
    // nothing, queued bytes retried for ever. It is closed once the port's
    // own call has returned (closing it inside would pull the port out from
    // under that call).
    if (!FComPort2->isOpen() || FLossQueued || !ModulePort::IsLineLost(QSerialPort::SerialPortError(error)))
        return;
    FLossQueued = true;
    QMetaObject::invokeMethod(this, [this, opening = FPortOpenings] { LosePort(opening); }, Qt::QueuedConnection);
}

void TfrmMain::LosePort(int opening)
{
    FLossQueued = false;
    if (opening != FPortOpenings || !FComPort2->isOpen())
        return; // already closed, or opened again since
    FComPort2->close(); // and what was queued for it with it
    FLineLost = true;
    FPortGone = true;
    FReceivedMsg.Clear();
    FtmrRecordSettle->stop();
    FtmrTimeout->stop();
    if (FCurrentThread)
        FCurrentThread->ClearMsgs();
    if (FReading) {
        FReading = false;
        Notifier().ShowMessage(EthProgTexts::NoAnswer);
    }
}

void TfrmMain::actReadExecute()
{
    if (!FCurrentThread) {
        FCurrentThread = std::make_unique<TThreadedMsgEvent<TConnectionState>>(
            [this](const TConnectionState &msg) { ThreadExecProc(msg); });
        FCurrentState = CS_GET_VERSION;
    }
    FReceivedMsg.Clear();
    FtmrRecordSettle->stop();
    FLineLost = false;
    FReading = true;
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
        if (FLineLost)
            return; // queued before the port was lost
        QSerialPort *port = GetComPort();
        if (!port->isOpen()) {
            // Nothing written, nothing to wait for. A port that never opened
            // says nothing; one that was there and is gone is a module out of reach.
            FReading = false;
            if (FPortGone)
                Notifier().ShowMessage(EthProgTexts::NoAnswer);
            return;
        }
        if (!ModulePort::WriteFrameOut(*port, request))
            return; // the port failed: its loss ends the read
        if (!FtmrTimeout->isActive())
            FtmrTimeout->start();
    });
}

void TfrmMain::ComPort2RxChar()
{
    FReceivedMsg.Append(FComPort2->readAll());
    if (FCurrentState == CS_GET_VERSION) {
        const std::optional<QByteArray> payload = FReceivedMsg.TakeReply(kCmdVersion, kVersionPayloadSize);
        if (!payload)
            return;
        FIsOnline = true;
        FtmrTimeout->stop();
        ShowGeneration(VersionFromPayload(*payload) > 9013);
        FCurrentState = CS_GET_STATUS;
        FCurrentThread->AddMsg(CS_GET_STATUS);
        FReceivedMsg.Clear();
        ActionManager1Update();
    } else if (FCurrentState == CS_GET_STATUS) {
        // The record's own length tells its layout: a module whose version
        // reply was lost, or whose firmware does not match its version, is
        // still read.
        const std::optional<TReplyMatch> match = FReceivedMsg.FindReply(kCmdConfig, RecordSizes);
        if (!match)
            return;
        FtmrTimeout->stop(); // the module has answered
        if (match->MayGrow) {
            FtmrRecordSettle->start();
            return;
        }
        FtmrRecordSettle->stop();
        TakeRecord(match->Payload);
    }
}

void TfrmMain::tmrRecordSettleTimer()
{
    // Nothing more came: the short record was the whole reply.
    if (const std::optional<TReplyMatch> match = FReceivedMsg.FindReply(kCmdConfig, RecordSizes))
        TakeRecord(match->Payload);
}

void TfrmMain::TakeRecord(const QByteArray &record)
{
    FReceivedMsg.Clear();
    FIsOnline = true;
    FReading = false;
    FtmrTimeout->stop();
    FRecordSize = int(record.size());
    FfraCalvorConfig1->ShowCompleteFields(record.size() == NetConfigRecord::kCompleteRecordSize);
    FfraCalvorConfig1->setValue(record);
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
    FtmrTimeout->stop();
    FReading = false;
    Notifier().ShowMessage(EthProgTexts::NoAnswer);
}

void TfrmMain::ShowGeneration(bool complete)
{
    FIsCompleteVersion = complete;
    FfraCalvorConfig1->ShowCompleteFields(complete);
}

void TfrmMain::actWriteExecute()
{
    QByteArray record;
    try {
        record = FfraCalvorConfig1->Value().left(WriteRecordSize());
    } catch (const EConvertError &) {
        // A server port that is not a port: nothing is written.
        Notifier().ShowMessage(EthProgTexts::BadServerPort);
        return;
    }
    FLineLost = false;
    // Sent only when every byte of the frame has left for the module; a
    // port that cannot be opened or fails on the way is a module out of reach.
    if (!ModulePort::WriteFrameOut(*GetComPort(), ConfigWriteFrame(record))) {
        Notifier().ShowMessage(EthProgTexts::NoAnswer);
        return;
    }
    Notifier().ShowMessage(EthProgTexts::ChangesSent);
}

int TfrmMain::WriteRecordSize() const
{
    // A complete module's record is never cut to the basic length because
    // its version reply was missed.
    const int generation = FIsCompleteVersion ? NetConfigRecord::kCompleteRecordSize
                                              : NetConfigRecord::kBasicRecordSize;
    return qMax(generation, FRecordSize);
}

void TfrmMain::actResetExecute()
{
    FLineLost = false;
    QSerialPort *port = GetComPort();
    if (!port->isOpen()) {
        Notifier().ShowError(port->errorString());
        return;
    }
    if (!ModulePort::WriteFrameOut(*port, RestartFrame()))
        Notifier().ShowError(port->errorString());
}
