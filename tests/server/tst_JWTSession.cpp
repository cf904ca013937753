/*
 * Checks how a session token is taken apart, verified and turned into claims. A Python process
 * shared by the whole run signs the tokens, init() starts a server with the session key in the
 * settings, and each case builds a TJWTSession, mostly against the fixed time kNow. Three outcomes
 * are kept apart: a well-formed token that fails verification gives an empty session, a malformed
 * token or a verified one with bad required claims throws EJWTError, and otherwise the readers
 * return the claims. The server delivers the pictures, and its request count tells whether one was
 * fetched.
 */
#include "TrustedHttpsServer.h"
#include "uAppSettings.h"
#include "uJWTSession.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QTimeZone>

#include <memory>

// Tokens are signed by an independent signer (python3-jwt), so the
// verification is checked against a second implementation, not against
// itself.

namespace {

// The key uses only characters of the base64url alphabet, so it could also be decoded into bytes.
// keyIsTheTextItself() depends on that.
const QString kSessionKey = QStringLiteral("q8Zr2-VYx0bWm3Hn_Tf7LsEu9KdPa1Gc4NjRiQwOyB6hCe5XlDvUoMgIzAtSp-K_");
const QString kOtherKey = QStringLiteral("Xw3Lm9-QpR2ZtYb7_Hc0NvKs4JdFa8Ge1UiOo5WyEx6Bn_Tr2CjMhPlDkSgVqAz-");

// The present is handed to the session instead of read from the clock, so the expiry cases give
// the same result on whatever day they run.
const QDateTime kNow = QDateTime(QDate(2024, 6, 15), QTime(12, 0, 0), QTimeZone::utc());

// One python process signs every token of the run: a JSON request per line
// on its input, the token on a line of its output.
class PythonSigner
{
public:
    PythonSigner()
    {
        // The script has two modes: "jwt" lets the library build the whole token, while "raw"
        // takes header and payload as given texts and computes the HMAC itself, so header and
        // signature may disagree. The flush after each token is essential, because output to a
        // pipe is buffered in blocks and Request() would wait for a line that never arrives. The
        // blanks inside the literals are Python's indentation.
        static const char script[] =
            "import sys, json, base64, hmac, hashlib, jwt\n"
            "b64 = lambda b: base64.urlsafe_b64encode(b).rstrip(b'=').decode()\n"
            "for line in sys.stdin:\n"
            "    r = json.loads(line)\n"
            "    key = r.get('key')\n"
            "    if key is not None and key.startswith('hex:'):\n"
            "        key = bytes.fromhex(key[4:])\n"
            "    if r['mode'] == 'jwt':\n"
            "        token = jwt.encode(r['payload'], key, algorithm=r['alg'])\n"
            "    else:\n"
            "        signing_input = b64(r['header'].encode()) + '.' + b64(r['payload'].encode())\n"
            "        mac = hmac.new(key.encode(), signing_input.encode(), getattr(hashlib, r['hash'])).digest()\n"
            "        token = signing_input + '.' + b64(mac)\n"
            "    sys.stdout.write(token + '\\n')\n"
            "    sys.stdout.flush()\n";
        // With -c the program travels as an argument, which leaves the standard input free for the
        // requests.
        m_python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script)});
        if (!m_python.waitForStarted(10000))
            qFatal("cannot start /usr/bin/python3");
    }
    ~PythonSigner()
    {
        // Closing the input ends the script's loop over its lines, so Python exits by itself. A
        // process still running after the wait is killed by the destructor of QProcess.
        m_python.closeWriteChannel();
        m_python.waitForFinished(5000);
    }

    QByteArray Request(const QJsonObject &request)
    {
        // The compact form has no line breaks, which the one-request-per-line protocol needs; the
        // indented form would reach Python in pieces.
        m_python.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
        // Data may arrive before the line is complete, hence the loop. When Python dies or stays
        // silent for ten seconds, the run ends with its error output, since no later token could
        // be signed either.
        while (!m_python.canReadLine()) {
            if (!m_python.waitForReadyRead(10000))
                qFatal("signer failed: %s", m_python.readAllStandardError().constData());
        }
        return m_python.readLine().trimmed();
    }

