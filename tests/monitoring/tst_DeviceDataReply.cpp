// The device-data reply's two readings: the streaming one, where it takes a
// body, gives what the document gives (words, flag, version block, and the
// same EConvertError), on generated bodies of every shape.
#include "Frame.Genset.Info.Reply.h"
#include "Frame.Genset.Info.Rules.h"
#include "uExceptions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QStringList>
#include <QTest>

#include <functional>

namespace {

// Everything the card takes from a reading, in the order it asks.
QString Outcomes(const TDeviceDataReply &Reply)
{
    // Two readings count as equal when their descriptions match, so a test compares one text such
    // as [2,0]|false|absent, which holds the words, the flag and the version block in that order.
    return Reply.Description();
}

// The reading runs inside the try, so an EConvertError becomes text and a refusal is compared like
// a result, its message included. An exception of another type passes through and fails the test.
QString Outcomes(const std::function<TDeviceDataReply()> &Read)
{
    try {
        return Outcomes(Read());
    } catch (const EConvertError &error) {
        return QStringLiteral("no object: ") + QString::fromUtf8(error.what());
    }
}

// A body as a C string literal, so that a failure can be replayed.
QByteArray Printable(const QByteArray &Body)
{
    // Stops after 600 bytes, since a huge reply or a deep one would flood the test log. The size
    // added at the end tells that the text is not the whole body.
    QByteArray text;
    for (const char c : Body.left(600)) {
        // A plain char may be signed, which would make a byte such as 0xEF negative. As quint8 it
        // compares as 239 and prints as two hex digits.
        const auto byte = quint8(c);
        // A C hex escape swallows every hex digit after it, so the literal is closed and reopened
        // behind one. Byte 0x01 followed by '2' prints as \x01""2 and not as \x012.
        if (byte == '"' || byte == '\\')
            text += '\\' + QByteArray(1, c);
        else if (byte >= 0x20 && byte < 0x7F)
            text += c;
        else
            text += "\\x" + QByteArray::number(byte, 16).rightJustified(2, '0') + "\"\"";
    }
    return '"' + text + '"' + (Body.size() > 600 ? QByteArray(" ... (") + QByteArray::number(Body.size()) + " bytes)" : "");
}

// Generated bodies: replies of every shape, then damaged at random.
class TReplyMaker
{
public:
    // The seed fixes the run of draws, and each body continues from the state the one before left.
    // To get body 37 of a seed again, the 37 bodies before it (0 to 36) have to be made first.
    explicit TReplyMaker(quint32 Seed) : FRandom(Seed) {}

    // FNoisy is drawn before anything else because Space, Number, Scalar, WordArray and FlagValue
    // read it while they build the body. Of 20 bodies, on average, one is a lone value, one is
    // deeply nested, one is huge and the rest are ordinary replies.
    QByteArray Body()
    {
        // Half the bodies hold only what a server sends (integers, plain
        // texts, JSON's spacing), the other half anything.
        FNoisy = Pick(2) == 0;
        QByteArray body;
        switch (Pick(20)) {
        case 0: body = Space() + Value(3) + Space(); break;                 // any value at the top
        // Deep puts its levels inside an object, so 1020 to 1027 levels make 1021 to 1028 nested
        // containers in all.
        case 1: body = Deep(Pick(3) == 0 ? 5000 : 1020 + Pick(8)); break; // nesting around the document's limit
        case 2: body = Reply(true); break;                                 // a huge reply
        default: body = Reply(false); break;
        }
        // Damage stays with the noisy half. The plain half must remain readable by the streaming
        // reader often enough for the share checked at the end of readingsAgreeOnGeneratedBodies.
        if (FNoisy && Pick(3) == 0)
            body = Damaged(body);
        return body;
    }

private:
    // Gives 0 to Count - 1. Count must be above 0, which callers with a size that can shrink to
    // nothing check first.
    int Pick(int Count) { return int(FRandom.bounded(Count)); }
    // The list is built in full before one item is drawn, so an item that itself draws a number
    // moves the generator on even when it is not picked. T is named by the caller, which turns
    // literals into QByteArray.
    template <typename T>
    T PickOf(std::initializer_list<T> Items) { return *(Items.begin() + Pick(int(Items.size()))); }

