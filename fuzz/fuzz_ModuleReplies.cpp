// What the Ethernet module sends back: the receive buffer fed in pieces,
// every reply the programs look for, and the configuration records.
#include "FuzzInput.h"
#include "uModuleProtocol.h"
#include "uNetConfigRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace ModuleProtocol;
    TFuzzReader input(FuzzBytes(data, size));
    TModuleRxBuffer buffer;
    while (!input.AtEnd()) {
        buffer.Append(input.Piece());
        const QByteArray bytes = buffer.Bytes();
        (void)FindReply(bytes, CMD_CONFIG, NetConfigRecord::BASIC_RECORD_SIZE);
        (void)FindReply(bytes, CMD_CONFIG, NetConfigRecord::COMPLETE_RECORD_SIZE);
        if (const auto version = buffer.TakeReply(CMD_VERSION, VERSION_PAYLOAD_SIZE))
            (void)VersionFromPayload(*version);
        for (int payload : {NetConfigRecord::BASIC_RECORD_SIZE, NetConfigRecord::COMPLETE_RECORD_SIZE})
            if (const auto record = buffer.TakeReply(CMD_CONFIG, payload))
                if (const auto config = NetConfigRecord::TNetConfig::Decode(*record))
                    (void)config->Encode();
        (void)buffer.TakeRestartEcho();
    }
    QByteArray raw = FuzzBytes(data, size);
    RemoveDiscardedFrames(raw);
    if (const auto config = NetConfigRecord::TNetConfig::Decode(FuzzBytes(data, size)))
        (void)NetConfigRecord::TNetConfig::Decode(config->Encode());
    (void)NetConfigRecord::LoadServerAddress(FuzzBytes(data, size));
    return 0;
}
