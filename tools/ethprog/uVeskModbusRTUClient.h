#pragma once
// A transport-neutral Modbus RTU master: builds the requests of functions 3
// (read holding registers), 6 (write single register) and 16 (write multiple
// registers), hands them to a send procedure of its owner, takes the reply
// byte by byte, finds its end by a silence, checks the CRC and raises typed
// events. Everything runs on the owner's thread: the end-of-frame and
// no-answer watches are timers of that thread.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>

class QTimer;

using TServerAddress = quint8;

enum TServerException {
    seUnknown = 0,
    seIllegalCommand = 1,
    seIllegalDataAddress = 2,
    seIllegalDataValue = 3,
    seServerFailure = 4,
    seAcknowledge = 5,
    seServerBusy = 6,
    seNegativeAcknowledge = 7,
    seMemoryParityError = 8,
};

// The exception for a code of an exception reply (seUnknown above 8) and its text.
TServerException ServerExceptionFromCode(quint8 code);
QString ServerExceptionText(TServerException exception);

using TSendByte = std::function<void(quint8 ByteValue)>;
using TSendList = std::function<void(const QByteArray &List)>;
using TNotifyEvent = std::function<void(QObject *Sender)>;
using TReadHoldingRegisters =
    std::function<void(QObject *Sender, quint16 StartReg, const QMap<quint16, quint16> &Registers)>;
using TWriteSingleRegister = std::function<void(QObject *Sender, quint16 RegAddress, quint16 RegValue)>;
using TWriteMultipleRegister = std::function<void(QObject *Sender, quint16 StartReg, quint16 RegCount)>;
using TWriteSingleRegisterException =
    std::function<void(QObject *Sender, TServerException ExceptionType, const QString &ExceptionDescription)>;

class TCRC16
{
public:
    // CRC-16/MODBUS (initial 0xFFFF, reflected polynomial 0xA001, no final
    // XOR). Throws EArgumentNilException for a missing or empty buffer.
    static quint16 Generate_CRC(const QByteArray *Buffer);
    static quint16 Generate_CRC(const QByteArray &Buffer) { return Generate_CRC(&Buffer); }
};

class TModBus_RTU_RX_Frame
{
public:
    void Add_Data(quint8 Data) { FRX_List.append(char(Data)); }
    void Clear() { FRX_List.clear(); }
    qsizetype Size() const { return FRX_List.size(); }
    quint8 Get_Function() const { return Get_Data(1); }
    // Throws EArgumentOutOfRangeException outside the frame.
    quint8 Get_Data(qsizetype Index) const;
    quint16 Get_Word(qsizetype Index) const; // big-endian at Index, Index + 1
    // The CRC over the whole frame, its own CRC bytes included, is 0.
    bool CRC_OK() const;

private:
    QByteArray FRX_List;
};

class TModBus_RTU_TX_Frame
{
public:
    void ReadHoldingRegisters(TServerAddress Address, quint16 StartReg, quint16 RegCount);
    void WriteSingleRegister(TServerAddress Address, quint16 RegAddr, quint16 RegValue);
    void WriteMultipleRegisters(TServerAddress Address, quint16 StartReg, const QList<quint16> &RegValues);
    // Appends the CRC, low byte first.
    void Add_CRC();
    // Bytes 2-3, big-endian. Throws EArgumentOutOfRangeException before any request.
    quint16 Get_StartReg() const;
    const QByteArray &Bytes() const { return FTX_List; }

private:
    void Start(TServerAddress Address, quint8 Function);
    void AddWord(quint16 Value);
    QByteArray FTX_List;
};

class TVeskModbusClient : public QObject
{
    Q_OBJECT

public:
    static constexpr int NoAnswerMs = 1000;
    static constexpr int MaxFrameSize = 256; // the largest RTU frame

    explicit TVeskModbusClient(QObject *parent = nullptr);
    ~TVeskModbusClient() override;

    TServerAddress ServerAddress = 1;
    TSendByte SendByteProcedure;
    TSendList SendListProcedure;
    TReadHoldingRegisters OnReadHoldingRegisters;
    TWriteSingleRegister OnWriteSingleRegister;
    TWriteSingleRegisterException OnWriteSingleRegisterException;
    TWriteMultipleRegister OnWriteMultipleRegister;
    TNotifyEvent OnNoAnswer;
    bool AddGuidBeforeCmd = false; // stored only
    QString GUID;                  // stored only

    quint32 TimeOutInMiliSeconds() const { return FTimeOutInMiliSeconds; }
    void setTimeOutInMiliSeconds(quint32 ms);

    void ReadHoldingRegister(quint16 StartReg, quint16 RegCount);
    void WriteSingleRegister(quint16 RegAddr, quint16 RegValue);
    void WriteMultipleRegisters(quint16 StartReg, const QList<quint16> &RegValues);

    // One received byte; the silence after the last one ends the frame.
    void PutRxData(quint8 Data);

private:
    void Send();
    void ProcessFrame();
    void Dispatch();
    void NoAnswer();

    quint32 FTimeOutInMiliSeconds = 50;
    QByteArray FQueue;
    QTimer *FStopWatch;          // end of frame
    QTimer *FStopWatch_Timeout;  // no answer
    TModBus_RTU_RX_Frame FRXFrame;
    TModBus_RTU_TX_Frame FTXFrame;
};