private:
    QProcess m_python;
};

std::unique_ptr<PythonSigner> gSigner; // lives from initTestCase to cleanupTestCase

// Callable only after initTestCase(). Qt Test runs that before the _data functions, so these may
// sign tokens as well.
PythonSigner &Signer()
{
    return *gSigner;
}

QString Compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Signs payload with python3-jwt; a key "hex:..." gives the key's bytes in
// hexadecimal, any other key is a text.
QByteArray Sign(const QJsonObject &payload, const QString &key, const QString &algorithm)
{
    QJsonObject request{{"mode", "jwt"}, {"payload", payload}, {"alg", algorithm}};
    // An unsigned token gets no key entry at all, so the script passes None, which the library
    // expects for "none".
    if (algorithm != QLatin1String("none"))
        request["key"] = key;
    return Signer().Request(request);
}

// A token with a header of our choice, signed with Python's own HMAC under
// the given hash ("sha256", "sha384", "sha512"), whatever the header says.
QByteArray SignWithHeader(const QJsonObject &header, const QString &payloadText, const QString &key,
                          const QString &hash)
{
    // The payload is a text, so things that are not JSON can be signed too. Keys in the "hex:"
    // form are for Sign() only: the raw branch calls encode() on the key, and Python's bytes do
    // not have it.
    return Signer().Request(
        {{"mode", "raw"}, {"header", Compact(header)}, {"payload", payloadText}, {"key", key}, {"hash", hash}});
}

QByteArray SignWithHeader(const QJsonObject &header, const QJsonObject &payload, const QString &key,
                          const QString &hash)
{
    return SignWithHeader(header, Compact(payload), key, hash);
}

// Builds the claims a session requires around the given app_metadata. The token is issued a minute
// before kNow and expires 36000 seconds, or ten hours, after it, so it is current at kNow unless a
// case changes exp.
QJsonObject Claims(const QJsonObject &appMetadata)
{
    return QJsonObject{
        {"app_metadata", appMetadata},
        {"iat", kNow.toSecsSinceEpoch() - 60},
        {"exp", kNow.toSecsSinceEpoch() + 36000},
        {"sub", "auth0|5f1e2d3c4b5a"},
    };
}

// Adds the optional claims except the picture, so building a session from these sends no request.
// can_write without admin or owner makes this user a technician. The accented names check that
// UTF-8 survives the whole way.
QJsonObject FullClaims()
{
    QJsonObject claims = Claims({
        {"company_id", 42},
        {"company_name", "Geradores Paraná Ltda."},
        {"is_admin", false},
        {"is_owner", false},
        {"can_write", true},
        {"client_name", "João da Silva"},
    });
    return claims;
}

QByteArray Base64Url(const QByteArray &bytes)
{
    // Tokens use the URL alphabet without "=" at the end. A part encoded otherwise would be
    // rejected as malformed before its signature is looked at.
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// An empty session still returns its raw token, with "Bearer " in front. Has_Expired() is false
// here as well, so it says nothing about validity by itself; Is_Verified() does. A check that
// fails in this helper marks the test as failed but leaves only the helper.
void ExpectEmpty(const TJWTSession &session, const QByteArray &token)
{
    QVERIFY(!session.Is_Verified());
    QCOMPARE(session.Company_Id(), 0u);
    QCOMPARE(session.Company_Name(), QString());
    QCOMPARE(session.Has_Expired(), false);
    QCOMPARE(session.Is_Admin(), false);
    QCOMPARE(session.Is_Owner(), false);
    QCOMPARE(session.Is_Technician(), false);
    QCOMPARE(session.Can_Write(), false);
    QCOMPARE(session.Auth0_User_ID(), QString());
    QCOMPARE(session.ClientName(), QString());
    QCOMPARE(session.PictureStream(), QByteArray());
    QCOMPARE(session.Token(), QStringLiteral("Bearer ") + QString::fromLatin1(token));
}

} // namespace

class tst_JWTSession : public QObject
{
    Q_OBJECT

    TrustedHttpsServer server; // serves the pictures

