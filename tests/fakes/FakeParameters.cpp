/*
 * Serves per-genset parameter lists over GET and takes writes over PUT, bending the answers as the
 * knobs say. A GET counts the read, fetches lists from the source if the genset has none, lets a
 * parked write take effect once enough values reads have passed, and distorts a copy for the
 * reply. A PUT only parks its values, so a client sees them through later reads. Handlers and
 * accessors share one non-recursive mutex, so neither a list source nor a knobs callback may call
 * back into the object.
 */
#include "FakeParameters.h"

#include "Calvor.Controller.Version.h"
#include "FakeFleet.h"
#include "FakeParameterLists.h"
#include "FakeVendorServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kValues = QStringLiteral("GENSET_PARAMS");
const QString kMax = QStringLiteral("GENSET_PARAMS_MAX");
const QString kMin = QStringLiteral("GENSET_PARAMS_MIN");

// Counts a read against a knob of "the first N reads".
bool TakeOne(int &Remaining)
{
    // A count of 2 gives true, true, then false; zero or a negative count never fires.
    if (Remaining <= 0)
        return false;
    --Remaining;
    return true;
}

} // namespace

FakeParamLists FakeSampleParamLists(quint16 Product)
{
    // Counts the controllers report: the smaller models fewer parameters.
    const int count = Product == 9 || Product == 10 ? 71 : Product == 5 ? 80 : 99;
    FakeParamLists lists;
    for (int i = 0; i < count; ++i) {
        lists.Min.append(0);
        lists.Max.append(i == 0 ? 999 : 9999);
        // Always 0 to 9, so inside both limits: product 9 starts with 63 % 10 = 3, then 76 % 10 =
        // 6.
        lists.Values.append(quint16((Product * 7 + i * 13) % 10));
    }
    return lists;
}

void FakeParameters::install(FakeVendorServer &server)
{
    server.routeApi("GET", {"Parameters", "*", "*"}, [this](const FakeRequest &request) {
        const QStringList segments = FakeVendorServer::apiSegments(request);
        return Read(segments.value(1).toLongLong(), segments.value(2));
    });
    server.routeApi("PUT", {"Parameters"}, [this](const FakeRequest &request) { return Write(request.body); });
}

void FakeParameters::setLists(qint64 GensetId, const FakeParamLists &Lists)
{
    QMutexLocker lock(&m_mutex);
    m_lists.insert(GensetId, Lists);
    // A write still waiting for its echo would otherwise replace the new lists at a later values
    // read.
    m_pending.remove(GensetId);
}

void FakeParameters::setListSource(ListSource Source)
{
    QMutexLocker lock(&m_mutex);
    m_source = std::move(Source);
}

FakeParameters::ListSource FakeParameters::FleetSource(std::shared_ptr<FakeFleet> Fleet)
{
    return [Fleet](qint64 id) -> std::optional<FakeParamLists> {
        const std::optional<FakeGenset> genset = Fleet->genset(qint32(id));
        if (!genset || !genset->HasController)
            return std::nullopt;
        // A family's own lists, as its controller reports them with the
        // genset's version block; the sample for a product without a frame.
        const FakeParamLists lists =
            FakeControllerParameterLists(genset->Product, TController_Version(genset->VersionBlock).Is_Valid());
        return lists.Values.isEmpty() ? FakeSampleParamLists(genset->Product) : lists;
    };
}

FakeParamLists FakeParameters::lists(qint64 GensetId) const
{
    QMutexLocker lock(&m_mutex);
    // Empty for a genset neither set nor read so far; a parked write shows only after a values
    // read has echoed it.
    return m_lists.value(GensetId);
}

void FakeParameters::knobs(const std::function<void(FakeParametersKnobs &)> &Change)
{
    QMutexLocker lock(&m_mutex);
    Change(m_knobs);
}

QList<QByteArray> FakeParameters::writes() const
{
    QMutexLocker lock(&m_mutex);
    return m_writes;
}

int FakeParameters::reads(const QString &ListName) const
{
    QMutexLocker lock(&m_mutex);
    return m_reads.value(ListName);
}

