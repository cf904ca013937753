/*
 * Checks how TGensetInfo reads a colon-separated entry by field position: 0 identifier, 1 name, 2
 * state, 3 link kind, 5 serial number, and 6 to 8 the controller, view and panel flags. One table
 * covers entries that convert and another covers those whose getter must throw EConvertError.
 * Conversion belongs to the getter and not to the constructor, so an object can be built from a
 * bad entry and still give its readable fields. The last tests cover missing text fields and
 * copies.
 */
#include "Calvor.Gensets.ListInfo.h"
#include "uExceptions.h"

#include <QTest>

#include <functional>

namespace {

// The getters by name, so that one table can aim at any of them.
std::function<void(const TGensetInfo &)> Getter(const QString &Name)
{
    // The value read is discarded, since callers only want to know whether the getter throws.
    if (Name == "GetID")
        return [](const TGensetInfo &g) { g.GetID(); };
    if (Name == "GetCalvor_Type")
        return [](const TGensetInfo &g) { g.GetCalvor_Type(); };
    if (Name == "GetHas_Controller")
        return [](const TGensetInfo &g) { g.GetHas_Controller(); };
    if (Name == "GetCanThisUserView")
        return [](const TGensetInfo &g) { g.GetCanThisUserView(); };
    if (Name == "GetShow_Controller_Panel")
        return [](const TGensetInfo &g) { g.GetShow_Controller_Panel(); };
    // A misspelt name in the table gives an empty function. Calling it throws
    // std::bad_function_call, not EConvertError, so the row fails instead of passing unnoticed.
    return {};
}

} // namespace

// Reading one entry of the server's genset list by position.
class tst_GensetListInfo : public QObject
{
    Q_OBJECT

private slots:
    void fields_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("linkKind");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<bool>("hasController");
        QTest::addColumn<bool>("canView");
        QTest::addColumn<bool>("showPanel");