    // Reads the server's address, so it belongs in test bodies: Qt Test calls the _data functions
    // before init(), when the server is not running.
    QJsonObject ClaimsWithPicture(const QString &path) const
    {
        QJsonObject claims = FullClaims();
        claims["picture"] = server->baseUrl() + path;
        return claims;
    }

private slots:
    void initTestCase() { gSigner = std::make_unique<PythonSigner>(); }
    void cleanupTestCase() { gSigner.reset(); }

    void init()
    {
        // Each start puts the session key into the settings again, which undoes what
        // emptyKeyVerifiesNothing() does to them.
        QVERIFY(server.Start([](TAppSettings &settings) { settings.SessionKey = kSessionKey; }));
    }

    void cleanup() { server.Stop(); }

    void verifiedTokenGivesItsClaims_data()
    {
        QTest::addColumn<QString>("algorithm");
        QTest::newRow("HS256") << "HS256";
        QTest::newRow("HS384") << "HS384";
        QTest::newRow("HS512") << "HS512";
    }
    void verifiedTokenGivesItsClaims()
    {
        QFETCH(QString, algorithm);
        const QByteArray token = Sign(FullClaims(), kSessionKey, algorithm);
        const TJWTSession session(token, kNow);
        QVERIFY(session.Is_Verified());
        QCOMPARE(session.Company_Id(), 42u);
        QCOMPARE(session.Company_Name(), QStringLiteral("Geradores Paraná Ltda."));
        QCOMPARE(session.Has_Expired(), false);
        QCOMPARE(session.Auth0_User_ID(), QStringLiteral("auth0|5f1e2d3c4b5a"));
        QCOMPARE(session.ClientName(), QStringLiteral("João da Silva"));
        // can_write is true while is_admin and is_owner are false, which is what makes a
        // technician.
        QCOMPARE(session.Is_Technician(), true);
        QCOMPARE(session.Token(), QStringLiteral("Bearer ") + QString::fromLatin1(token));
        QCOMPARE(session.PictureStream(), QByteArray());
    }

    void sessionIsHandedAroundAsSharedInterface()
    {
        const QByteArray token = Sign(FullClaims(), kSessionKey, "HS256");
        // Create() is not given kNow, so expiry is left out of the checks.
        const std::shared_ptr<const IJWTSession> session = TJWTSession::Create(token);
        QCOMPARE(session->Company_Id(), 42u);
        QCOMPARE(session->Token(), QStringLiteral("Bearer ") + QString::fromLatin1(token));
    }

