/*
 * Drives the HTTP request layer against a local fake HTTPS server and checks what arrives there as
 * well as what the client hands back. Most cases register a route, execute an HttpRequest and
 * compare the FakeRequest the server recorded with the expected bytes; the pure URL cases call
 * HttpClient::BuildUrl() and send nothing. The server is started before and stopped after every
 * test function and data row, and the cases count on its record of requests being empty at the
 * start, since they read it by index. Two cases also drive libcurl directly and take what it sends
 * as the reference.
 */
#include "TrustedHttpsServer.h"
#include "uAppSettings.h"
#include "uHttpClient.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>
#include <QUrl>

#include <curl/curl.h>

// The request layer itself: what goes on the wire for each part of a request.
class tst_HttpClient : public QObject
{
    Q_OBJECT

    TrustedHttpsServer server;

    // Gives the request that the cases then vary: Request({"a"}) targets /base/res/a on the
    // running server. The base URL is read at the time of the call, so this works only between
    // init() and cleanup(). The timeout bounds the wait when a reply never comes.
    HttpRequest Request(const QStringList &segments = {}) const
    {
        HttpRequest r;
        r.baseUrl = server->baseUrl();
        r.resource = QStringLiteral("base/res");
        r.segments = segments;
        r.timeoutMs = 5000;
        return r;
    }

private slots:
    void init()
    {
        // A failed check inside init() makes Qt Test skip the test function, so no case runs
        // against a server that did not start.
        QVERIFY(server.Start());
    }

    void cleanup() { server.Stop(); }

    void urlParts_data()
    {
        QTest::addColumn<QStringList>("segments");
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("plain") << QStringList {"a", "b"} << QByteArray("/base/res/a/b");
        // The slash has to become %2F, or this one segment would reach the server as two.
        QTest::newRow("slash stays inside") << QStringList {"a/b"} << QByteArray("/base/res/a%2Fb");
        // To a URL parser bare dots are navigation: /base/res/../. would shrink to /base/. Written
        // as %2E they travel as plain text.
        QTest::newRow("dot segments are data") << QStringList {"..", "."} << QByteArray("/base/res/%2E%2E/%2E");
        // Encoding works on the UTF-8 bytes: ç is C3 A7 and ã is C3 A3, while the unreserved o
        // stays as it is.
        QTest::newRow("accents") << QStringList {"ção"} << QByteArray("/base/res/%C3%A7%C3%A3o");
    }
    void urlParts()
    {
        QFETCH(QStringList, segments);
        QFETCH(QByteArray, target);
        // The pattern takes whatever path arrives, so a wrongly encoded target still gets its 200
        // and the failure shows in the comparison of targets, with both texts printed.
        server->route("GET", "/**", FakeResponse::json(200, "{}"));
        HttpClient client;
        HttpRequest r = Request(segments);
        QCOMPARE(client.execute(r).status, 200);
        // value(0) gives a default FakeRequest when nothing was recorded, so an absent request
        // fails the comparison instead of reading past the list.
        QCOMPARE(server->requests().value(0).target, target);
    }

    void queryIsEncodedInOrder()
    {
        server->route("GET", "/**", FakeResponse::json(200, "[]"));
        HttpRequest r = Request({"users"});
        // The ampersand is the critical character: unescaped, it would end q after the letter a
        // and begin a second parameter. The quotes, the colon and the @ become %22, %3A and %40.
        r.query = {{"q", "email:\"a&b@x.com\""}, {"sort", "name:1"}};
        HttpClient client;
        QCOMPARE(client.execute(r).status, 200);
        const FakeRequest got = server->requests().value(0);
        QCOMPARE(got.target, QByteArray("/base/res/users?q=email%3A%22a%26b%40x.com%22&sort=name%3A1"));
        // Reading the value back through the server's decoding shows that the encoding can be
        // undone, which the byte comparison above does not show by itself.
        QCOMPARE(got.queryValue("q"), QStringLiteral("email:\"a&b@x.com\""));
    }

