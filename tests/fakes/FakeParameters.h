#pragma once
// The vendor server's "Parameters" resource: per genset the three lists,
// and a write that stores the values, with knobs for the ways real
// controllers and servers misbehave. Install it on a FakeVendorServer:
//
//   auto params = server.install(std::make_shared<FakeParameters>());
//   params->setLists(7, {.Min = ..., .Max = ..., .Values = ...});
//   params->knobs([](FakeParametersKnobs &k) { k.EchoAtRead = 3; });
//
// Handlers run on the server thread; every accessor locks.

#include "FakePersonality.h"
#include "FakeHttpMessage.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

struct FakeParamLists
{
    QVector<quint16> Min;
    QVector<quint16> Max;
    QVector<quint16> Values;
};

struct FakeParametersKnobs
{
    // The first N reads of a list answer it one word short (a count no
    // controller has).
    int ShortMinReads = 0;
    int ShortMaxReads = 0;
    int ShortValuesReads = 0;
    bool NeverAcceptedMax = false; // every maxima read is one word short
    int HighFirstItemReads = 0;   // the first N values reads give item 0 as 1000
    // After a write, the written values show from the Nth values read on
    // (1: the first read after the write); 0 never.
    int EchoAtRead = 1;
    int UnechoedItem = -1;        // this item always reads as before the write
    int PutStatus = 200;
    bool DropReads = false;       // reads close the connection unanswered
    bool DropPut = false;
    bool NonNumberElement = false; // one element of every list is a text
    bool PairNotArray = false;     // the list's pair holds an object
    int ReadDelayMs = 0;           // values reads answer this late
};

// Lists a controller of the product could report: an accepted count, item
// 0 below 1000 and every value within its limits.
FakeParamLists FakeSampleParamLists(quint16 Product);

class FakeFleet;

class FakeParameters : public FakePersonality
{
public:
    void install(FakeVendorServer &server) override;

    void setLists(qint64 GensetId, const FakeParamLists &Lists);
    // Where the lists of a genset without lists of its own come from, asked
    // at its first read (the demo: by the product the fleet gives it).
    using ListSource = std::function<std::optional<FakeParamLists>(qint64 GensetId)>;
    void setListSource(ListSource Source);
    // The demo's source: the lists of the family of the genset's product
    // (FakeParameterLists.h) with its version block, FakeSampleParamLists
    // for a product without a model frame; nothing for an unknown genset or
    // one without controller.
    static ListSource FleetSource(std::shared_ptr<FakeFleet> Fleet);
    FakeParamLists lists(qint64 GensetId) const;
    void knobs(const std::function<void(FakeParametersKnobs &)> &Change);

    // Bodies of the writes, in order.
    QList<QByteArray> writes() const;
    // Reads of one list since the start.
    int reads(const QString &ListName) const;

private:
    FakeResponse Read(qint64 GensetId, const QString &ListName);
    FakeResponse Write(const QByteArray &Body);

    ListSource m_source;
    mutable QMutex m_mutex;
    QHash<qint64, FakeParamLists> m_lists;
    QHash<qint64, QVector<quint16>> m_pending; // written, not yet echoed
    int m_readsSinceWrite = 0;
    FakeParametersKnobs m_knobs;
    QList<QByteArray> m_writes;
    QHash<QString, int> m_reads;
};