    // Tokens that are well formed but must not be trusted give an empty
    // session and raise nothing.
    void untrustedTokenGivesEmptySession_data()
    {
        QTest::addColumn<QByteArray>("token");
        const QJsonObject claims = FullClaims();
        QTest::newRow("another key") << Sign(claims, kOtherKey, "HS256");
        QTest::newRow("alg none") << Sign(claims, QString(), "none");
        // The HMAC under the right key is correct here. It must not help, because the header names
        // an algorithm that has no signature.
        QTest::newRow("alg none with a signature")
            << SignWithHeader({{"alg", "none"}}, claims, kSessionKey, "sha256");
        QTest::newRow("alg RS256 over an HMAC of the key")
            << SignWithHeader({{"alg", "RS256"}}, claims, kSessionKey, "sha256");
        // Algorithm names are case-sensitive, so "hs256" is an unknown one.
        QTest::newRow("alg in lower case") << SignWithHeader({{"alg", "hs256"}}, claims, kSessionKey, "sha256");
        QTest::newRow("alg not a text") << SignWithHeader({{"alg", 256}}, claims, kSessionKey, "sha256");
        QTest::newRow("header without alg")
            << SignWithHeader({{"typ", "JWT"}}, claims, kSessionKey, "sha256");
        // The header decides the hash: HS512 calls for a MAC of 64 bytes, while SHA-256 gives 32.
        QTest::newRow("HS512 header over an HS256 signature")
            << SignWithHeader({{"alg", "HS512"}}, claims, kSessionKey, "sha256");

        // The payload changed after signing: a company of our choice.
        const QByteArray genuine = Sign(claims, kSessionKey, "HS256");
        QJsonObject forged = claims;
        // toObject() returns a copy, so the changed object has to be put back into the claims. The
        // signature stays that of the genuine payload and no longer fits.
        QJsonObject app = forged["app_metadata"].toObject();
        app["is_admin"] = true;
        forged["app_metadata"] = app;
        QList<QByteArray> parts = genuine.split('.');
        parts[1] = Base64Url(QJsonDocument(forged).toJson(QJsonDocument::Compact));
        QTest::newRow("tampered payload") << parts.join('.');

        parts = genuine.split('.');
        QByteArray signature = QByteArray::fromBase64(parts[2], QByteArray::Base64UrlEncoding);
        // Flips the lowest bit of the first byte. The signature is decoded first and encoded again
        // after, so the token stays well formed and fails on the comparison, not on its syntax.
        signature[0] = char(signature[0] ^ 1);
        parts[2] = Base64Url(signature);
        QTest::newRow("one signature bit changed") << parts.join('.');
        parts[2] = Base64Url(signature.left(16));
        QTest::newRow("short signature") << parts.join('.');
        // An empty last part still leaves two dots and therefore three parts, so this counts as
        // unverified and not as malformed.
        parts[2] = QByteArray();
        QTest::newRow("signature removed") << parts.join('.');

        parts = genuine.split('.');
        // A header that decodes but is not JSON also gives an empty session; only the outer form
        // of a token raises.
        parts[0] = Base64Url("not json");
        QTest::newRow("header not JSON") << parts.join('.');
        // The shape of three parts is kept, so nothing is thrown, whereas the token of no
        // characters in malformedTokenRaises_data() is an error.
        QTest::newRow("three empty parts") << QByteArray("..");
    }
    void untrustedTokenGivesEmptySession()
    {
        QFETCH(QByteArray, token);
        const TJWTSession session(token, kNow);
        ExpectEmpty(session, token);
    }

    // A second HMAC implementation agrees, header fields beyond "alg" included.
    void independentHmacVerifies()
    {
        const QByteArray token = SignWithHeader({{"alg", "HS384"}, {"typ", "JWT"}, {"kid", "k1"}}, FullClaims(),
                                                kSessionKey, "sha384");
        const TJWTSession session(token, kNow);
        QVERIFY(session.Is_Verified());
        QCOMPARE(session.Company_Id(), 42u);
    }

    void emptyKeyVerifiesNothing()
    {
        TAppSettings settings;
        SetAppSettings(settings);
        // HMAC works with a key of no bytes, so this signature is arithmetically right for an
        // unset key. It has to be refused all the same, or a program without a configured key
        // would accept tokens that anybody can make.
        const QByteArray token = Sign(FullClaims(), QString(), "HS256");
        const TJWTSession session(token, kNow);
        ExpectEmpty(session, token);
    }

    // The key is the UTF-8 bytes of the setting's text, not the bytes its
    // base64url decoding would give.
    void keyIsTheTextItself()
    {
        // The 64 characters of the key decode to 48 bytes. A token signed with those bytes must
        // fail, which shows that the session uses the characters themselves.
        const QByteArray decodedKey = QByteArray::fromBase64(kSessionKey.toLatin1(), QByteArray::Base64UrlEncoding);
        const QByteArray token = Sign(FullClaims(), "hex:" + QString::fromLatin1(decodedKey.toHex()), "HS256");
        const TJWTSession session(token, kNow);
        ExpectEmpty(session, token);
    }