    // Whatever the texts of a request, its URL is the origin followed by
    // each part encoded as QUrl::toPercentEncoding() encodes it (dot
    // segments as "%2E"): generated texts over ASCII (reserved characters
    // and controls among them), accents, other scripts, characters beyond
    // the 16-bit range and a lone surrogate, seeded so a failure prints its
    // input.
    void urlEncodesEveryTextAsPercentEncoding()
    {
        // Each character of a text is drawn from a pool picked afresh, so one text mixes several
        // kinds. The last pool holds nothing but dots, which makes texts that are exactly "." or
        // ".." turn up among the 500 rounds.
        const QList<QStringView> pools {u"abcXYZ019-._~", u"/?#[]@!$&'()*+,;=% \"<>^`{|}", u"\t\r\n\u007F",
                                        u"çãéÇ°ß", u"中文рус", u"\U0001F600", u"\xD800", u"..."};
        const auto reference = [](const QString &text) {
            // toPercentEncoding() leaves dots alone because they are unreserved, so the two dot
            // segments are spelled out here: ".." becomes "%2E%2E". Three dots are no dot segment
            // and stay as they are.
            if (text == QLatin1String(".") || text == QLatin1String(".."))
                return QByteArray(text.size(), '.').replace(".", "%2E");
            return QUrl::toPercentEncoding(text);
        };
        // The fixed seed gives the same 500 requests in every run. The draws form one sequence, so
        // adding or removing one below changes all the inputs after it.
        QRandomGenerator random(38);
        for (int round = 0; round < 500; ++round) {
            // Makes a text of 0 to 6 drawn characters. Length 0 matters too: it yields empty
            // segments, names and values, and resources with empty parts.
            const auto text = [&] {
                QString made;
                const int length = random.bounded(7);
                for (int i = 0; i < length; ++i) {
                    const QStringView pool = pools[random.bounded(int(pools.size()))];
                    const int at = random.bounded(int(pool.size()));
                    // A high surrogate is taken together with its low half, so the emoji pool
                    // gives a whole character at position 0 and a lone low half at position 1. The
                    // pool with the single high surrogate has no partner to take.
                    const bool pair = pool[at].isHighSurrogate() && at + 1 < pool.size() && pool[at + 1].isLowSurrogate();
                    made += pool.mid(at, pair ? 2 : 1);
                }
                return made;
            };
            HttpRequest r;
            r.baseUrl = QStringLiteral("https://127.0.0.1:5002");
            QByteArray expected = "https://127.0.0.1:5002";
            r.resource = text() + '/' + text();
            // A resource is cut at its slashes and empty parts are dropped, so "a//b/" gives /a/b.
            // The drawn texts may hold slashes themselves, hence the split of the joined text
            // rather than of its two halves.
            for (const QString &part : r.resource.split('/', Qt::SkipEmptyParts))
                expected += '/' + reference(part);
            for (int i = random.bounded(3); i > 0; --i) {
                // Unlike the resource, a segment is one unit: a slash in it is encoded, and an
                // empty segment still adds its own "/".
                r.segments << text();
                expected += '/' + reference(r.segments.last());
            }
            for (int i = random.bounded(3); i > 0; --i) {
                r.query.append({text(), text()});
                // The pair is already in the list here, so size 1 means the first pair, which
                // takes "?"; the later ones take "&". An empty name or value keeps its "=".
                expected += (r.query.size() == 1 ? '?' : '&') + reference(r.query.last().first) + '='
                            + reference(r.query.last().second);
            }
            QStringList query;
            for (const auto &[name, value] : r.query)
                query << name + '=' + value;
            // The three texts go in through a single arg() call, which fills all places in one
            // pass. Chained calls would replace again inside inserted text, and the pools can
            // produce a "%1".
            const QString input = QStringLiteral("resource \"%1\" segments \"%2\" query \"%3\"")
                                      .arg(r.resource, r.segments.join("\", \""), query.join("\", \""));
            // The input is added to both sides, so it cannot change the result but appears in the
            // failure message. An encoded URL is pure ASCII, so fromLatin1() loses nothing.
            QCOMPARE(QString::fromLatin1(HttpClient::BuildUrl(r)) + " from " + input,
                     QString::fromLatin1(expected) + " from " + input);
        }
    }