    QByteArray Space()
    {
        if (Pick(3) != 0)
            return {};
        // JSON's four, and now and then one that is not JSON's.
        if (FNoisy && Pick(20) == 0)
            return PickOf<QByteArray>({"\f", "\v", "\xC2\xA0"});
        return PickOf<QByteArray>({" ", "\n", "\t", "\r\n", "  \n "});
    }

    QByteArray Number()
    {
        // These are valid JSON integers that fit in 64 signed bits, with values on both sides of
        // the 16-bit limits: 65535 and 65536, -32768 and -32769.
        if (!FNoisy)
            return PickOf<QByteArray>({"0", "-0", "65535", "65536", "-32768", "-32769", "9223372036854775807",
                                       "-9223372036854775808", QByteArray::number(int(FRandom.bounded(-70000, 70000)))});
        switch (Pick(6)) {
        case 0:
        // The upper bound is excluded, so this gives -32768 to 65535.
        case 1: return QByteArray::number(int(FRandom.bounded(-32768, 65536)));
        case 2: return QByteArray::number(int(FRandom.bounded(-200000, 200000)));
        default:
            // Mixes three kinds of trouble: integers just past 64 bits, numbers that change when
            // they become a double (65535.99999999999999999 becomes 65536, 1e-400 becomes 0, 1e400
            // overflows), and spellings JSON does not allow, such as 01, +1, .5 and NaN.
            return PickOf<QByteArray>({
                "0", "-0", "65535", "65536", "-32768", "-32769", "32767", "01", "-01", "00", "+1", "-",
                "9223372036854775807", "9223372036854775808", "-9223372036854775808", "-9223372036854775809",
                "18446744073709551615", "18446744073709551616", "123456789012345678901234567890",
                "2.7", "-0.5", "65535.9", "65535.99999999999999999", "-32768.9", "-32768.99999999999999999",
                "1.0", "0.0", "-0.0", "1.", ".5", "-.5", "1.5e3", "1e2", "1E+2", "1e-2", "6e4", "6.6e4", "1e",
                "5e-324", "4.9e-324", "2.4e-324", "1e-320", "1e-400", "0.0000000000000000000000000000000001",
                "1e400", "-1e400", "1.7976931348623157e308", "1.8e308", "-1e19", "1e19",
                "NaN", "Infinity", "-Infinity", "nan", "0x10", "1_000",
            });
        }
    }

    QByteArray String()
    {
        // Raw literals keep their backslashes for the JSON reader to decode, the others hold the
        // bytes themselves. Among those are malformed UTF-8: an overlong form (C0 80), an encoded
        // surrogate (ED A0 80), a code point past U+10FFFF (F4 90 80 80) and sequences cut short
        // (C3, E2 82).
        return PickOf<QByteArray>({
            R"("True")", R"("False")", R"("true")", R"("FALSE")", R"("1")", R"("0")", R"("00")", R"("-1")",
            R"(" 1")", R"("2.5")", R"("talvez")", R"("")", R"("\u0054rue")", R"("Tru\u00e9")", R"("\u00c9")",
            R"("\ud800")", R"("\udc00")", R"("\ud83d\ude00")", R"("\ud800\u0041")", R"("Fal\u0000se")",
            R"("a\"b\\c\/d\b\f\n\r\t")", R"("\x41")", R"("\u12")", R"("\U0041")",
            "\"\xC3\xA9\"", "\"\xE2\x82\xAC\"", "\"\xF0\x9F\x98\x80\"", "\"\xEF\xBF\xBF\"", "\"\xEF\xBB\xBF\"",
            "\"\xFF\"", "\"\xC0\x80\"", "\"\xE0\x80\x80\"", "\"\xED\xA0\x80\"", "\"\xF4\x90\x80\x80\"",
            "\"\xC3\"", "\"\xE2\x82\"", "\"\x01\"", "\"\x1F\"", "\"\x7F\"", "\"tab\there\"", "\"new\nline\"",
            "\"unterminated",
        });
    }

