// Each resource's reply bound: the largest reply the resource can carry,
// written out as the server could (indented), fits under the bound and is
// read by the resource's reader; a reply one byte over the bound is refused
// by the transport before anything parses it and reads as malformed.
#include "Calvor.Desktop.Genset.History.h"
#include "Calvor.Desktop.Genset.List.Rules.h"
#include "Calvor.Gensets.ListInfo.h"
#include "FakeVendorServer.h"
#include "Frame.Genset.Info.Rules.h"
#include "uAppSettings.h"
#include "uAuth0BasicLogin.h"
#include "uHttpClient.h"
#include "uParamsResource.h"
#include "udmRest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// The default 65535 has five digits, the most an unsigned 16-bit value can need, so a block of
// count words gets its longest text.
QJsonArray Words(int count, int value = 65535)
{
    QJsonArray words;
    for (int i = 0; i < count; ++i)
        words.append(value);
    return words;
}

// QJsonDocument takes an array or an object at its root, hence the two branches. Any other value
// becomes an empty object through toObject() and would be written as "{}", so a builder must pass
// one of the two.
QByteArray Indented(const QJsonValue &value)
{
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Indented)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Indented);
}

// A register block of 60 words and a version block, every word at its
// longest.
QByteArray LargestDeviceData()
{
    QJsonObject reply;
    reply[QStringLiteral("Controller_Version")] = Words(17);
    reply[QStringLiteral("Device_Data")] = Words(60);
    // The text "False" takes seven bytes with its quotes, two more than the JSON literal false.
    reply[QStringLiteral("Is_Genset_Single_Phase")] = QStringLiteral("False");
    return Indented(reply);
}

// The longest controller's 123 parameters.
QByteArray LargestParamList()
{
    QJsonObject reply;
    reply[kParamListValues] = Words(123);
    return Indented(reply);
}

// The largest fleet, each entry with a long name and the longest fields.
QByteArray LargestGensetList()
{
    QJsonArray entries;
    const QString name(150, QChar(0x00E1)); // 150 times "á", two bytes each in UTF-8
    // The ids run from 2000000000 to 2000009999: all ten digits long and still below the int
    // maximum of 2147483647. The index is padded to five digits, so entry 7 ends its serial in
    // 00007A and all entries are equally long.
    for (int i = 0; i < 10000; ++i)
        entries.append(QStringLiteral("%1:%2:OFF-LINE:1:0:E2000000%3A:False:False:False")
                           .arg(2000000000 + i).arg(name).arg(i, 5, 10, QLatin1Char('0')));
    return QJsonDocument(entries).toJson(QJsonDocument::Compact);
}

// A full page of 5000 events with long descriptions.
QByteArray LargestHistory()
{
    QJsonArray events;
    for (int i = 0; i < 5000; ++i) {
        QJsonObject event;
        event[QStringLiteral("CreatedDateTime")] = QStringLiteral("17/12/2026 19:27:40");
        event[QStringLiteral("Description")] = QStringLiteral("Falha de sobrecorrente no gerador, fase %1 ").arg(i)
                                               + QString(60, QLatin1Char('x'));
        events.append(event);
    }
    QJsonObject reply;
    reply[QStringLiteral("Events")] = events;
    reply[QStringLiteral("Length")] = 5000;
    return Indented(reply);
}

// A page of 100 users as the identity provider writes them, with their
// identities and metadata.
QByteArray LargestUserPage()
{
    QJsonArray users;
    for (int i = 0; i < 100; ++i) {
        QJsonObject metadata;
        metadata[QStringLiteral("can_write")] = true;
        metadata[QStringLiteral("client_name")] = QString(120, QLatin1Char('n'));
        metadata[QStringLiteral("company_id")] = 1;
        metadata[QStringLiteral("company_name")] = QString(120, QLatin1Char('c'));
        metadata[QStringLiteral("is_admin")] = false;
        metadata[QStringLiteral("is_owner")] = false;
        QJsonObject identity;
        identity[QStringLiteral("connection")] = QStringLiteral("vesk-iot-database");
        identity[QStringLiteral("provider")] = QStringLiteral("auth0");
        identity[QStringLiteral("user_id")] = QString::number(i);
        identity[QStringLiteral("isSocial")] = false;
        QJsonObject user;
        user[QStringLiteral("app_metadata")] = metadata;
        user[QStringLiteral("user_metadata")] = QJsonObject{{QStringLiteral("notes"), QString(1000, QLatin1Char('m'))}};
        user[QStringLiteral("identities")] = QJsonArray{identity};
        user[QStringLiteral("email")] = QStringLiteral("user%1@example.com").arg(i);
        user[QStringLiteral("name")] = QStringLiteral("user%1@example.com").arg(i);
        user[QStringLiteral("picture")] = QStringLiteral("https://localhost/avatar/") + QString(200, QLatin1Char('p'));
        user[QStringLiteral("user_id")] = QStringLiteral("auth0|%1").arg(i);
        user[QStringLiteral("last_login")] = QStringLiteral("2026-12-17T21:28:07.646Z");
        user[QStringLiteral("logins_count")] = 100000;
        users.append(user);
    }
    return Indented(users);
}