        // An empty state reads as off line. Field 4 holds arbitrary text here, and no expected
        // value depends on it.
        QTest::newRow("nine fields, empty state")
            << "12:Gerador Sede::1:qualquer:CV0001:True:False:1"
            << 12 << "Gerador Sede" << false << int(CALVOR_ETHERNET) << "CV0001" << true << false << true;
        // The state is searched for ON-LINE anywhere in the text, so the words around it do not
        // matter.
        QTest::newRow("ON-LINE among other words")
            << "5:Filial:estado ON-LINE agora:0:x:S5:false:TRUE:0"
            << 5 << "Filial" << true << int(CALVOR_GPRS) << "S5" << false << true << false;
        // The search for the state respects case, while the words true and false are accepted in
        // any case. A number other than 0 is true, even -1.
        QTest::newRow("on-line in lower case is off line")
            << "5:Filial:on-line:0:x:S5:fAlSe:tRuE:-1"
            << 5 << "Filial" << false << int(CALVOR_GPRS) << "S5" << false << true << true;
        // 256 reads the same as 0, which is what remains when only the low eight bits are kept
        // (256 = 1 * 256 + 0).
        QTest::newRow("link kind 256 is GPRS")
            << "1:A:ON-LINE:256:x:S:0:0:0" << 1 << "A" << true << int(CALVOR_GPRS) << "S" << false << false << false;
        // A number without a named kind is neither refused nor replaced: 2 comes back as 2.
        QTest::newRow("link kind 2 names no kind")
            << "1:A:ON-LINE:2:x:S:1:1:1" << 1 << "A" << true << 2 << "S" << true << true << true;
        // Empty parts count as fields. Splitting gives 7, "", "", 1, "", SER, 1, 0, 1, so the
        // serial number is still at position 5; dropping empty parts would shift it.
        QTest::newRow("two separators in a row keep later positions")
            << "7:::1::SER:1:0:1" << 7 << "" << false << int(CALVOR_ETHERNET) << "SER" << true << false << true;
        // A sign and leading zeros are allowed in numbers: +1 is 1, 00 is false and 0010 is true.
        QTest::newRow("signed identifier and non-zero numbers as true")
            << "-3:Nome com acentuação:ON-LINE:+1:x:S:7:00:0010" << -3 << "Nome com acentuação" << true
            << int(CALVOR_ETHERNET) << "S" << true << false << true;
        // 2147483647 is the largest signed 32-bit value. OFF-LINE does not contain ON-LINE, so the
        // state is false.
        QTest::newRow("extra fields are ignored")
            << "2147483647:B:OFF-LINE:1:x:S:1:1:1:mais:campos" << 2147483647 << "B" << false
            << int(CALVOR_ETHERNET) << "S" << true << true << true;
    }
    void fields()
    {
        QFETCH(QString, entry);
        const TGensetInfo info(entry);
        // The casts here and for the link kind match the int columns, as QTEST requires the same
        // type on both sides.
        QTEST(int(info.GetID()), "id");
        QTEST(info.GetName(), "name");
        QTEST(info.GetStatus(), "online");
        QTEST(int(info.GetCalvor_Type()), "linkKind");
        QTEST(info.GetSerial_Number(), "serial");
        QTEST(info.GetHas_Controller(), "hasController");
        QTEST(info.GetCanThisUserView(), "canView");
        QTEST(info.GetShow_Controller_Panel(), "showPanel");
    }

    void conversionErrors_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("getter");

        // Positions end at 4, so the three flags at 6 to 8 are absent. An absent flag must throw
        // and not pass for false.
        const QString fiveFields = "12:Nome:ON-LINE:1:x";
        QTest::newRow("five fields: controller") << fiveFields << "GetHas_Controller";
        QTest::newRow("five fields: may view") << fiveFields << "GetCanThisUserView";
        QTest::newRow("five fields: panel") << fiveFields << "GetShow_Controller_Panel";
        QTest::newRow("empty entry: id") << "" << "GetID";
        QTest::newRow("empty entry: link kind") << "" << "GetCalvor_Type";
        QTest::newRow("id not a number") << "abc:N" << "GetID";
        QTest::newRow("id with trailing letters") << "12a:N" << "GetID";
        // Blanks are not trimmed before converting, neither here nor in the flag " True" below.
        QTest::newRow("id with a blank") << " 12:N" << "GetID";
        QTest::newRow("id hexadecimal") << "0x10:N" << "GetID";
        // One above the largest signed 32-bit value must throw, not wrap round to a negative
        // identifier.
        QTest::newRow("id beyond 32 bits") << "2147483648:N" << "GetID";
        QTest::newRow("id sign only") << "-:N" << "GetID";
        QTest::newRow("link kind empty") << "1:N:ON-LINE::x" << "GetCalvor_Type";
        QTest::newRow("link kind decimal fraction") << "1:N:ON-LINE:1.0:x" << "GetCalvor_Type";
        // The two separators after S leave field 6 empty; an empty flag is an error, just like an
        // absent one.
        QTest::newRow("Boolean empty field") << "1:N:ON-LINE:1:x:S::1:1" << "GetHas_Controller";
        QTest::newRow("Boolean yes") << "1:N:ON-LINE:1:x:S:1:yes:1" << "GetCanThisUserView";
        QTest::newRow("Boolean with a blank") << "1:N:ON-LINE:1:x:S:1:1: True" << "GetShow_Controller_Panel";
        // Whole numbers such as 7 count as true, but a fraction is refused.
        QTest::newRow("Boolean fraction") << "1:N:ON-LINE:1:x:S:1:1:1.5" << "GetShow_Controller_Panel";
    }
    void conversionErrors()
    {
        QFETCH(QString, entry);
        QFETCH(QString, getter);
        // Built outside the macro on purpose of the check: an exception from the constructor would
        // not satisfy it, only one from the getter does.
        const TGensetInfo info(entry);
        QVERIFY_THROWS_EXCEPTION(EConvertError, Getter(getter)(info));
    }

    void missingFieldsReadEmptyAndNeverFail()
    {
        // The serial number would be field 5, just past the end. Text fields read as empty when
        // absent, unlike numbers and flags.
        const TGensetInfo five("12:Nome:ON-LINE:1:x");
        QCOMPARE(five.GetID(), 12);
        QCOMPARE(five.GetName(), QString("Nome"));
        QVERIFY(five.GetStatus());
        QCOMPARE(five.GetCalvor_Type(), CALVOR_ETHERNET);
        QCOMPARE(five.GetSerial_Number(), QString());

        // Only name, serial number and state are read here, as the identifier and link kind of an
        // empty entry throw.
        const TGensetInfo empty;
        QCOMPARE(empty.GetName(), QString());
        QCOMPARE(empty.GetSerial_Number(), QString());
        QVERIFY(!empty.GetStatus());
    }

    void copiesReadTheSameFields()
    {
        const TGensetInfo original("9:Cópia:ON-LINE:0:x:S9:1:1:0");
        TGensetInfo copy;
        // Assigns over an object that was built empty, so the values below can only come from the
        // original.
        copy = original;
        QCOMPARE(copy.GetID(), 9);
        QCOMPARE(copy.GetName(), original.GetName());
        QCOMPARE(copy.GetSerial_Number(), QString("S9"));
        // The original holds 0 in field 8. Had that field been lost in the copy, the getter would
        // throw instead of returning false.
        QVERIFY(!copy.GetShow_Controller_Panel());
    }
};

// No application object is created; parsing text needs none.
QTEST_APPLESS_MAIN(tst_GensetListInfo)
#include "tst_GensetListInfo.moc"