    QByteArray Scalar()
    {
        if (!FNoisy)
            return PickOf<QByteArray>({Number(), R"("x")", R"("\u00e9\n")", "true", "null"});
        switch (Pick(4)) {
        case 0: return Number();
        case 1: return String();
        case 2: return PickOf<QByteArray>({"true", "false", "null"});
        // None of these is JSON. The empty one leaves a gap, as in "Other":, or [1,,2].
        default: return PickOf<QByteArray>({"True", "tru", "nul", "undefined", "'x'", ""});
        }
    }

    // Depth falls by one with each container and a scalar is forced at 0, so the recursion ends:
    // Value(3) nests at most three containers.
    QByteArray Value(int Depth)
    {
        if (Depth <= 0 || Pick(3) != 0)
            return Scalar();
        QList<QByteArray> items;
        const bool object = Pick(2) == 0;
        // A count of 0 gives an empty {} or [].
        const int count = Pick(4);
        for (int i = 0; i < count; ++i)
            items << (object ? Key() + Space() + ':' + Space() : QByteArray()) + Value(Depth - 1);
        const QByteArray separator = ',' + Space();
        return (object ? "{" : "[") + Space() + items.join(separator) + Space() + (object ? "}" : "]");
    }

    QByteArray Key()
    {
        if (Pick(3) == 0)
            return PickOf<QByteArray>({
                R"("Device\u005fData")", R"("device_data")", R"("Device_Data ")", R"("Device_Data\u0000")",
                R"("Is_Genset_Single_Phase\u0000")", R"("Controller_Versio")", R"("")", R"("Other")",
                "\"Device_Dat\xC3\xA1\"", R"("\ud800")",
            });
        return PickOf<QByteArray>({R"("Device_Data")", R"("Is_Genset_Single_Phase")", R"("Controller_Version")",
                                   R"("Other")", R"("ID_Modem")"});
    }

    // Mostly words, now and then something else.
    QByteArray WordArray(int Length)
    {
        QList<QByteArray> items;
        // In an array of 60 words at least one Value(2) turns up in about 14 per cent of plain
        // bodies (1 in 400 per word) and about 78 per cent of noisy ones (1 in 40).
        for (int i = 0; i < Length; ++i)
            items << (Pick(FNoisy ? 40 : 400) == 0 ? Value(2) : Pick(12) == 0 ? Number() : QByteArray::number(Pick(65536)));
        return '[' + Space() + items.join(',' + Space()) + Space() + ']';
    }

    QByteArray ArrayValue(bool Huge)
    {
        if (Pick(12) == 0)
            return Value(2); // of another type
        // 17 and 60 are the lengths theServersReplyIsStreamed uses for the version block and the
        // data; the others lie below, between and above them.
        const int length = Huge ? 3000 + Pick(3000) : PickOf<int>({0, 1, 17, 24, 25, 28, 30, 60, 61, Pick(90)});
        return WordArray(length);
    }

    QByteArray FlagValue()
    {
        // The flag comes as text, boolean, number, null or container, so the readings must agree
        // on how each type is taken, not just on True and False.
        if (!FNoisy)
            return PickOf<QByteArray>({R"("True")", R"("False")", R"("false")", R"("1")", R"("0")", R"("talvez")",
                                       R"("")", R"("\u0054rue")", "true", "false", "0", "-0", "7", "null", "[]", "{}"});
        if (Pick(6) == 0)
            return Value(2);
        return PickOf<QByteArray>({R"("True")", R"("False")", R"("true")", R"("false")", "true", "false", "0",
                                   "1", "-0", "2", "0.0", "2.5", "1e-400", "null", "[]", "{}", R"("1")",
                                   R"("0")", R"("talvez")"});
    }