// Two long tokens, as a sign-in with a refresh token answers.
QByteArray LargestTokenReply()
{
    QJsonObject reply;
    reply[QStringLiteral("access_token")] = QString(4096, QLatin1Char('a'));
    reply[QStringLiteral("id_token")] = QString(16384, QLatin1Char('i'));
    reply[QStringLiteral("refresh_token")] = QString(4096, QLatin1Char('r'));
    reply[QStringLiteral("token_type")] = QStringLiteral("bearer");
    return Indented(reply);
}

// What the resource's reader makes of a reply: true when it read the
// largest reply whole.
using TReader = std::function<bool(const HttpReply &)>;

// One row of the table: a bound, the builder of the largest reply below it, and the two checks run
// on what the transport returns. Largest is a function pointer, so the big replies are built when
// a test asks for them and not at program start.
struct TResource
{
    const char *Name;
    qint64 Bound;
    QByteArray (*Largest)();
    TReader ReadsWhole;  // the largest reply, read
    TReader IsMalformed; // the refused one
};

// Created at the first call, which comes from inside a running test: the table's lambdas only name
// it, so no TdmRest is constructed while kResources is initialised. The instance is shared by all
// later calls and is not deleted.
TdmRest &Rest()
{
    static TdmRest *rest = new TdmRest();
    return *rest;
}

// The malformed check has two forms. Parameters, users and LocalUsers pass the refused reply
// through their reader; the other four rows ask that the transport reports no answer and leaves
// the body empty, so no partial text is there to be parsed.
const TResource kResources[] = {
    {"DeviceData", kDeviceDataReplyMaxBytes, LargestDeviceData,
     [](const HttpReply &r) {
         // The reader is asked for the array by name, and its result is tested before size() is
         // used. The count of 60 matches the builder, so a block cut short fails.
         const auto words = ReadWordArray(DeviceDataReplyObject(r.body), QStringLiteral("Device_Data"));
         return words && words->size() == 60;
     },
     [](const HttpReply &r) { return !r.hasAnswer() && r.body.isEmpty(); }},
    {"Parameters", kParamListReplyMaxBytes, LargestParamList,
     [](const HttpReply &r) {
         const TParamListReply read = ReadParamListReply(r, kParamListValues);
         return read.Kind == TParamListReply::Read && read.Values.size() == 123;
     },
     [](const HttpReply &r) { return ReadParamListReply(r, kParamListValues).Kind == TParamListReply::Malformed; }},
    {"Devices/DESKTOP", kGensetListReplyMaxBytes, LargestGensetList,
     [](const HttpReply &r) {
         const auto read = ReadGensetListBody(r.body, false);
         return read && read->Entries.size() == 10000;
     },
     [](const HttpReply &r) { return !r.hasAnswer() && r.body.isEmpty(); }},
    {"NotificationsList", kHistoryReplyMaxBytes, LargestHistory,
     [](const HttpReply &r) {
         // The reply carries Length as the number 5000, while the reader hands it out as text,
         // hence the comparison with a string.
         const THistoryReply read = ReadHistoryReply(r.body);
         return read.Events && read.Events->size() == 5000 && read.Length == QStringLiteral("5000");
     },
     [](const HttpReply &r) { return !r.hasAnswer() && r.body.isEmpty(); }},
    {"users", TdmRest::kUserReplyMaxBytes, LargestUserPage,
     [](const HttpReply &r) { return TdmRest::SuccessTable(Rest().ManagementAnswerOf(r)).RowCount() == 100; },
     [](const HttpReply &r) {
         // The refused reply itself still holds status 200, but the answer made from it has status
         // 0, so an oversized page does not pass for a successful empty one.
         const TdmRest::ManagementAnswer answer = Rest().ManagementAnswerOf(r); // raises nothing
         return answer.status == 0 && answer.Table.RowCount() == 0 && answer.Text.isEmpty();
     }},
    {"LocalUsers", TdmRest::kUserReplyMaxBytes, LargestUserPage,
     [](const HttpReply &r) { return TdmRest::LocalUsersTable(TdmRest::ServerAnswerOf(r)).RowCount() == 100; },
     [](const HttpReply &r) { return TdmRest::LocalUsersTable(TdmRest::ServerAnswerOf(r)).RowCount() == 0; }},
    {"oauth/ro", TAuth0BasicLogin::kReplyMaxBytes, LargestTokenReply,
     [](const HttpReply &r) {
         // id_token has 16384 characters and access_token 4096, so the size checked below also
         // tells which of the two became Token.
         const auto read = TAuth0BasicLogin::ReadTokenReply(r, true);
         return read.Success && read.Token && read.Token->size() == 16384 && read.Refresh_Token;
     },
     [](const HttpReply &r) { return !r.hasAnswer() && r.body.isEmpty(); }},
};

} // namespace

