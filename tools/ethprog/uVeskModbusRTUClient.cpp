/*
 * Builds Modbus RTU requests and turns the bytes that come back into events. A request is built in
 * FTXFrame and handed out by Send, which starts the no-answer watch. PutRxData gathers the reply
 * in FQueue until a silence lets ProcessFrame move it to FRXFrame, check its CRC and call
 * Dispatch. A read reply carries no start register, so Dispatch takes it from FTXFrame; the owner
 * must therefore wait for one reply or no-answer event before it makes the next request.
 */
#include "uVeskModbusRTUClient.h"

#include "../../desktop/server/uExceptions.h"

#include <QTimer>

TServerException ServerExceptionFromCode(quint8 code)
{
    // Code 0 passes the test and casts to seUnknown, the same result as for 9 and above.
    return code <= seMemoryParityError ? TServerException(code) : seUnknown;
}

QString ServerExceptionText(TServerException exception)
{
    switch (exception) {
    case seIllegalCommand: return QStringLiteral("Illegal command");
    case seIllegalDataAddress: return QStringLiteral("Illegal data address");
    case seIllegalDataValue: return QStringLiteral("Illegal data value");
    case seServerFailure: return QStringLiteral("Server failure");
    case seAcknowledge: return QStringLiteral("Acknowledge");
    case seServerBusy: return QStringLiteral("Server is busy");
    case seNegativeAcknowledge: return QStringLiteral("Negative acknowledge");
    case seMemoryParityError: return QStringLiteral("Memory parity error");
    case seUnknown: break;
    }
    return QStringLiteral("Unknown exception code");
}

// --- CRC ---------------------------------------------------------------------