    void malformedTokenRaises_data()
    {
        QTest::addColumn<QByteArray>("token");
        const QByteArray genuine = Sign(FullClaims(), kSessionKey, "HS256");
        const QList<QByteArray> parts = genuine.split('.');
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one part") << parts[0];
        QTest::newRow("two parts") << parts[0] + '.' + parts[1];
        QTest::newRow("four parts") << genuine + ".AAAA";
        // Five parts is the shape of an encrypted token. The number of parts alone rules it out.
        QTest::newRow("five parts (encrypted)") << QByteArray("eyJhbGciOiJkaXIifQ..AAAA.AAAA.AAAA");
        QTest::newRow("padding in a part") << parts[0] + '.' + parts[1] + '.' + parts[2] + "=";
        // "+" and "/" belong to standard base64; the URL alphabet has "-" and "_" in their place.
        QTest::newRow("standard alphabet") << parts[0] + '.' + parts[1] + "+/." + parts[2];
        QTest::newRow("star in header") << "*" + genuine;
        QTest::newRow("blank inside") << parts[0] + ". " + parts[1] + '.' + parts[2];
        QByteArray payload = parts[1];
        // Four characters carry three bytes, so a remainder of one character holds 6 bits, less
        // than a byte, and cannot come from an encoder. A payload of 8 characters gets one A here,
        // one of 10 gets three.
        while (payload.size() % 4 != 1)
            payload += 'A';
        QTest::newRow("impossible length") << parts[0] + '.' + payload + '.' + parts[2];
    }
    void malformedTokenRaises()
    {
        QFETCH(QByteArray, token);
        QVERIFY_THROWS_EXCEPTION(EJWTError, TJWTSession(token, kNow));
    }

    void missingOrMistypedRequiredClaimRaises_data()
    {
        QTest::addColumn<QString>("claim");
        QTest::addColumn<QJsonValue>("value"); // undefined: removed
        const QJsonValue removed(QJsonValue::Undefined);
        QTest::newRow("no app_metadata") << "app_metadata" << removed;
        QTest::newRow("app_metadata a text") << "app_metadata" << QJsonValue("{}");
        QTest::newRow("no company_id") << "app_metadata.company_id" << removed;
        QTest::newRow("company_id a text") << "app_metadata.company_id" << QJsonValue("42");
        QTest::newRow("company_id a fraction") << "app_metadata.company_id" << QJsonValue(4.5);
        // This is a whole number, unlike 4.5, but far outside the range of a 64-bit integer; it
        // must raise and not be cut down.
        QTest::newRow("company_id beyond 64 bits") << "app_metadata.company_id" << QJsonValue(1e30);
        QTest::newRow("no company_name") << "app_metadata.company_name" << removed;
        QTest::newRow("no iat") << "iat" << removed;
        QTest::newRow("iat a text") << "iat" << QJsonValue("1718452800");
        QTest::newRow("no exp") << "exp" << removed;
        QTest::newRow("exp a Boolean") << "exp" << QJsonValue(true);
        QTest::newRow("no sub") << "sub" << removed;
    }
    void missingOrMistypedRequiredClaimRaises()
    {
        QFETCH(QString, claim);
        QFETCH(QJsonValue, value);
        QJsonObject claims = FullClaims();
        // A name with a dot points into a nested object: "app_metadata.company_id" is the claim
        // company_id inside app_metadata.
        const QStringList path = claim.split('.');
        if (path.size() == 1) {
            if (value.isUndefined())
                claims.remove(claim);
            else
                claims[claim] = value;
        } else {
            // The nested object is a copy, so it is changed and then stored back; without the last
            // step the token would carry the old claims.
            QJsonObject app = claims[path[0]].toObject();
            if (value.isUndefined())
                app.remove(path[1]);
            else
                app[path[1]] = value;
            claims[path[0]] = app;
        }
        // The altered claims are signed with the right key, so the token verifies and the
        // exception comes from the claims themselves.
        const QByteArray token = Sign(claims, kSessionKey, "HS256");
        QVERIFY_THROWS_EXCEPTION(EJWTError, TJWTSession(token, kNow));
    }