// Runs each row of kResources through a real transfer from the fake server, then checks that the
// request builders carry the same bounds. The server is shared by all rows; Fetch replaces its
// routes for every transfer.
class tst_ReplyBounds : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeVendorServer> server;

    // Serves body at one fixed path and returns what the client made of it under the given bound.
    // Clearing the routes first matters because a test calls this twice, and the second body must
    // not meet the first one's route. Needs the server made by initTestCase.
    HttpReply Fetch(const QByteArray &body, qint64 bound)
    {
        server->clearRoutes();
        server->route("GET", "/reply", FakeResponse::json(200, body));
        HttpRequest request;
        request.baseUrl = server->baseUrl();
        request.segments = {QStringLiteral("reply")};
        request.maxReplyBytes = bound;
        HttpClient client;
        return client.execute(request);
    }

private slots:
    void initTestCase()
    {
        // The server must exist before the settings can name its CA file. Without that authority
        // in the settings the client would not accept the server's certificate, and every Fetch
        // would fail.
        server = std::make_unique<FakeVendorServer>();
        TAppSettings settings;
        settings.ExtraCaFile = server->caFile();
        SetAppSettings(settings);
    }
    void cleanupTestCase() { server.reset(); }

    // A row carries just its index into kResources, so a resource added to that table gets its
    // test without a change here.
    void eachResourceCarriesItsLargestReply_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(kResources)); ++i)
            QTest::newRow(kResources[i].Name) << i;
    }
    void eachResourceCarriesItsLargestReply()
    {
        QFETCH(int, index);
        const TResource &resource = kResources[index];
        const QByteArray largest = resource.Largest();
        // This check must stay ahead of the padding: with a reply over the bound the difference
        // below would be negative, and QVERIFY2 leaves the test before that. For example, 900
        // bytes under a bound of 1000 get 100 blanks, are fetched as 1000 bytes and read whole,
        // then as 1001 bytes and refused.
        QVERIFY2(largest.size() <= resource.Bound,
                 qPrintable(QStringLiteral("%1 bytes over a bound of %2").arg(largest.size()).arg(resource.Bound)));
        // Padded to the bound exactly (JSON allows the blanks): read whole.
        const QByteArray atBound = largest + QByteArray(qsizetype(resource.Bound - largest.size()), ' ');
        const HttpReply read = Fetch(atBound, resource.Bound);
        QCOMPARE(read.status, 200);
        // The size is compared with the padded body, so a transport that stopped short within the
        // trailing blanks would fail here even though the JSON would still parse.
        QCOMPARE(read.body.size(), atBound.size());
        QVERIFY(!read.overLimit);
        QVERIFY(resource.ReadsWhole(read));
        // One byte more: refused before any parse, and malformed to its reader.
        const HttpReply refused = Fetch(atBound + ' ', resource.Bound);
        QVERIFY(refused.overLimit);
        QCOMPARE(refused.status, 200); // the head had come
        QVERIFY(refused.body.isEmpty());
        QVERIFY(resource.IsMalformed(refused));
    }

    // The requests of each resource ask for its bound.
    void requestsCarryTheirResourcesBound()
    {
        // Nothing is sent in this test: the requests are built and their maxReplyBytes compared.
        // The round trips above set the bound themselves, so they would not notice a builder that
        // leaves it out.
        TParamsTarget target;
        target.BaseUrl = server->baseUrl();
        target.GensetId = 7;
        target.BearerToken = [] { return QStringLiteral("Bearer x"); };
        QCOMPARE(ParamsListRequest(target, kParamListValues).maxReplyBytes, kParamListReplyMaxBytes);
        QCOMPARE(Rest().ListUsersRequest(SF_NAME, SD_ASCENDING).maxReplyBytes, TdmRest::kUserReplyMaxBytes);
        QCOMPARE(Rest().GetUserByIDRequest(QStringLiteral("u")).maxReplyBytes, TdmRest::kUserReplyMaxBytes);
        QCOMPARE(Rest().ListLocalUsersRequest().maxReplyBytes, TdmRest::kUserReplyMaxBytes);
        QCOMPARE(Rest().GetUserLocalByIDRequest(QStringLiteral("2")).maxReplyBytes, TdmRest::kUserReplyMaxBytes);
    }
};

QTEST_GUILESS_MAIN(tst_ReplyBounds)
#include "tst_ReplyBounds.moc"
