#pragma once
// What the status panel's tests hand the panel and its link: device-data
// answers of the fake vendor server, list entries and short intervals.
//
//   deviceData->set({Reply(Block(12)), NoData(), FakeResponse::json(500, "{}")});
//   link->setIntervals(kFast);
//   link->Start(Entry(12), fixture.Bearer(), dmRest->BaseURL());

#include "Calvor.Gensets.ListInfo.h"
#include "FakeHttpMessage.h"
#include "RegisterBlocks.h"
#include "Status.Panel.Gauges.Rules.h"

#include <optional>

// A 200 answer carrying the block and, when given, the version block.
inline FakeResponse Reply(const QVector<quint16> &words, const std::optional<QVector<quint16>> &version = std::nullopt)
{
    return FakeResponse::json(200, DeviceDataReply(words, QStringLiteral("False"), version));
}

// A 200 answer without controller data (word 0 at 32767).
inline FakeResponse NoData()
{
    return Reply(Block(32767, 25));
}

// The list entry of genset id, on line or not, linked by Ethernet (link 1) or GPRS (0).
inline TGensetInfo Entry(int id, bool online = true, int link = 1)
{
    return TGensetInfo(QStringLiteral("%1:Gerador %1:%2:%3:x:E2000000%1A:True:True:True")
                           .arg(id)
                           .arg(online ? QStringLiteral("ON-LINE") : QStringLiteral("OFF-LINE"))
                           .arg(link));
}

inline const TStatusPanelIntervals kFast{.FirstMs = 30, .EthernetMs = 40, .GprsMs = 70};