FakeResponse FakeParameters::Read(qint64 GensetId, const QString &ListName)
{
    QMutexLocker lock(&m_mutex);
    // Counted before any check, so refused and dropped reads count too.
    ++m_reads[ListName];
    // Lists found are kept, so the source is not asked again; after an empty result the next read
    // asks anew.
    if (!m_lists.contains(GensetId) && m_source) {
        if (const std::optional<FakeParamLists> lists = m_source(GensetId))
            m_lists.insert(GensetId, *lists);
    }
    if (!m_lists.contains(GensetId) || (ListName != kValues && ListName != kMax && ListName != kMin))
        return FakeResponse::json(404, R"({"error":"not found"})");
    if (m_knobs.DropReads)
        return FakeResponse::drop();

    FakeParamLists &lists = m_lists[GensetId];
    QVector<quint16> words = ListName == kValues ? lists.Values : ListName == kMax ? lists.Max : lists.Min;
    bool shortList = false;
    if (ListName == kMin)
        shortList = TakeOne(m_knobs.ShortMinReads);
    else if (ListName == kMax)
        shortList = m_knobs.NeverAcceptedMax || TakeOne(m_knobs.ShortMaxReads);
    else {
        // The counter moves only while this genset has a parked write. With EchoAtRead 3 the first
        // two values reads raise it to 1 and 2 and show the old values; the third reaches 3 and
        // moves the written ones into the lists. One counter serves all gensets.
        if (m_pending.contains(GensetId) && m_knobs.EchoAtRead > 0 && ++m_readsSinceWrite >= m_knobs.EchoAtRead) {
            QVector<quint16> written = m_pending.take(GensetId);
            // The written array has whatever length the body gave it, so the index is checked
            // against both arrays.
            if (m_knobs.UnechoedItem >= 0 && m_knobs.UnechoedItem < written.size()
                && m_knobs.UnechoedItem < lists.Values.size())
                written[m_knobs.UnechoedItem] = lists.Values[m_knobs.UnechoedItem];
            lists.Values = written;
        }
        words = lists.Values;
        shortList = TakeOne(m_knobs.ShortValuesReads);
        if (TakeOne(m_knobs.HighFirstItemReads) && !words.isEmpty())
            words[0] = 1000;
    }
    // Shortens only the copy: 99 stored words answer as 98.
    if (shortList && !words.isEmpty())
        words.removeLast();

    QJsonArray array;
    for (quint16 word : words)
        array.append(int(word));
    if (m_knobs.NonNumberElement && !array.isEmpty())
        array[array.size() / 2] = QStringLiteral("12");
    QJsonObject reply;
    reply.insert(ListName, m_knobs.PairNotArray ? QJsonValue(QJsonObject{{"a", 1}}) : QJsonValue(array));
    FakeResponse response = FakeResponse::json(200, QJsonDocument(reply).toJson(QJsonDocument::Compact));
    if (ListName == kValues)
        response = response.withDelay(m_knobs.ReadDelayMs);
    return response;
}

FakeResponse FakeParameters::Write(const QByteArray &Body)
{
    QMutexLocker lock(&m_mutex);
    // Logged before the knobs are looked at, so dropped and refused writes appear as well.
    m_writes.append(Body);
    if (m_knobs.DropPut)
        return FakeResponse::drop();
    const QJsonObject object = QJsonDocument::fromJson(Body).object();
    const qint64 id = object.value("ID_Modem").toString().toLongLong();
    // Values are parked only on a 2xx status and for a genset that already has lists; a second
    // write before the echo replaces the first.
    if (m_knobs.PutStatus >= 200 && m_knobs.PutStatus < 300 && m_lists.contains(id)) {
        QVector<quint16> values;
        for (const QJsonValue &v : object.value("Values").toArray())
            values.append(quint16(v.toInt()));
        m_pending.insert(id, values);
        m_readsSinceWrite = 0;
    }
    return FakeResponse::json(m_knobs.PutStatus, m_knobs.PutStatus == 204 ? QByteArray() : "{}");
}