    void completeUrlGoesOutAsItStands()
    {
        server->route("GET", "/**", FakeResponse::text(200, "img"));
        HttpRequest r;
        // A request with a complete URL must keep it byte for byte: %2F is not decoded, "+" is not
        // turned into %2B, and a flag without "=" does not gain one.
        r.url = server->baseUrl() + QStringLiteral("/avatar/ab%2Fc.png?s=480&d=a+b&flag");
        HttpClient client;
        QCOMPARE(client.execute(r).body, QByteArray("img"));
        QCOMPARE(server->requests().value(0).target, QByteArray("/avatar/ab%2Fc.png?s=480&d=a+b&flag"));
        // Refused in turn are a scheme other than https, a user and password inside the URL, a
        // relative path, and an empty host. The empty result comes from building the URL, before a
        // connection is opened.
        for (const char *refused : {"http://127.0.0.1/x", "https://u:p@127.0.0.1/x", "/relative", "https:///x"}) {
            r.url = QString::fromLatin1(refused);
            QVERIFY2(HttpClient::BuildUrl(r).isEmpty(), refused);
        }
    }

    // A small compressed reply that grows past the limit once inflated is
    // refused as a transport error instead of filling the memory; one at the
    // limit is read whole.
    void replyBodiesAreCappedAfterDecompression_data()
    {
        QTest::addColumn<qint64>("inflated");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<bool>("taken");
        const qint64 reply = HttpRequest::kMaxReplyBytes;
        QTest::newRow("reply at the limit") << reply << reply << true;
        QTest::newRow("reply past the limit") << reply + 1 << reply << false;
        // The row's name holds as long as kMaxReplyBytes is 16 MiB: 4 * 16 = 64.
        QTest::newRow("64 MiB reply") << 4 * reply << reply << false;
        const qint64 picture = HttpRequest::kMaxPictureBytes;
        QTest::newRow("picture past its limit") << picture + 1 << picture << false;
    }
    void replyBodiesAreCappedAfterDecompression()
    {
        QFETCH(qint64, inflated);
        QFETCH(qint64, limit);
        QFETCH(bool, taken);
        // qCompress gives a 4-byte length and then a zlib stream: "deflate".
        const QByteArray deflated = qCompress(QByteArray(qsizetype(inflated), 'a'), 9).mid(4);
        // A run of one letter shrinks to a small fraction of its size. Keeping the compressed body
        // under 1 MiB makes sure it is the inflated size that meets the limit, not the bytes on
        // the wire.
        QVERIFY(deflated.size() < 1024 * 1024);
        server->route("GET", "/**", FakeResponse::text(200, deflated).withHeader("Content-Encoding", "deflate"));
        HttpRequest r = Request({"big"});
        r.maxReplyBytes = limit;
        HttpClient client;
        const HttpReply reply = client.execute(r);
        if (taken) {
            QCOMPARE(reply.status, 200);
            QCOMPARE(reply.body.size(), inflated);
            return;
        }
        // A reply cut off at the limit is no answer although its status is known. Code that looked
        // at the status alone would take the empty body for a good 200.
        QVERIFY(!reply.hasAnswer());
        QVERIFY(reply.overLimit);
        QCOMPARE(reply.status, 200); // the head had come, the body is dropped
        QVERIFY(reply.body.isEmpty());
        QCOMPARE(reply.error, QStringLiteral("the reply is larger than the limit"));
        // The client serves the next request as usual.
        server->route("GET", "/**", FakeResponse::text(200, "small"));
        // The same client is used again, so anything the aborted transfer left behind in it would
        // show here.
        QCOMPARE(client.execute(r).body, QByteArray("small"));
    }