    QByteArray Reply(bool Huge)
    {
        QList<QByteArray> pairs;
        const auto pair = [&](const QByteArray &Name, const QByteArray &Value_) {
            pairs << Name + Space() + ':' + Space() + Value_;
        };
        // Leaving a pair out now and then produces the absent outcomes.
        if (Pick(8) != 0)
            pair(R"("Device_Data")", ArrayValue(Huge));
        if (Pick(6) != 0)
            pair(R"("Is_Genset_Single_Phase")", FlagValue());
        if (Pick(6) != 0)
            pair(R"("Controller_Version")", ArrayValue(false));
        // A quarter of the replies get one to three further pairs. Key may repeat a name the reply
        // already has, so the readings must also agree on which duplicate counts.
        for (int extra = Pick(4) == 0 ? 1 + Pick(3) : 0; extra > 0; --extra) {
            if (Huge && Pick(2) == 0)
                pair(R"("Other")", '"' + QByteArray(100000 + Pick(1000), 'x') + '"');
            else if (Pick(2) == 0)
                pair(Key(), Pick(2) == 0 ? ArrayValue(false) : FlagValue()); // one of ours again, or else
            else
                pair(Key(), Value(3));
        }
        // Shuffles from the end, swapping each pair with one at or before it, which gives every
        // order the same chance. A duplicate can thus stand before or after its namesake.
        for (int i = pairs.size() - 1; i > 0; --i)
            pairs.swapItemsAt(i, Pick(i + 1));
        QByteArray body = '{' + Space() + pairs.join(',' + Space()) + Space() + '}';
        if (Pick(10) == 0)
            body.prepend("\xEF\xBB\xBF"); // a byte-order mark
        // The space goes outside the byte-order mark, so the mark is not bound to be the first
        // byte.
        return Space() + body + Space();
    }

    // N nested arrays or objects, in a pair the reply reads or not.
    QByteArray Deep(int Levels)
    {
        const bool arrays = Pick(2) == 0;
        QByteArray inner = Pick(2) == 0 ? "1" : "";
        // Builds from the inside out. An empty core becomes [] in an array, but an object needs a
        // value and gets 0: two levels give [[]] or {"a":{"a":0}}.
        for (int i = 0; i < Levels; ++i)
            inner = arrays ? '[' + inner + ']' : R"({"a":)" + (inner.isEmpty() ? QByteArray("0") : inner) + '}';
        // The nested value stands between two known pairs, so a reader that loses its place in it
        // gives a wrong Device_Data. Key may also name one of those pairs again.
        return R"({"Is_Genset_Single_Phase":"True",)" + Key() + ':' + inner + R"(,"Device_Data":[12,1]})";
    }

    QByteArray Damaged(QByteArray Body)
    {
        // QByteArrayLiteral takes its size from the literal, so the NUL at the end is one of the
        // bytes to pick.
        static const QByteArray structural = QByteArrayLiteral("{}[],:\"\\0123456789-.eE tfn\0");
        for (int n = 1 + Pick(3); n > 0; --n) {
            // An earlier round can have emptied the body, and Pick(0) has no range to draw from;
            // at is then 0, where inserting still works.
            const int at = Body.isEmpty() ? 0 : Pick(int(Body.size()));
            const char byte = Pick(2) == 0 ? structural.at(Pick(int(structural.size()))) : char(Pick(256));
            switch (Pick(6)) {
            case 0: Body.truncate(at); break;
            case 1: Body.remove(at, 1); break;
            case 2: Body.insert(at, byte); break;
            case 3:
                if (!Body.isEmpty())
                    Body[at] = byte;
                break;
            // The lengths are given because a QByteArray made from a bare C string ends at the
            // first NUL.
            case 4: Body += PickOf<QByteArray>({"x", "}", ",", " {}", QByteArray(1, '\0'), QByteArray("\0garbage", 8)}); break;
            default: Body.insert(at, QByteArray("\0", 1)); break;
            }
        }
        return Body;
    }