quint16 TCRC16::Generate_CRC(const QByteArray *Buffer)
{
    if (!Buffer)
        throw EArgumentNilException(QStringLiteral("Parameter is not created"));
    if (Buffer->isEmpty())
        throw EArgumentNilException(QStringLiteral("Buffer is empty"));
    quint16 crc = 0xFFFF;
    for (char byte : *Buffer) {
        // The cast matters where char is signed: a byte of 0x80 or more would otherwise be
        // sign-extended and disturb the high half of the CRC.
        crc ^= quint8(byte);
        // The lowest bit leaves first, and a 1 that leaves mixes in the polynomial. A first byte
        // of 0x01 makes 0xFFFE; its low bit is 0, so it shifts to 0x7FFF, whose low bit 1 then
        // gives 0x3FFF ^ 0xA001 = 0x9FFE.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

// --- frames ------------------------------------------------------------------

quint8 TModBus_RTU_RX_Frame::Get_Data(qsizetype Index) const
{
    if (Index < 0 || Index >= FRX_List.size())
        throw EArgumentOutOfRangeException(QStringLiteral("Index %1 is outside the frame").arg(Index));
    return quint8(FRX_List[Index]);
}

quint16 TModBus_RTU_RX_Frame::Get_Word(qsizetype Index) const
{
    // Both bytes go through the range check, so a word that starts at the last byte of the frame
    // throws.
    return quint16((Get_Data(Index) << 8) | Get_Data(Index + 1));
}

bool TModBus_RTU_RX_Frame::CRC_OK() const
{
    // The empty test comes first because Generate_CRC throws for an empty buffer, while here an
    // empty frame is just not valid.
    return !FRX_List.isEmpty() && TCRC16::Generate_CRC(FRX_List) == 0;
}

void TModBus_RTU_TX_Frame::Start(TServerAddress Address, quint8 Function)
{
    FTX_List.clear();
    FTX_List.append(char(Address));
    FTX_List.append(char(Function));
}

void TModBus_RTU_TX_Frame::AddWord(quint16 Value)
{
    // High byte first, as Modbus sends its words: 0x1234 goes out as 12 34. Only the CRC has the
    // opposite order.
    FTX_List.append(char(Value >> 8));
    FTX_List.append(char(Value & 0xFF));
}

void TModBus_RTU_TX_Frame::ReadHoldingRegisters(TServerAddress Address, quint16 StartReg, quint16 RegCount)
{
    Start(Address, 0x03);
    AddWord(StartReg);
    AddWord(RegCount);
    Add_CRC();
}

void TModBus_RTU_TX_Frame::WriteSingleRegister(TServerAddress Address, quint16 RegAddr, quint16 RegValue)
{
    Start(Address, 0x06);
    AddWord(RegAddr);
    AddWord(RegValue);
    Add_CRC();
}

void TModBus_RTU_TX_Frame::WriteMultipleRegisters(TServerAddress Address, quint16 StartReg,
                                                  const QList<quint16> &RegValues)
{
    Start(Address, 0x10);
    AddWord(StartReg);
    AddWord(quint16(RegValues.size()));
    // The byte count takes one byte on the wire: 3 registers give 6. The count is true for up to
    // 127 registers.
    FTX_List.append(char((RegValues.size() * 2) & 0xFF));
    for (quint16 value : RegValues)
        AddWord(value);
    Add_CRC();
}

void TModBus_RTU_TX_Frame::Add_CRC()
{
    // Must be the last step of a request, since it covers the bytes present now. Reading one
    // register at 0 from address 1 is 01 03 00 00 00 01; its CRC is 0x0A84, so 84 0A follows.
    const quint16 crc = TCRC16::Generate_CRC(FTX_List);
    FTX_List.append(char(crc & 0xFF));
    FTX_List.append(char(crc >> 8));
}

quint16 TModBus_RTU_TX_Frame::Get_StartReg() const
{
    // Each of the three requests puts its register address in bytes 2 and 3, so four bytes are the
    // least that hold one.
    if (FTX_List.size() < 4)
        throw EArgumentOutOfRangeException(QStringLiteral("No request has been built"));
    return quint16((quint8(FTX_List[2]) << 8) | quint8(FTX_List[3]));
}

// --- client ------------------------------------------------------------------

TVeskModbusClient::TVeskModbusClient(QObject *parent)
    : QObject(parent)
    , FStopWatch(new QTimer(this))
    , FStopWatch_Timeout(new QTimer(this))
{
    FStopWatch->setSingleShot(true);
    FStopWatch->setTimerType(Qt::PreciseTimer);
    FStopWatch->setInterval(int(FTimeOutInMiliSeconds));
    FStopWatch_Timeout->setSingleShot(true);
    FStopWatch_Timeout->setInterval(NoAnswerMs);
    connect(FStopWatch, &QTimer::timeout, this, &TVeskModbusClient::ProcessFrame);
    connect(FStopWatch_Timeout, &QTimer::timeout, this, &TVeskModbusClient::NoAnswer);
}

TVeskModbusClient::~TVeskModbusClient() = default;

void TVeskModbusClient::setTimeOutInMiliSeconds(quint32 ms)
{
    FTimeOutInMiliSeconds = ms;
    // The cap also keeps the value within int. The getter still returns the number as set: after
    // 100000 it gives 100000 while the timer waits 60000 ms.
    FStopWatch->setInterval(int(qMin<quint32>(ms, 60000)));
}

void TVeskModbusClient::ReadHoldingRegister(quint16 StartReg, quint16 RegCount)
{
    FTXFrame.ReadHoldingRegisters(ServerAddress, StartReg, RegCount);
    Send();
}

void TVeskModbusClient::WriteSingleRegister(quint16 RegAddr, quint16 RegValue)
{
    FTXFrame.WriteSingleRegister(ServerAddress, RegAddr, RegValue);
    Send();
}

void TVeskModbusClient::WriteMultipleRegisters(quint16 StartReg, const QList<quint16> &RegValues)
{
    FTXFrame.WriteMultipleRegisters(ServerAddress, StartReg, RegValues);
    Send();
}

void TVeskModbusClient::Send()
{
    // The list procedure wins when both are set. With neither, nothing is sent and the watch is
    // not started, so no event follows.
    if (SendListProcedure) {
        SendListProcedure(FTXFrame.Bytes());
        FStopWatch_Timeout->start();
    } else if (SendByteProcedure) {
        for (char byte : FTXFrame.Bytes()) {
            SendByteProcedure(quint8(byte));
            // Restarted after each byte, so the second allowed for an answer counts from the last
            // byte sent, however slow the procedure is.
            FStopWatch_Timeout->start();
        }
    }
}

void TVeskModbusClient::PutRxData(quint8 Data)
{
    // Garbage without a silence cannot become a valid frame beyond this size.
    if (FQueue.size() >= MaxFrameSize)
        FQueue.remove(0, 1);
    FQueue.append(char(Data));
    // Starting a running timer begins its interval afresh, so at the default setting a frame ends
    // 50 ms after its latest byte.
    FStopWatch->start();
}

void TVeskModbusClient::ProcessFrame()
{
    FStopWatch->stop();
    if (FQueue.size() <= 3)
        return; // too short for a reply: the bytes begin the next frame
    // Stopped only past the length test: while no more than three bytes have come, the watch runs
    // on and can still report no answer.
    FStopWatch_Timeout->stop();
    for (char byte : std::as_const(FQueue))
        FRXFrame.Add_Data(quint8(byte));
    FQueue.clear();
    try {
        if (FRXFrame.CRC_OK())
            Dispatch();
        else
            NoAnswer();
    } catch (...) {
        // A reply that does not fit its request is dropped; a handler's
        // failure ends here too, not in the event loop.
    }
    // Reached after an exception too. Add_Data appends, so bytes left here would stand before the
    // next reply and spoil its CRC.
    FRXFrame.Clear();
}

void TVeskModbusClient::Dispatch()
{
    const qsizetype size = FRXFrame.Size();
    switch (FRXFrame.Get_Function()) {
    case 0x03: {
        // A count of 4 needs at least 3 + 4 + 2 = 9 bytes in the frame.
        const int byteCount = FRXFrame.Get_Data(2);
        // Address, function, count, data, CRC: a reply shorter than its count is no answer.
        if (size < 3 + byteCount + 2) {
            NoAnswer();
            return;
        }
        // Throws when no request was ever built, and ProcessFrame then drops the reply. With start
        // 100 and a count of 4, the loop below stores registers 100 and 101.
        const quint16 start = FTXFrame.Get_StartReg();
        QMap<quint16, quint16> registers;
        for (int i = 0; i < byteCount / 2; ++i)
            registers.insert(quint16(start + i), FRXFrame.Get_Word(3 + 2 * i));
        if (OnReadHoldingRegisters)
            OnReadHoldingRegisters(this, start, registers);
        break;
    }
    case 0x06:
        // The two words fill bytes 2 to 5, hence at least six bytes.
        if (size > 5 && OnWriteSingleRegister)
            OnWriteSingleRegister(this, FRXFrame.Get_Word(2), FRXFrame.Get_Word(4));
        break;
    case 0x10:
        if (size > 5 && OnWriteMultipleRegister)
            OnWriteMultipleRegister(this, FRXFrame.Get_Word(2), FRXFrame.Get_Word(4));
        break;
    // An exception reply repeats the function with its top bit set, so 0x86 answers function 0x06.
    // Five bytes hold address, function, code and CRC.
    case 0x86:
        if (size > 4 && OnWriteSingleRegisterException) {
            const TServerException exception = ServerExceptionFromCode(FRXFrame.Get_Data(2));
            OnWriteSingleRegisterException(this, exception, ServerExceptionText(exception));
        }
        break;
    default:
        break;
    }
}

// Called when the watch runs out, when the CRC does not fit and when a read reply is shorter than
// its count; the handler is not told which.
void TVeskModbusClient::NoAnswer()
{
    FStopWatch_Timeout->stop();
    if (!OnNoAnswer)
        return;
    try {
        OnNoAnswer(this);
    } catch (...) {
        // Raised from a timer: the handler's failure must not reach the event loop.
    }
}
