#pragma once
// The main window of the configuration program: choose the serial port, read
// the module's network configuration (version first, then the record), edit
// it, write it back and restart the module.

#include "uModuleProtocol.h"
#include "uThreadedMsgEvent.h"

#include <QMainWindow>

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QSerialPort;
class QTabWidget;
class QTimer;
class QToolBar;
class TfraCalvorConfig;
class TVeskModbusClient;

enum TConnectionState { CS_OFFLINE = 0, CS_GET_VERSION = 1, CS_GET_STATUS = 2 };

namespace EthProgTexts {
inline const QString Caption = QStringLiteral("Programador Calvor Ethernet");
inline const QString NoAnswer = QStringLiteral("Não houve resposta. Verifique se o Calvor está conectado");
inline const QString ChangesSent = QStringLiteral("Alterações enviadas!\nReinicie o Calvor Ethernet.");
// The server port field holds no port number (empty, not a number, above 65535).
inline const QString BadServerPort = QStringLiteral("A porta do servidor deve ser um número de 0 a 65535.");
inline const QString OfflineHint = QStringLiteral("Escolha a porta serial e clique em \"Ler parâmetros\"");
} // namespace EthProgTexts

class TfrmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    TConnectionState CurrentState() const { return FCurrentState; }
    bool IsCompleteVersion() const { return FIsCompleteVersion; }
    bool IsOnline() const { return FIsOnline; }

private:
    void FormCreate();
    void ComComboBox1Change();
    void ActionManager1Update();
    void actReadExecute();
    void actWriteExecute();
    void actResetExecute();
    void ComPort2RxChar();
    void tmrTimeoutTimer();
    void tmrRecordSettleTimer();

    QSerialPort *GetComPort();
    // The port failed while open (the cable pulled, the adapter gone).
    void ComPort2Error(int error);
    // Closes the lost port and drops what was queued for it; a read waiting
    // for its answer ends with the no-answer message. The next action opens
    // the port afresh.
    void LosePort(int opening);
    void ThreadExecProc(const TConnectionState &msg);
    void ShowGeneration(bool complete);
    // Fills the frame from a configuration record of either length.
    void TakeRecord(const QByteArray &record);
    // The record length a write sends: the generation's, but never shorter
    // than the record last read.
    int WriteRecordSize() const;

    TConnectionState FCurrentState = CS_OFFLINE;
    bool FIsCompleteVersion = false;
    std::unique_ptr<TThreadedMsgEvent<TConnectionState>> FCurrentThread;
    bool FIsOnline = false;
    ModuleProtocol::TModuleRxBuffer FReceivedMsg;
    int FRecordSize = 0; // length of the record last read, 0 before the first
    // A read is under way: its requests are queued, being written or
    // waiting for their answer.
    bool FReading = false;
    // The port was lost since the last action: queued requests are dropped,
    // not written to a port opened again behind the user's back.
    bool FLineLost = false;
    // The port was lost and has not been opened since: a read that cannot
    // open it tells the user, as for a module that does not answer.
    bool FPortGone = false;
    int FPortOpenings = 0; // tells a late loss notice of an earlier opening apart
    bool FLossQueued = false;

    // The port list: the PC's serial ports, and any port name typed in
    // (pseudo-terminals and other ports the system does not list).
    QComboBox *FComComboBox1 = nullptr;
    QToolBar *FToolBar1 = nullptr;
    QAction *FactRead = nullptr;
    QAction *FactWrite = nullptr;
    QAction *FactReset = nullptr;
    QTabWidget *FPageControl1 = nullptr;
    QWidget *FTabSheet1 = nullptr; // "Offline"
    QWidget *FTabSheet2 = nullptr; // "Online"
    QLabel *FlblOfflineHint = nullptr;
    TfraCalvorConfig *FfraCalvorConfig1 = nullptr;
    QSerialPort *FComPort2 = nullptr;
    QTimer *FtmrTimeout = nullptr;
    // A short record that may be the first bytes of a long one waits this
    // long for the rest before it is taken.
    QTimer *FtmrRecordSettle = nullptr;
    TVeskModbusClient *FVeskModbusClient1 = nullptr;
};