    QRandomGenerator FRandom;
    bool FNoisy = false;
};

} // namespace

// Holds the streaming reader against the document reader. ReadStreaming returns an empty optional
// for a body it leaves alone, and Read must give the document's outcome whether or not the body
// was streamed. Fixed bodies pin single cases, generated ones search for disagreement.
class tst_DeviceDataReply : public QObject
{
    Q_OBJECT

private slots:
    // The reply as the server sends it is read by the streaming reader.
    void theServersReplyIsStreamed()
    {
        QJsonArray data, version;
        // The multiplier spreads the words over 0 to 65535: word 1 is 7919 and word 9 is 71271 -
        // 65536 = 5735.
        for (int i = 0; i < 60; ++i)
            data.append(i == 0 ? 12 : (i * 7919) % 65536);
        for (int i = 0; i < 17; ++i)
            version.append(0x3023 + i);
        const QJsonObject object {{"Device_Data", data}, {"Is_Genset_Single_Phase", "True"},
                                  {"Controller_Version", version}};
        for (const auto format : {QJsonDocument::Compact, QJsonDocument::Indented}) {
            const QByteArray body = QJsonDocument(object).toJson(format);
            const std::optional<TDeviceDataReply> streamed = TDeviceDataReply::ReadStreaming(body);
            QVERIFY(streamed);
            QCOMPARE(Outcomes(*streamed), Outcomes([&] { return TDeviceDataReply::ReadByDocument(body); }));
            // Checked on the reply itself, because comparing descriptions alone would pass if both
            // readers made the same mistake.
            QCOMPARE(streamed->DeviceData()->size(), 60);
            QCOMPARE(streamed->DeviceData()->at(1), quint16(7919));
            QVERIFY(streamed->SinglePhase());
            QCOMPARE(streamed->ControllerVersion()->size(), 17);
        }
    }