    void writesAreNeverSentTwice()
    {
        // A server that takes a write and closes without answering: curl would
        // resend it on a fresh connection had the write gone out on a reused one.
        server->route("GET", "/**", FakeResponse::json(200, "{}"));
        server->route("PUT", "/**", FakeResponse::drop());
        HttpClient client;
        // This GET leaves a connection open for the PUT to reuse. Without it the PUT would go out
        // on a fresh connection and the resend could not arise.
        QCOMPARE(client.execute(Request({"warm"})).status, 200);
        HttpRequest put = Request({"Commands", "7", "5"});
        put.method = "PUT";
        QVERIFY(!client.execute(put).hasAnswer());
        int puts = 0;
        // The count is taken at the server because the client reports the same failure whether the
        // write arrived once or twice.
        for (const FakeRequest &r : server->requests())
            puts += r.method == "PUT";
        QCOMPARE(puts, 1);
    }

    void basicAuthenticationAndHeaders()
    {
        server->route("POST", "/**", FakeResponse::json(200, "{}"));
        HttpRequest r = Request({"t"});
        r.method = "POST";
        r.basicUser = QStringLiteral("operador");
        // In Basic authentication the first colon ends the user name, so the password may hold
        // colons of its own: the bytes encoded are operador:s:nha.
        r.basicPassword = QStringLiteral("s:nha");
        r.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
        r.body = "a=1&b=2";
        HttpClient client;
        QCOMPARE(client.execute(r).status, 200);
        const FakeRequest got = server->requests().value(0);
        QCOMPARE(got.header("Authorization"), "Basic " + QByteArray("operador:s:nha").toBase64());
        QCOMPARE(got.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(got.body, QByteArray("a=1&b=2"));
    }

    void redirectsAreFollowedOnlyAsFarAsAllowed()
    {
        const QByteArray base = server->baseUrl().toUtf8();
        // /r1 leads to /r2 and /r2 to /end, so reaching the final text takes exactly two
        // redirects.
        server->route("GET", "/r1", FakeResponse::text(302).withHeader("Location", base + "/r2"));
        server->route("GET", "/r2", FakeResponse::text(302).withHeader("Location", base + "/end"));
        server->route("GET", "/end", FakeResponse::text(200, "fim"));
        HttpRequest r;
        r.baseUrl = server->baseUrl();
        r.resource = QStringLiteral("r1");
        HttpClient client;
        // A limit equal to the length of the chain is enough. With 1 the second redirect is one
        // too many, and the request ends as a failure, not with the intermediate 302.
        r.maxRedirects = 2;
        HttpReply reply = client.execute(r);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body, QByteArray("fim"));
        r.maxRedirects = 1;
        reply = client.execute(r);
        QVERIFY(!reply.hasAnswer());
        // Zero means that redirects are not followed at all, which is no error: the 302 itself is
        // the answer the caller gets.
        r.maxRedirects = 0;
        QCOMPARE(client.execute(r).status, 302);
    }

