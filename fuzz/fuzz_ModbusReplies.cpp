// Modbus RTU replies to each of the three requests the master sends.
#include "FuzzInput.h"
#include "uExceptions.h"
#include "uVeskModbusRTUClient.h"

#include <QCoreApplication>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzApplication();
    TFuzzReader input(FuzzBytes(data, size));
    TVeskModbusClient client;
    client.SendListProcedure = [](const QByteArray &) {};
    client.SendByteProcedure = [](quint8) {};
    client.OnReadHoldingRegisters = [](QObject *, quint16, const QMap<quint16, quint16> &) {};
    client.OnWriteSingleRegister = [](QObject *, quint16, quint16) {};
    client.OnWriteMultipleRegister = [](QObject *, quint16, quint16) {};
    client.OnWriteSingleRegisterException = [](QObject *, TServerException, const QString &) {};
    client.OnNoAnswer = [](QObject *) {};
    client.setTimeOutInMiliSeconds(0);
    try {
        switch (input.Byte() % 3) {
        case 0:
            client.ReadHoldingRegister(input.Byte(), quint16(1 + input.Byte() % 125));
            break;
        case 1:
            client.WriteSingleRegister(input.Byte(), input.Byte());
            break;
        default:
            client.WriteMultipleRegisters(input.Byte(), {1, 2, 3});
            break;
        }
        // The reply, byte by byte; the silence after it ends the frame.
        for (char byte : input.Rest())
            client.PutRxData(quint8(byte));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    } catch (const ECalvorError &) {
        // Refused as the master's checks say.
    }
    return 0;
}