    // Bodies the streaming reader leaves to the document, and what the
    // document makes of them.
    void bodiesLeftToTheDocument_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");
        // The expected words show fractions cut towards zero: 2.7 gives 2 and -0.5 gives 0.
        QTest::newRow("a fraction") << QByteArray(R"({"Device_Data":[2.7,-0.5]})") << "[2,0]|false|absent";
        QTest::newRow("an exponent") << QByteArray(R"({"Device_Data":[1e2]})") << "[100]|false|absent";
        // The number sits in a pair the reply does not use, yet the document refuses the whole
        // body.
        QTest::newRow("a number rounding to zero")
            << QByteArray(R"({"Device_Data":[1],"x":1e-400})") << "no object: The device data reply is not a JSON object";
        QTest::newRow("beyond 64 bits")
            << QByteArray(R"({"Device_Data":[1],"x":18446744073709551616})") << "[1]|false|absent";
        QTest::newRow("a lone surrogate")
            << QByteArray(R"({"Is_Genset_Single_Phase":"\udc00"})") << "absent|error: '";
        QTest::newRow("a byte-order mark") << QByteArray("\xEF\xBB\xBF{\"Device_Data\":[3]}") << "[3]|false|absent";
        // The object takes 19 bytes, the NUL and the x make 21. Without the length the body would
        // end before the NUL and be an ordinary one.
        QTest::newRow("a NUL after the object")
            << QByteArray("{\"Device_Data\":[3]}\0x", 21) << "no object: The device data reply is not a JSON object";
        // The outer object is the first level and the 32 arrays are the rest.
        QTest::newRow("33 levels") << QByteArray(R"({"x":)" + QByteArray(32, '[') + QByteArray(32, ']') + R"(,"Device_Data":[4]})")
                                   << "[4]|false|absent";
    }
    void bodiesLeftToTheDocument()
    {
        QFETCH(QByteArray, body);
        // If the streaming reader learns to take one of these bodies, this fails and the row
        // belongs in bodiesReadAlike.
        QVERIFY(!TDeviceDataReply::ReadStreaming(body));
        const QString read = Outcomes([&] { return TDeviceDataReply::Read(body); });
        QCOMPARE(read, Outcomes([&] { return TDeviceDataReply::ReadByDocument(body); }));
        QFETCH(QString, outcome);
        QCOMPARE(read.left(outcome.size()), outcome); // the start of it, where it holds a lone surrogate
    }

    // Bodies both readers take, and what they make of them.
    void bodiesReadAlike_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");
        // Cut to 16 bits, 219425 would pass as the word 22817. The error belongs to Device_Data
        // alone: the flag and the empty version block beside it are still read.
        QTest::newRow("a word beyond 16 bits after an empty version block")
            << QByteArray(R"({"Controller_Version":[],"Device_Data":[10,0,219425,0],"Is_Genset_Single_Phase":"False"})")
            << "error: 'Device_Data' holds a number outside a word's range|false|[]";
    }
    void bodiesReadAlike()
    {
        QFETCH(QByteArray, body);
        const std::optional<TDeviceDataReply> streamed = TDeviceDataReply::ReadStreaming(body);
        QVERIFY(streamed);
        const QString byDocument = Outcomes([&] { return TDeviceDataReply::ReadByDocument(body); });
        QCOMPARE(Outcomes(*streamed), byDocument);
        QFETCH(QString, outcome);
        QCOMPARE(byDocument, outcome);
    }

    void readingsAgreeOnGeneratedBodies_data()
    {
        QTest::addColumn<quint32>("seed");
        // The seeds are fixed so that a failure comes back on the next run.
        for (quint32 seed : {1u, 38u, 4242u, 65535u, 2026121804u})
            QTest::addRow("seed %u", seed) << seed;
    }
    void readingsAgreeOnGeneratedBodies()
    {
        QFETCH(quint32, seed);
        TReplyMaker maker(seed);
        int streamed = 0;
        constexpr int kBodies = 4000;
        for (int i = 0; i < kBodies; ++i) {
            const QByteArray body = maker.Body();
            const QString byDocument = Outcomes([&] { return TDeviceDataReply::ReadByDocument(body); });
            const std::optional<TDeviceDataReply> quick = TDeviceDataReply::ReadStreaming(body);
            const QString read = Outcomes([&] { return TDeviceDataReply::Read(body); });
            if (quick) {
                ++streamed;
                const QString byStream = Outcomes(*quick);
                // The three texts go through one arg call. A damaged body may hold a percent sign
                // and a digit, which a later arg call in a chain would take for its own place
                // marker.
                QVERIFY2(byStream == byDocument,
                         qPrintable(QStringLiteral("seed %1, body %2: %3\n  streamed: %4\n  document: %5")
                                        .arg(seed).arg(i).arg(QString::fromLatin1(Printable(body)), byStream, byDocument)));
            }
            // Runs for bodies the streaming reader left alone too, so it covers Read's way to the
            // document as well as its quick way.
            QVERIFY2(read == byDocument,
                     qPrintable(QStringLiteral("seed %1, body %2: %3\n  read: %4\n  document: %5")
                                    .arg(seed).arg(i).arg(QString::fromLatin1(Printable(body)), read, byDocument)));
        }
        // The comparison means something only if the streaming reader takes
        // a fair share of the bodies.
        QVERIFY2(streamed > kBodies / 5, qPrintable(QStringLiteral("only %1 of %2 streamed").arg(streamed).arg(kBodies)));
    }
};

// No window is needed, so the guiless main is enough. The moc file is included because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_DeviceDataReply)
#include "tst_DeviceDataReply.moc"
