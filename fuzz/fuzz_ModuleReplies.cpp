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
        // The pieces add up in one buffer, so a reply cut between two of them can still be found
        // once its remaining bytes are in.
        buffer.Append(input.Piece());
        const QByteArray bytes = buffer.Bytes();
        (void)FindReply(bytes, kCmdConfig, NetConfigRecord::kBasicRecordSize);
        (void)FindReply(bytes, kCmdConfig, NetConfigRecord::kCompleteRecordSize);
        if (const auto version = buffer.TakeReply(kCmdVersion, kVersionPayloadSize))
            (void)VersionFromPayload(*version);
        // The shorter record is tried first; whatever decodes is encoded again.
        for (int payload : {NetConfigRecord::kBasicRecordSize, NetConfigRecord::kCompleteRecordSize})
            if (const auto record = buffer.TakeReply(kCmdConfig, payload))
                if (const auto config = NetConfigRecord::TNetConfig::Decode(*record))
                    (void)config->Encode();
        (void)buffer.TakeRestartEcho();
    }
    // A copy of its own, since the frames are removed in place.
    QByteArray raw = FuzzBytes(data, size);
    RemoveDiscardedFrames(raw);
    // Here the whole input is taken as a bare record, so the decoder is reached without a valid
    // reply frame around it.
    if (const auto config = NetConfigRecord::TNetConfig::Decode(FuzzBytes(data, size)))
        (void)NetConfigRecord::TNetConfig::Decode(config->Encode());
    (void)NetConfigRecord::LoadServerAddress(FuzzBytes(data, size));
    return 0;
}