    void verifiedClaimsThatAreNotAnObjectRaise_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::newRow("not JSON") << "not json";
        QTest::newRow("an array") << "[1,2]";
        QTest::newRow("empty") << "";
    }
    void verifiedClaimsThatAreNotAnObjectRaise()
    {
        QFETCH(QString, payload);
        // The raw mode is needed because the library signs only JSON objects. The signature is
        // genuine, so these payloads get past verification and fail when they are read.
        const QByteArray token = SignWithHeader({{"alg", "HS256"}}, payload, kSessionKey, "sha256");
        QVERIFY_THROWS_EXCEPTION(EJWTError, TJWTSession(token, kNow));
    }

    void claimsReadAsText_data()
    {
        QTest::addColumn<QJsonValue>("companyName");
        QTest::addColumn<QJsonValue>("sub");
        QTest::addColumn<QString>("expectedCompanyName");
        QTest::addColumn<QString>("expectedSub");
        QTest::newRow("texts") << QJsonValue("Vesk") << QJsonValue("auth0|1") << "Vesk" << "auth0|1";
        // Numbers are turned into their plain decimal text, with no exponent and no loss beyond 32
        // bits.
        QTest::newRow("numbers") << QJsonValue(1234) << QJsonValue(qint64(987654321012)) << "1234" << "987654321012";
        // A claim that is present but null reads as the text "null", while a missing sub raises an
        // exception.
        QTest::newRow("Boolean and null") << QJsonValue(true) << QJsonValue(QJsonValue::Null) << "true" << "null";
        QTest::newRow("empty texts") << QJsonValue("") << QJsonValue("") << "" << "";
    }
    void claimsReadAsText()
    {
        QFETCH(QJsonValue, companyName);
        QFETCH(QJsonValue, sub);
        QFETCH(QString, expectedCompanyName);
        QFETCH(QString, expectedSub);
        QJsonObject claims = Claims({{"company_id", 1}, {"company_name", companyName}});
        claims["sub"] = sub;
        const TJWTSession session(Sign(claims, kSessionKey, "HS256"), kNow);
        QCOMPARE(session.Company_Name(), expectedCompanyName);
        QCOMPARE(session.Auth0_User_ID(), expectedSub);
    }

    void companyIdKeepsItsLow32Bits_data()
    {
        QTest::addColumn<qint64>("companyId");
        QTest::addColumn<quint32>("expected");
        QTest::newRow("small") << qint64(7) << 7u;
        // The identifier is taken modulo 2^32, so 4294967301 becomes 5. In these rows "+" binds
        // tighter than "<<", so the inner shift needs its parentheses and the sum does not.
        QTest::newRow("2^32 + 5") << (qint64(1) << 32) + 5 << 5u;
        QTest::newRow("2^32 - 1") << (qint64(1) << 32) - 1 << 0xFFFFFFFFu;
        // A double has 53 bits of precision and would round this to 2^60, giving 0 in place of 3.
        // The identifier therefore has to be read as an integer.
        QTest::newRow("beyond doubles' precision") << (qint64(1) << 60) + 3 << 3u;
        QTest::newRow("largest 64-bit") << std::numeric_limits<qint64>::max() << 0xFFFFFFFFu;
    }
    void companyIdKeepsItsLow32Bits()
    {
        QFETCH(qint64, companyId);
        QFETCH(quint32, expected);
        const TJWTSession session(
            Sign(Claims({{"company_id", companyId}, {"company_name", "X"}}), kSessionKey, "HS256"), kNow);
        QCOMPARE(session.Company_Id(), expected);
    }

    void optionalClaimsAbsent()
    {
        const TJWTSession session(Sign(Claims({{"company_id", 3}, {"company_name", "X"}}), kSessionKey, "HS256"), kNow);
        QVERIFY(session.Is_Verified());
        QCOMPARE(session.ClientName(), QString());
        QCOMPARE(session.PictureStream(), QByteArray());
        QCOMPARE(session.Is_Admin(), false);
        QCOMPARE(session.Is_Owner(), false);
        // With no right granted the user is a basic one; this reader is derived from the absence
        // of the others, so it is true where they are false.
        QCOMPARE(session.Is_BasicUser(), true);
    }

    // Missing and mistyped rights grant nothing; the three derived readers
    // follow the stored rights.
    void rights_data()
    {
        QTest::addColumn<QJsonValue>("isAdmin");
        QTest::addColumn<QJsonValue>("isOwner");
        QTest::addColumn<QJsonValue>("canWrite");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("owner");
        QTest::addColumn<bool>("write");
        QTest::addColumn<bool>("technician");
        QTest::addColumn<bool>("basic");
        // Undefined stands for a claim left out of the token; rights() skips the insertion for it.
        const QJsonValue none(QJsonValue::Undefined);
        const QJsonValue yes(true);
        const QJsonValue no(false);
        //                                    is_admin  is_owner  can_write  admin  owner  write  tech   basic
        QTest::newRow("none given")        << none << none << none << false << false << false << false << true;
        QTest::newRow("all false")         << no   << no   << no   << false << false << false << false << true;
        // A technician can write and is neither admin nor owner, so this is the only row of the
        // table with that column true.
        QTest::newRow("writer")            << none << none << yes  << false << false << true  << true  << false;
        QTest::newRow("admin")             << yes  << none << none << true  << false << true  << false << false;
        // An admin may write even where can_write says false.
        QTest::newRow("admin not writing") << yes  << no   << no   << true  << false << true  << false << false;
        // Ownership by itself gives no right to write, which sets it apart from is_admin, but it
        // does end the basic status.
        QTest::newRow("owner")             << no   << yes  << no   << false << true  << false << false << false;
        QTest::newRow("owner writing")     << no   << yes  << yes  << false << true  << true  << false << false;
        QTest::newRow("admin and owner")   << yes  << yes  << yes  << true  << true  << true  << false << false;
        // Rights are not converted as the company name is: the text "true" and the number 1 grant
        // nothing, since only a JSON Boolean counts.
        QTest::newRow("texts are not Booleans")
            << QJsonValue("true") << QJsonValue("true") << QJsonValue("true")
            << false << false << false << false << true;
        QTest::newRow("numbers are not Booleans")
            << QJsonValue(1) << QJsonValue(1) << QJsonValue(1) << false << false << false << false << true;
    }
    void rights()
    {
        QFETCH(QJsonValue, isAdmin);
        QFETCH(QJsonValue, isOwner);
        QFETCH(QJsonValue, canWrite);
        QJsonObject app{{"company_id", 9}, {"company_name", "X"}};
        if (!isAdmin.isUndefined())
            app["is_admin"] = isAdmin;
        if (!isOwner.isUndefined())
            app["is_owner"] = isOwner;
        if (!canWrite.isUndefined())
            app["can_write"] = canWrite;
        const TJWTSession session(Sign(Claims(app), kSessionKey, "HS256"), kNow);
        QVERIFY(session.Is_Verified());
        // QTEST compares with the data column of the given name, so the expected values need no
        // QFETCH.
        QTEST(session.Is_Admin(), "admin");
        QTEST(session.Is_Owner(), "owner");
        QTEST(session.Can_Write(), "write");
        QTEST(session.Is_Technician(), "technician");
        QTEST(session.Is_BasicUser(), "basic");
    }

    // Expiry is decided in UTC against the injected present, whatever the
    // local time zone.
    void expiry_data()
    {
        QTest::addColumn<qint64>("expFromNow");
        QTest::addColumn<qint64>("nowMsecs");
        QTest::addColumn<bool>("expired");
        // The limit itself still belongs to the valid time: a token is expired only when now is
        // later than exp.
        QTest::newRow("exp equal to now") << qint64(0) << qint64(0) << false;
        QTest::newRow("one second after exp") << qint64(-1) << qint64(0) << true;
        // exp counts whole seconds, but the present keeps its milliseconds; cutting them off would
        // make this row look like the one where both are equal.
        QTest::newRow("a millisecond after exp") << qint64(0) << qint64(1) << true;
        QTest::newRow("an hour before exp") << qint64(3600) << qint64(0) << false;
        // Three hours is also the offset of the -03 zone used in expiry(). Mixing up local time
        // and UTC there could move this token right onto its limit and make it look valid.
        QTest::newRow("three hours after exp") << qint64(-3 * 3600) << qint64(0) << true;
        // Subtracting kNow from itself leaves exp at 0, the start of the epoch, which is a real
        // date and not a sign for "no expiry".
        QTest::newRow("exp in 1970") << -kNow.toSecsSinceEpoch() << qint64(0) << true;
    }
    void expiry()
    {
        QFETCH(qint64, expFromNow);
        QFETCH(qint64, nowMsecs);
        QFETCH(bool, expired);
        QJsonObject claims = FullClaims();
        claims["exp"] = kNow.toSecsSinceEpoch() + expFromNow;
        const QByteArray token = Sign(claims, kSessionKey, "HS256");
        // In this notation the number after the name counts westward, so "<-03>3" is three hours
        // behind UTC and "<+09>-9" nine hours ahead.
        for (const char *tz : {"UTC0", "<-03>3", "<+09>-9"}) {
            qputenv("TZ", tz);
            // Makes the C library read TZ again; the new value might otherwise go unnoticed.
            tzset();
            const TJWTSession session(token, kNow.addMSecs(nowMsecs));
            QCOMPARE(session.Has_Expired(), expired);
        }
        qunsetenv("TZ");
        tzset();
    }

    // --- The picture ---------------------------------------------------------

    void pictureIsDownloadedOnce()
    {
        // Sixteen bytes and 300 more, with zeros among the first ones: handling the download as
        // zero-terminated text would cut it short.
        const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452") + QByteArray(300, '\x7f');
        server->route("GET", "/avatars/jd.png", FakeResponse::text(200, png).withHeader("Content-Type", "image/png"));
        const TJWTSession session(Sign(ClaimsWithPicture("/avatars/jd.png"), kSessionKey, "HS256"), kNow);
        QCOMPARE(session.PictureStream(), png);
        QCOMPARE(session.PictureStream(), png);
        // Both reads gave the same bytes from a single request, so the session keeps the picture
        // instead of fetching it at each call.
        QCOMPARE(server->requestCount(), 1);
    }

    void failedPictureDownloadLeavesAnEmptyPicture()
    {
        // The 404 brings a body as well, and that text must not be taken for the picture.
        server->route("GET", "/avatars/gone.png", FakeResponse::text(404, "not found"));
        const TJWTSession session(Sign(ClaimsWithPicture("/avatars/gone.png"), kSessionKey, "HS256"), kNow);
        QVERIFY(session.Is_Verified());
        // The request has been made before PictureStream() is first called, so the download
        // happens while the session is built. A failure there raises nothing and leaves the other
        // claims usable.
        QCOMPARE(server->requestCount(), 1);
        QCOMPARE(session.PictureStream(), QByteArray());
    }

    void emptyPictureClaimFetchesNothing()
    {
        QJsonObject claims = FullClaims();
        claims["picture"] = "";
        const TJWTSession session(Sign(claims, kSessionKey, "HS256"), kNow);
        QVERIFY(session.Is_Verified());
        QCOMPARE(session.PictureStream(), QByteArray());
    }

    // Tokens that are not trusted, or that fail, fetch no picture.
    void untrustedOrFailingTokenFetchesNoPicture()
    {
        // Every path would be answered with 200, so an unwanted download would succeed and be
        // counted.
        server->route("GET", "/**", FakeResponse::text(200, "img"));
        const QByteArray forged = Sign(ClaimsWithPicture("/p.png"), kOtherKey, "HS256");
        ExpectEmpty(TJWTSession(forged, kNow), forged);
        QJsonObject withoutSub = ClaimsWithPicture("/p.png");
        withoutSub.remove("sub");
        // This signature is good and only sub is missing. With the count still at 0 afterwards,
        // the required claims must be checked before the picture is fetched.
        QVERIFY_THROWS_EXCEPTION(EJWTError, TJWTSession(Sign(withoutSub, kSessionKey, "HS256"), kNow));
        QCOMPARE(server->requestCount(), 0);
    }

    void expiredTokenStillCarriesItsClaims()
    {
        QJsonObject claims = FullClaims();
        claims["exp"] = kNow.toSecsSinceEpoch() - 86400;
        const TJWTSession session(Sign(claims, kSessionKey, "HS256"), kNow);
        // An expired token, one day old here, is still verified and gives its claims, unlike a
        // forged one. Refusing it is up to the caller, who has to ask Has_Expired().
        QVERIFY(session.Has_Expired());
        QCOMPARE(session.Company_Id(), 42u);
    }
};

QTEST_GUILESS_MAIN(tst_JWTSession)
#include "tst_JWTSession.moc"