    // The reply's headers are those of the last answer, read by name in any
    // case, trimmed, in the order they came.
    void replyHeadersAreTheLastAnswers()
    {
        const QByteArray base = server->baseUrl().toUtf8();
        server->route("GET", "/step",
                      FakeResponse::text(302).withHeader("Location", base + "/end").withHeader("X-Step", "1"));
        // The padded value checks two rules at once: blanks around a value are dropped, and only
        // the first colon of a header line separates name and value, so "a: b" survives.
        server->route("GET", "/end",
                      FakeResponse::text(200, "fim").withHeader("X-Step", "2").withHeader("X-Pad", "  a: b  "));
        HttpRequest r;
        r.baseUrl = server->baseUrl();
        r.resource = QStringLiteral("step");
        r.maxRedirects = 1;
        // The client is a temporary that is gone after this statement, so the reply has to own its
        // body and headers.
        const HttpReply reply = HttpClient().execute(r);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.header("x-step"), QByteArray("2"));
        QCOMPARE(reply.header("X-PAD"), QByteArray("a: b"));
        // Location came with the 302 alone. A null result, as opposed to an empty one, marks a
        // header the last answer did not have.
        QVERIFY(reply.header("Location").isNull());
        QList<QByteArray> names;
        for (const auto &[name, value] : reply.headers()) {
            // Lower case frees the checks below from the spelling in which headers() gives the
            // names.
            names << name.toLower();
            QCOMPARE(reply.header(name), value);
        }
        QCOMPARE(names.count("x-step"), 1);
        QVERIFY(names.indexOf("x-step") < names.indexOf("x-pad"));
        QVERIFY(!names.contains("location"));
    }

    // A request names the encodings curl decodes, in the words curl itself
    // sends when asked for every one it knows.
    // Every request names the program once, with or without headers of its
    // own, on a new handle or a reused one; a request that names itself
    // otherwise goes out with its own name alone.
    void userAgentGoesOutOnce()
    {
        server->route("GET", "/**", FakeResponse::json(200, "{}"));
        HttpClient client;
        HttpRequest bare = Request({"bare"});
        HttpRequest withHeaders = Request({"with"});
        withHeaders.headers = {{"Authorization", "Bearer x"}};
        HttpRequest ownAgent = Request({"own"});
        ownAgent.headers = {{"User-Agent", "outro/1"}};
        // One client sends all five, and the order matters: a bare request follows one with
        // headers and one with its own agent, so a header list left over from the request before
        // would show as a doubled or a wrong name.
        for (const HttpRequest &r : {bare, withHeaders, bare, ownAgent, bare})
            QCOMPARE(client.execute(r).status, 200);
        const QList<FakeRequest> sent = server->requests();
        QCOMPARE(sent.size(), 5);
        for (const FakeRequest &got : sent) {
            // The two literals are joined at compile time, so CALVOR_VERSION has to be a macro
            // that expands to a string literal.
            const QByteArray expected = got.target.endsWith("/own") ? QByteArray("outro/1") : QByteArray("CalvorDesktop/" CALVOR_VERSION);
            // header() answers with one value for a name, so the raw list is counted to catch a
            // second User-Agent line.
            int named = 0;
            for (const auto &header : got.headers)
                named += header.first.compare("User-Agent", Qt::CaseInsensitive) == 0;
            QCOMPARE(named, 1);
            QCOMPARE(got.header("User-Agent"), expected);
        }
    }

    void acceptsTheEncodingsCurlDecodes()
    {
        server->route("GET", "/**", FakeResponse::json(200, "{}"));
        QCOMPARE(HttpClient().execute(Request({"ours"})).status, 200);
        // Which encodings curl names depends on the libraries it was built with, so the expected
        // text is taken from this very curl instead of being written down here.
        CURL *plain = curl_easy_init();
        const QByteArray url = server->baseUrl().toUtf8() + "/plain";
        const QByteArray ca = QFile::encodeName(server.Certificates().caFile());
        curl_easy_setopt(plain, CURLOPT_URL, url.constData());
        curl_easy_setopt(plain, CURLOPT_CAINFO, ca.constData());
        curl_easy_setopt(plain, CURLOPT_ACCEPT_ENCODING, "");
        // Without a write function curl prints the body to standard output. The callback has to
        // return the full byte count, since a different one makes curl fail the transfer. The
        // unary plus turns the lambda into a plain function pointer, which a variadic call needs.
        curl_easy_setopt(plain, CURLOPT_WRITEFUNCTION, +[](char *, size_t size, size_t count, void *) { return size * count; });
        const CURLcode result = curl_easy_perform(plain);
        // The handle is released before the result is checked, because a failing QCOMPARE leaves
        // the function at once.
        curl_easy_cleanup(plain);
        QCOMPARE(result, CURLE_OK);
        const QList<FakeRequest> sent = server->requests();
        QCOMPARE(sent.size(), 2);
        // Guards the comparison that follows, in which two missing headers would count as equal.
        QVERIFY(!sent[1].header("Accept-Encoding").isEmpty());
        QCOMPARE(sent[0].header("Accept-Encoding"), sent[1].header("Accept-Encoding"));
    }

    // What a request's head carries, in its order, is what curl itself
    // writes for the same request when asked to decode every encoding it
    // knows and given the request's headers and the program's name: on a
    // new handle and on a reused one.
    void requestHeadIsCurlsOwn_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<FakeHeaders>("headers");
        const QByteArray token = QByteArray(900, 'k');
        QTest::newRow("poll") << QByteArray("GET") << QByteArray() << FakeHeaders {{"Authorization", token}};
        // HEAD is a row of its own because curl needs a different option for it than for the other
        // methods.
        QTest::newRow("head") << QByteArray("HEAD") << QByteArray() << FakeHeaders {{"Authorization", token}};
        QTest::newRow("write") << QByteArray("PUT") << QByteArray(R"({"v":1})")
                               << FakeHeaders {{"Authorization", token}, {"Content-Type", "application/json"}};
        QTest::newRow("body without a type") << QByteArray("POST") << QByteArray("a=1") << FakeHeaders {};
        // An Accept-Encoding given by the caller has to replace the automatic one, not join it, as
        // curl does with headers from its list.
        QTest::newRow("own encodings") << QByteArray("GET") << QByteArray()
                                       << FakeHeaders {{"Accept-Encoding", "identity"}, {"X-Other", "1"}};
        QTest::newRow("own agent") << QByteArray("GET") << QByteArray() << FakeHeaders {{"User-Agent", "outro/1"}};
    }
    void requestHeadIsCurlsOwn()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, body);
        QFETCH(FakeHeaders, headers);
        server->route(method, "/**", FakeResponse::json(200, "{}"));
        HttpRequest r = Request({"head"});
        r.method = method;
        r.body = body;
        r.headers = headers;
        HttpClient client;
        QCOMPARE(client.execute(r).status, 200);
        QCOMPARE(client.execute(r).status, 200);

        curl_slist *list = nullptr;
        bool typed = false;
        bool named = false;
        for (const auto &[name, value] : headers) {
            typed |= name == "Content-Type";
            named |= name == "User-Agent";
            // curl copies the text into the list, so the temporary may die at the end of the
            // statement.
            list = curl_slist_append(list, (name + ": " + value).constData());
        }
        // For a body set through POSTFIELDS curl adds a form Content-Type by itself. A name with
        // nothing after its colon removes that header, so this row requires HttpClient to send an
        // untyped body without claiming a type.
        if (!body.isEmpty() && !typed)
            list = curl_slist_append(list, "Content-Type:");
        // The header lists are compared in order, so the program's name has to follow the
        // request's own headers here, just as HttpClient places it.
        if (!named)
            list = curl_slist_append(list, "User-Agent: CalvorDesktop/" CALVOR_VERSION);
        CURL *plain = curl_easy_init();
        const QByteArray url = HttpClient::BuildUrl(r);
        const QByteArray ca = QFile::encodeName(server.Certificates().caFile());
        curl_easy_setopt(plain, CURLOPT_URL, url.constData());
        curl_easy_setopt(plain, CURLOPT_CAINFO, ca.constData());
        curl_easy_setopt(plain, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(plain, CURLOPT_HTTPHEADER, list);
        // HEAD goes through NOBODY because a mere change of the method word would leave curl
        // waiting for a body that a HEAD reply never brings.
        if (method == "HEAD")
            curl_easy_setopt(plain, CURLOPT_NOBODY, 1L);
        else if (method != "GET")
            curl_easy_setopt(plain, CURLOPT_CUSTOMREQUEST, method.constData());
        // POSTFIELDS turns the transfer into a POST, and CUSTOMREQUEST changes only the method
        // word, which gives PUT with a body. curl keeps just the pointer, so body must live until
        // the transfer is over. The explicit size spares curl from searching for a terminating
        // zero.
        if (!body.isEmpty()) {
            curl_easy_setopt(plain, CURLOPT_POSTFIELDS, body.constData());
            curl_easy_setopt(plain, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
        }
        curl_easy_setopt(plain, CURLOPT_WRITEFUNCTION, +[](char *, size_t size, size_t count, void *) { return size * count; });
        const CURLcode result = curl_easy_perform(plain);
        // curl does not copy the header list either, so the list is freed only after the handle
        // that refers to it.
        curl_easy_cleanup(plain);
        curl_slist_free_all(list);
        QCOMPARE(result, CURLE_OK);

        const QList<FakeRequest> sent = server->requests();
        QCOMPARE(sent.size(), 3);
        // Requests 0 and 1 are HttpClient's, on the new and then the reused handle; request 2 is
        // the reference sent by curl directly.
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(sent[i].method, sent[2].method);
            QCOMPARE(sent[i].target, sent[2].target);
            QCOMPARE(sent[i].headers, sent[2].headers);
            QCOMPARE(sent[i].body, sent[2].body);
        }
    }

    void redirectToPlainHttpIsRefused()
    {
        server->route("GET", "/r", FakeResponse::text(302).withHeader("Location", "http://127.0.0.1:1/x"));
        HttpRequest r;
        r.baseUrl = server->baseUrl();
        r.resource = QStringLiteral("r");
        // Three allowed redirects leave room for this single one, so the count is not what stops
        // it.
        r.maxRedirects = 3;
        HttpClient client;
        QVERIFY(!client.execute(r).hasAnswer());
    }

    void onlyHttpsBaseUrls_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("valid");
        QTest::newRow("https host port") << QStringLiteral("https://localhost:5002") << true;
        QTest::newRow("https ipv6") << QStringLiteral("https://[::1]:5002") << true;
        QTest::newRow("plain http") << QStringLiteral("http://localhost:5002") << false;
        // A base URL is an origin and no more: scheme, host and optional port. A path or a user
        // name in it is refused, not dropped.
        QTest::newRow("path") << QStringLiteral("https://localhost:5002/x") << false;
        QTest::newRow("user") << QStringLiteral("https://u@localhost:5002") << false;
        QTest::newRow("empty host") << QStringLiteral("https://:5002") << false;
        // Host names are made of letters, digits and hyphens, so the underscore makes this one
        // invalid.
        QTest::newRow("underscore host") << QStringLiteral("https://a_b:5002") << false;
    }
    void onlyHttpsBaseUrls()
    {
        QFETCH(QString, base);
        QFETCH(bool, valid);
        HttpRequest r;
        r.baseUrl = base;
        QString error;
        // Result and error text have to agree: a good base gives a URL and no error, a bad one an
        // empty URL and a text. Callers may therefore test either.
        QCOMPARE(!HttpClient::BuildUrl(r, &error).isEmpty(), valid);
        QCOMPARE(error.isEmpty(), valid);
    }

    // The last base URL's check is kept for the next request: a change of
    // server, or a bad address after a good one, is still seen at once.
    void eachRequestUsesItsOwnBaseUrl()
    {
        HttpRequest r;
        r.segments = {QStringLiteral("Devices")};
        // The order is the test. The third base differs from the second in its scheme alone, the
        // fourth returns to the first after a refusal, and the last differs from it only by the
        // missing port.
        const QList<QPair<QString, QByteArray>> sequence {
            {QStringLiteral("https://localhost:5002"), "https://localhost:5002/Devices"},
            {QStringLiteral("https://127.0.0.2:6000"), "https://127.0.0.2:6000/Devices"},
            {QStringLiteral("http://127.0.0.2:6000"), QByteArray()},
            {QStringLiteral("https://localhost:5002"), "https://localhost:5002/Devices"},
            {QStringLiteral("https://localhost"), "https://localhost/Devices"},
        };
        for (const auto &[base, expected] : sequence) {
            r.baseUrl = base;
            QString error;
            QCOMPARE(HttpClient::BuildUrl(r, &error), expected);
            QCOMPARE(error.isEmpty(), !expected.isEmpty());
        }
    }

    void unknownAuthorityIsRefused()
    {
        // Without the extra file the test authority is unknown to the
        // system's store, and its server is refused.
        SetAppSettings(TAppSettings());
        // The route would answer with 200, so it is the certificate check, and not a missing page,
        // that leaves the request without an answer.
        server->route("GET", "/**", FakeResponse::json(200, "{}"));
        HttpClient client;
        const HttpReply reply = client.execute(Request({"x"}));
        QVERIFY(!reply.hasAnswer());
        QVERIFY(!reply.error.isEmpty());
    }
};

// Makes a main() with a QCoreApplication, so the run needs no display. The .moc include after it
// is required because a class with Q_OBJECT is declared in a .cpp file.
QTEST_GUILESS_MAIN(tst_HttpClient)
#include "tst_HttpClient.moc"
