/*
 * Runs parameter transfers against a fake server and checks the functions that judge replies and
 * lists. init starts a server with sample lists and MakeTransfer points a transfer at it; knobs
 * then make the server answer short, late, wrongly or not at all. Run starts one operation and
 * waits for its Finished signal, after which the tests compare the result, the requests the server
 * counted and the lists shared with the transfer. A load reads minima, maxima and values in that
 * order; a send writes and reads back until the values match or the tries run out.
 */
#include "FakeParameters.h"
#include "FakeVendorServer.h"
#include "uAppSettings.h"
#include "uParamsTransfer.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

constexpr qint64 kGenset = 7;

// The three lists differ at each item, as item 1 with 1, 1001 and 501, so a mix-up shows. The
// default of 123 items is an accepted count.
FakeParamLists SampleLists(int Count = 123)
{
    FakeParamLists lists;
    for (int i = 0; i < Count; ++i) {
        lists.Min.append(quint16(i));
        lists.Max.append(quint16(1000 + i));
        lists.Values.append(quint16(500 + i));
    }
    // The first item has to stay below 1000 for the list to be accepted. Count must be at least 1
    // for this line.
    lists.Values[0] = 3;
    return lists;
}

// Pair goes in as raw text, so a test can also build a value that is not an array.
QByteArray ReplyBody(const QByteArray &Pair) { return "{\"GENSET_PARAMS\":" + Pair + "}"; }

} // namespace

Q_DECLARE_METATYPE(TParamListReply::TKind)

// Reading, writing and verifying a genset's parameters against the fake
// server over TLS, with the pauses shortened.
class tst_ParamsTransfer : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeVendorServer> server;
    // The same object the server answers from: tests change its knobs and read its counters while
    // the transfer runs.
    std::shared_ptr<FakeParameters> params;
    // Holds shared pointers to the lists; a transfer gets them on construction, so they outlive it
    // and carry over to the next one.
    TParamLists lists;
    std::unique_ptr<TParamsTransfer> transfer;

    static TParamsTransferIntervals Short()
    {
        TParamsTransferIntervals intervals;
        intervals.ValuesReadPauseMs = 2;
        intervals.SettleMs = 2;
        intervals.PassWaitMs = 5000; // far beyond any answer of the fake unless delayed
        intervals.UnequalPassPauseMs = 2;
        return intervals;
    }

    // Replaces the transfer but keeps the lists, so a test can change the intervals midway without
    // losing what was loaded. A clock or patch set on the old transfer is gone.
    void MakeTransfer(TParamsTransferIntervals Intervals = Short())
    {
        transfer = std::make_unique<TParamsTransfer>(lists, nullptr, Intervals);
        TParamsTarget target;
        target.BaseUrl = server->baseUrl();
        target.GensetId = kGenset;
        target.BearerToken = [] { return QStringLiteral("Bearer abc"); };
        target.TimeoutMs = 5000;
        transfer->SetTarget(target);
    }

    // Runs one operation to its end and gives its result.
    TParamsTransfer::TResult Run(const std::function<bool()> &Start)
    {
        // Listens before the start, so that a signal sent during Start is not missed.
        QSignalSpy finished(transfer.get(), &TParamsTransfer::Finished);
        // -1 stands for a refused start, -2 for no Finished signal within 60 seconds.
        if (!Start())
            return TParamsTransfer::TResult(-1);
        // wait() only sees signals that arrive while it runs, so the list is also checked for one
        // that came earlier.
        if (!finished.wait(60000) && finished.isEmpty())
            return TParamsTransfer::TResult(-2);
        return finished.first().at(1).value<TParamsTransfer::TResult>();
    }

    int Puts() const { return int(params->writes().size()); }

private slots:
    void init()
    {
        server = std::make_unique<FakeVendorServer>();
        QVERIFY(server->isListening());
        TAppSettings settings;
        settings.ExtraCaFile = server->caFile();
        // The extra CA file lets the TLS connection accept the fake server's certificate, so it is
        // set before any request.
        SetAppSettings(settings);
        params = server->install(std::make_shared<FakeParameters>());
        params->setLists(kGenset, SampleLists());
        lists = {};
        MakeTransfer();
    }

    void cleanup()
    {
        // The transfer goes first, so that it never outlives the server it talks to.
        transfer.reset();
        server.reset();
    }

    void replyReading_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<TParamListReply::TKind>("kind");
        QTest::addColumn<QVector<quint16>>("values");

        using R = TParamListReply;
        QTest::newRow("a list") << 200 << ReplyBody("[1,2,65535]") << R::Read << QVector<quint16>{1, 2, 65535};
        // Integers are cut to their low 16 bits: 70000 - 65536 = 4464, and -1 becomes 65535.
        QTest::newRow("low 16 bits") << 200 << ReplyBody("[70000,-1]") << R::Read << QVector<quint16>{4464, 65535};
        QTest::newRow("empty array") << 200 << ReplyBody("[]") << R::Read << QVector<quint16>{};
        QTest::newRow("status 500") << 500 << ReplyBody("[1]") << R::NotRead << QVector<quint16>{};
        QTest::newRow("status 201") << 201 << ReplyBody("[1]") << R::NotRead << QVector<quint16>{};
        QTest::newRow("not JSON") << 200 << QByteArray("GENSET") << R::NotRead << QVector<quint16>{};
        QTest::newRow("an array, not an object") << 200 << QByteArray("[1,2]") << R::NotRead << QVector<quint16>{};
        QTest::newRow("another pair") << 200 << QByteArray(R"({"GENSET_PARAMS_MAX":[1]})") << R::NotRead
                                      << QVector<quint16>{};
        // One bad element rejects the whole reply; the good numbers around it are not kept.
        QTest::newRow("a text element") << 200 << ReplyBody(R"([1,"2",3])") << R::NotRead << QVector<quint16>{};
        QTest::newRow("a fraction") << 200 << ReplyBody("[1,2.5]") << R::NotRead << QVector<quint16>{};
        // 1e19 is above the largest signed 64-bit integer, about 9.22e18.
        QTest::newRow("beyond any integer") << 200 << ReplyBody("[1e19]") << R::NotRead << QVector<quint16>{};
        QTest::newRow("null element") << 200 << ReplyBody("[null]") << R::NotRead << QVector<quint16>{};
        // Malformed is kept apart from NotRead because a load reacts differently: it repeats a
        // read after NotRead but ends at once on Malformed.
        QTest::newRow("pair holds an object") << 200 << ReplyBody(R"({"a":1})") << R::Malformed
                                              << QVector<quint16>{};
        QTest::newRow("pair holds a number") << 200 << ReplyBody("5") << R::Malformed << QVector<quint16>{};
    }
    void replyReading()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        HttpReply reply;
        reply.status = status;
        reply.body = body;
        const TParamListReply read = ReadParamListReply(reply, kParamListValues);
        QTEST(read.Kind, "kind");
        QTEST(read.Values, "values");
    }

    void transportErrorReply()
    {
        HttpReply reply;
        reply.error = QStringLiteral("Connection refused");
        const TParamListReply read = ReadParamListReply(reply, kParamListValues);
        QCOMPARE(read.Kind, TParamListReply::TransportError);
        QCOMPARE(read.Error, reply.error);
    }

    void acceptedCounts()
    {
        QList<int> accepted;
        for (int count = 0; count <= 200; ++count)
            if (IsAcceptedParamCount(count))
                accepted.append(count);
        QCOMPARE(accepted, (QList<int>{54, 55, 71, 75, 80, 95, 98, 99, 116, 120, 123}));
        QVector<quint16> values(54, 0);
        // 54 is an accepted count, so only the first item decides here: 999 passes, 1000 does not.
        values[0] = 999;
        QVERIFY(IsAcceptedValuesList(values));
        values[0] = 1000;
        QVERIFY(!IsAcceptedValuesList(values));
    }

    // The item depends on the product and on whether a block is valid; -1 means that there is
    // nothing to patch, which is also the answer while the validity is unknown.
    void unechoedItem_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<bool>("known");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("item");
        QTest::newRow("12, block not valid") << 12 << true << false << 86;
        QTest::newRow("12, block valid") << 12 << true << true << 82;
        QTest::newRow("11, block valid") << 11 << true << true << 58;
        QTest::newRow("11, block not valid") << 11 << true << false << -1;
        QTest::newRow("12, block unknown") << 12 << false << false << -1;
        QTest::newRow("1, block valid") << 1 << true << true << -1;
    }
    void unechoedItem()
    {
        QFETCH(int, product);
        QFETCH(bool, known);
        QFETCH(bool, valid);
        QTEST(UnechoedItem(quint16(product), known, valid), "item");
    }

    void patchNeedsBothLists()
    {
        QVector<quint16> read(80, 1);
        // For product 12 with a block that is known and not valid the item is 86, so both lists
        // need at least 87 words; 80 on either side leaves the read list as it was.
        PatchUnechoedValues(read, QVector<quint16>(90, 2), 12, true, false); // item 86 beyond the read list
        QCOMPARE(read, QVector<quint16>(80, 1));
        QVector<quint16> longer(90, 1);
        PatchUnechoedValues(longer, QVector<quint16>(80, 2), 12, true, false);
        QCOMPARE(longer, QVector<quint16>(90, 1));
        PatchUnechoedValues(longer, QVector<quint16>(90, 2), 12, true, false);
        QCOMPARE(longer[86], quint16(2));
        QCOMPARE(longer[85], quint16(1));
    }

    void load_data()
    {
        QTest::addColumn<std::function<void(FakeParametersKnobs &)>>("knobs");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("minReads");
        QTest::addColumn<int>("maxReads");
        QTest::addColumn<int>("valueReads");

        using K = FakeParametersKnobs;
        using T = TParamsTransfer;
        QTest::newRow("all at once") << std::function([](K &) {}) << int(T::Done) << 1 << 1 << 1;
        QTest::newRow("minima short twice") << std::function([](K &k) { k.ShortMinReads = 2; }) << int(T::Done)
                                            << 3 << 1 << 1;
        // 100 refused answers and the accepted one: the 101st read is the last that may succeed.
        QTest::newRow("maxima accepted at the 101st read")
            << std::function([](K &k) { k.ShortMaxReads = 100; }) << int(T::Done) << 1 << 101 << 1;
        QTest::newRow("maxima never accepted: no values read")
            << std::function([](K &k) { k.NeverAcceptedMax = true; }) << int(T::NotAccepted) << 1 << 101 << 0;
        // The count is right but item 0 is 1000, so the list is refused twice and read a third
        // time.
        QTest::newRow("item 0 of 1000 read again")
            << std::function([](K &k) { k.HighFirstItemReads = 2; }) << int(T::Done) << 1 << 1 << 3;
        QTest::newRow("values short 101 times")
            << std::function([](K &k) { k.ShortValuesReads = 101; }) << int(T::NotAccepted) << 1 << 1 << 101;
        // The minima are never accepted, so the load gives up after 101 reads and asks for neither
        // maxima nor values.
        QTest::newRow("an element that is no number")
            << std::function([](K &k) { k.NonNumberElement = true; }) << int(T::NotAccepted) << 101 << 0 << 0;
        QTest::newRow("the pair is no array")
            << std::function([](K &k) { k.PairNotArray = true; }) << int(T::Malformed) << 1 << 0 << 0;
        QTest::newRow("no connection") << std::function([](K &k) { k.DropReads = true; })
                                       << int(T::TransportError) << 1 << 0 << 0;
    }
    void load()
    {
        QFETCH(std::function<void(FakeParametersKnobs &)>, knobs);
        params->knobs(knobs);
        const auto result = Run([&] { return transfer->StartLoad(); });
        QTEST(int(result), "result");
        QTEST(params->reads(kParamListMin), "minReads");
        QTEST(params->reads(kParamListMax), "maxReads");
        QTEST(params->reads(kParamListValues), "valueReads");
        const FakeParamLists expected = SampleLists();
        if (result == TParamsTransfer::Done) {
            QCOMPARE(*lists.Min, expected.Min);
            QCOMPARE(*lists.Max, expected.Max);
            QCOMPARE(*lists.Values, expected.Values);
        } else {
            // Minima or maxima may already have been read; the values come last and stay empty on
            // failure.
            QVERIFY(lists.Values->isEmpty());
        }
        if (result == TParamsTransfer::TransportError)
            QVERIFY(!transfer->Error().isEmpty());
    }

    void unknownGensetLoadsNothing()
    {
        // The data is stored for genset 8 while the target, 7, has empty lists, and zero items is
        // not an accepted count.
        params->setLists(kGenset + 1, SampleLists());
        params->setLists(kGenset, {});
        QCOMPARE(Run([&] { return transfer->StartLoad(); }), TParamsTransfer::NotAccepted);
    }

    void rejectedReloadKeepsTheLists()
    {
        QCOMPARE(Run([&] { return transfer->StartLoad(); }), TParamsTransfer::Done);
        params->knobs([](FakeParametersKnobs &k) { k.NonNumberElement = true; });
        TParamsTransferIntervals few = Short();
        few.MaxReads = 3;
        const TRegWordList beforeValues = *lists.Values;
        const TRegWordList beforeMin = *lists.Min;
        MakeTransfer(few);
        QCOMPARE(Run([&] { return transfer->StartReload(); }), TParamsTransfer::NotAccepted);
        QCOMPARE(*lists.Values, beforeValues);
        QCOMPARE(*lists.Min, beforeMin);
        // and what is sent next is still the whole list
        params->knobs([](FakeParametersKnobs &k) { k.NonNumberElement = false; });
        QCOMPARE(Run([&] { return transfer->StartSend(*lists.Values); }), TParamsTransfer::Done);
        QCOMPARE(params->lists(kGenset).Values, beforeValues);
    }

    // The model frame and the status panel hold the list objects themselves:
    // reads change what they hold, never which lists they are.
    void readsKeepTheListObjects()
    {
        // Copies the pointers, not the words, so the check below compares list objects.
        const TParamLists shared = lists;
        QCOMPARE(Run([&] { return transfer->StartLoad(); }), TParamsTransfer::Done);
        QVERIFY(lists.Values == shared.Values && lists.Min == shared.Min && lists.Max == shared.Max);
        QCOMPARE(*shared.Values, SampleLists().Values);
        QCOMPARE(*shared.Max, SampleLists().Max);
        QVector<quint16> values = SampleLists().Values;
        // Differs from the server's 501, so the last check cannot pass on the loaded values.
        values[1] = 9;
        QCOMPARE(Run([&] { return transfer->StartSend(values); }), TParamsTransfer::Done);
        QCOMPARE(*shared.Values, values);
    }

    // The lists are still empty here: a reload needs no load before it and does not ask for the
    // limits.
    void reloadReadsOnlyValues()
    {
        QCOMPARE(Run([&] { return transfer->StartReload(); }), TParamsTransfer::Done);
        QCOMPARE(params->reads(kParamListMin), 0);
        QCOMPARE(params->reads(kParamListValues), 1);
        QCOMPARE(*lists.Values, SampleLists().Values);
    }

    void writeBody()
    {
        QVector<quint16> values = SampleLists().Values;
        values[5] = 65535;
        QCOMPARE(Run([&] { return transfer->StartSend(values); }), TParamsTransfer::Done);
        QCOMPARE(Puts(), 1);
        // Compared byte by byte: the genset number goes out as text, the values as plain numbers
        // without spaces.
        QByteArray expected = R"({"ID_Modem":"7","Values":[)";
        for (int i = 0; i < values.size(); ++i)
            expected += (i ? "," : "") + QByteArray::number(values[i]);
        QCOMPARE(params->writes().first(), expected + "]}");
        QCOMPARE(*lists.Values, values);
    }

    void send_data()
    {
        QTest::addColumn<std::function<void(FakeParametersKnobs &)>>("knobs");
        QTest::addColumn<bool>("patch");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("puts");
        QTest::addColumn<int>("valueReads");

        using K = FakeParametersKnobs;
        using T = TParamsTransfer;
        QTest::newRow("echoed at once") << std::function([](K &) {}) << false << int(T::Done) << 1 << 1;
        // Two unequal reads and an equal one; unequal reads alone do not cause another write.
        QTest::newRow("echoed at the third read") << std::function([](K &k) { k.EchoAtRead = 3; }) << false
                                                  << int(T::Done) << 1 << 3;
        QTest::newRow("204 is written") << std::function([](K &k) { k.PutStatus = 204; }) << false
                                        << int(T::Done) << 1 << 1;
        // The first status past the 2xx range is refused, and no verification follows a refused
        // write.
        QTest::newRow("300 is refused") << std::function([](K &k) { k.PutStatus = 300; }) << false
                                        << int(T::SendFailed) << 1 << 0;
        QTest::newRow("500 is refused") << std::function([](K &k) { k.PutStatus = 500; }) << false
                                        << int(T::SendFailed) << 1 << 0;
        QTest::newRow("no connection") << std::function([](K &k) { k.DropPut = true; }) << false
                                       << int(T::TransportError) << 1 << 0;
        // Three sends, each read back eleven times.
        QTest::newRow("never echoed") << std::function([](K &k) { k.EchoAtRead = 0; }) << false
                                      << int(T::VerifyFailed) << 3 << 33;
        // A short list counts as unequal, so this runs the full 3 * 11 = 33 reads like the row
        // above.
        QTest::newRow("verification reads one word short")
            << std::function([](K &k) { k.ShortValuesReads = 1000; }) << false << int(T::VerifyFailed) << 3 << 33;
        QTest::newRow("item 86 never echoed, not patched")
            << std::function([](K &k) { k.UnechoedItem = 86; }) << false << int(T::VerifyFailed) << 3 << 33;
        // The patch copies the sent item into the list read back before the comparison, so the
        // first read already matches.
        QTest::newRow("item 86 never echoed, patched")
            << std::function([](K &k) { k.UnechoedItem = 86; }) << true << int(T::Done) << 1 << 1;
    }
    void send()
    {
        QFETCH(std::function<void(FakeParametersKnobs &)>, knobs);
        QFETCH(bool, patch);
        params->knobs(knobs);
        if (patch)
            transfer->SetPatch([](QVector<quint16> &read, const QVector<quint16> &sent) {
                PatchUnechoedValues(read, sent, 12, true, false);
            });
        QVector<quint16> values = SampleLists().Values;
        // The server holds 586 and 510 at these two items, so a write that is not echoed shows as
        // a difference.
        values[86] = 4;
        values[10] = 9;
        QSignalSpy steps(transfer.get(), &TParamsTransfer::StepText);
        const auto result = Run([&] { return transfer->StartSend(values); });
        QTEST(int(result), "result");
        QTEST(Puts(), "puts");
        QTEST(params->reads(kParamListValues), "valueReads");
        if (result == TParamsTransfer::Done || result == TParamsTransfer::VerifyFailed) {
            // Each text appears once per operation, even when the values are sent three times.
            QCOMPARE(steps.size(), 2);
            QCOMPARE(steps.at(1).at(0).toString(), QStringLiteral("Conferindo..."));
        }
        QCOMPARE(steps.first().at(0).toString(), QStringLiteral("Enviando parâmetros..."));
    }

    // A read slower than the pass's wait counts as unequal, and is still
    // waited for before the next read: reads never overlap.
    void lateReadsDoNotOverlap()
    {
        TParamsTransferIntervals slow = Short();
        // A pass waits 20 ms while each answer takes 120, so no read arrives within its own pass.
        slow.PassWaitMs = 20;
        MakeTransfer(slow);
        params->knobs([](FakeParametersKnobs &k) {
            k.ReadDelayMs = 120;
            k.EchoAtRead = 3;
        });
        QVector<quint16> values = SampleLists().Values;
        values[10] = 9;
        QCOMPARE(Run([&] { return transfer->StartSend(values); }), TParamsTransfer::Done);
        QCOMPARE(Puts(), 1);
        QList<qint64> arrivals;
        for (const FakeRequest &request : server->requests())
            if (request.method == "GET")
                arrivals.append(request.arrivalMs);
        QCOMPARE(arrivals.size(), 3);
        // Each answer is held for 120 ms, so arrivals at least 110 ms apart, with 10 ms of
        // tolerance, mean that reads followed one another.
        for (int i = 1; i < arrivals.size(); ++i)
            QVERIFY2(arrivals[i] - arrivals[i - 1] >= 110, "a read started before the previous one answered");
    }

    // A timer may fire early; the pauses after a write are still their
    // whole length. The transfer's clock here runs at half the wall clock's
    // speed, so pauses that trusted their timers would end at half their
    // length by it. The server's arrival times, on the same clock, bound
    // them from below: the write answers after it arrived, a read arrives
    // after it was sent.
    void pausesAreNeverShort()
    {
        const qint64 start = QDateTime::currentMSecsSinceEpoch();
        // Half the elapsed wall time: 120 ms on the wall are 60 ms for the transfer, so a timer of
        // 60 ms alone ends at 30.
        const auto onClock = [start](qint64 EpochMs) { return (EpochMs - start) / 2; };
        TParamsTransferIntervals intervals = Short();
        intervals.SettleMs = 60;
        intervals.UnequalPassPauseMs = 40;
        MakeTransfer(intervals);
        // Has to follow MakeTransfer, which builds a new transfer without this clock.
        transfer->SetClock([onClock] { return onClock(QDateTime::currentMSecsSinceEpoch()); });
        params->knobs([](FakeParametersKnobs &k) { k.EchoAtRead = 3; });
        QVector<quint16> values = SampleLists().Values;
        values[10] = 9;
        QCOMPARE(Run([&] { return transfer->StartSend(values); }), TParamsTransfer::Done);

        qint64 put = -1;
        QList<qint64> reads;
        for (const FakeRequest &request : server->requests()) {
            if (request.method == "PUT")
                put = onClock(request.arrivalMs);
            else if (request.method == "GET")
                reads.append(onClock(request.arrivalMs));
        }
        QCOMPARE(reads.size(), 3);
        // Two settle pauses lie between the write and the first read, so at least 2 * 60 = 120 ms
        // must pass on the transfer's clock, 240 on the wall.
        QVERIFY2(reads[0] - put >= 2 * intervals.SettleMs,
                 qPrintable(QStringLiteral("first read %1 ms after the write").arg(reads[0] - put)));
        // The reads before the last were unequal, so each gap holds a pause of at least 40 ms on
        // the same clock.
        for (int i = 1; i < reads.size(); ++i)
            QVERIFY2(reads[i] - reads[i - 1] >= intervals.UnequalPassPauseMs,
                     qPrintable(QStringLiteral("read %1 came %2 ms after an unequal pass")
                                    .arg(i + 1)
                                    .arg(reads[i] - reads[i - 1])));
    }

    void secondOperationIsRefused()
    {
        params->knobs([](FakeParametersKnobs &k) { k.EchoAtRead = 2; });
        QSignalSpy finished(transfer.get(), &TParamsTransfer::Finished);
        QVector<quint16> values = SampleLists().Values;
        values[10] = 9;
        // Started directly, since Run would return only after the operation had ended.
        QVERIFY(transfer->StartSend(values));
        QVERIFY(transfer->IsBusy());
        QVERIFY(!transfer->StartSend(SampleLists().Values));
        QVERIFY(!transfer->StartReload());
        QVERIFY(!transfer->StartLoad());
        QVERIFY(finished.wait(10000));
        // Refused starts send no Finished of their own and write nothing.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(Puts(), 1);
    }

    void stopEndsSilently()
    {
        // Values that stay short keep the load repeating its reads, so Stop comes in the middle of
        // it.
        params->knobs([](FakeParametersKnobs &k) { k.ShortValuesReads = 1000; });
        QSignalSpy finished(transfer.get(), &TParamsTransfer::Finished);
        QVERIFY(transfer->StartLoad());
        QVERIFY(QTest::qWaitFor([&] { return params->reads(kParamListValues) >= 2; }, 10000));
        transfer->Stop();
        QVERIFY(!transfer->IsBusy());
        const int reads = params->reads(kParamListValues);
        QTest::qWait(100);
        QVERIFY(params->reads(kParamListValues) <= reads + 1); // at most the one in flight
        QCOMPARE(finished.size(), 0);
        QVERIFY(lists.Values->isEmpty());
        // and the transfer can be used again
        params->knobs([](FakeParametersKnobs &k) { k.ShortValuesReads = 0; });
        QCOMPARE(Run([&] { return transfer->StartReload(); }), TParamsTransfer::Done);
    }

    // The answer needs 100 ms and the transfer is gone before; the wait of 250 ms lets it arrive,
    // and neither a crash nor a changed list may follow.
    void destroyedWhileReading()
    {
        params->knobs([](FakeParametersKnobs &k) { k.ReadDelayMs = 100; });
        QVERIFY(transfer->StartReload());
        transfer.reset();
        QTest::qWait(250); // the answer arrives for nobody
        QVERIFY(lists.Values->isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_ParamsTransfer)
#include "tst_ParamsTransfer.moc"
