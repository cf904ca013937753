/*
 * Checks the Calvor settings frame and the address frame inside it by loading encoded records and
 * looking at the widgets, found by object name. Two builders encode a TNetConfig as a complete
 * record of 58 bytes or a basic one of 13. setValue spreads a record over the widgets, and Value
 * puts one together from them again. The version kept from the last complete record decides the
 * form Value writes, zero giving the basic one. Each test builds its own frame, so nothing carries
 * over.
 */
#include "Frame.Calvor.Ethernet.Config.h"
#include "Frame.Calvor.Ethernet.IPAddress.h"
#include "uNetConfigRecord.h"
#include "../../desktop/server/uExceptions.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>

using NetConfigRecord::TNetConfig;

namespace {

QByteArray Complete(quint8 version, bool dhcp, bool cloud)
{
    TNetConfig c;
    c.Complete = true;
    c.ConfigVersion = version;
    c.DHCP = dhcp;
    c.UseVeskCloud = cloud;
    c.IPAddress = {192, 168, 0, 10};
    c.SubnetMask = {255, 255, 255, 0};
    c.Gateway = {192, 168, 0, 1};
    c.DNS = {192, 168, 0, 2};
    c.ServerAddress = "127.0.0.1";
    c.ServerPort = 5002;
    return c.Encode();
}

// Complete is left unset, which gives the short form: one DHCP byte and three addresses of four
// bytes, 13 in all. It has no version, DNS or server.
QByteArray Basic(bool dhcp)
{
    TNetConfig c;
    c.DHCP = dhcp;
    c.IPAddress = {10, 0, 0, 9};
    c.SubnetMask = {255, 0, 0, 0};
    c.Gateway = {10, 0, 0, 1};
    return c.Encode();
}

} // namespace

class tst_CalvorConfigFrame : public QObject
{
    Q_OBJECT

private slots:
    void captions()
    {
        TfraCalvorConfig frame;
        QCOMPARE(frame.findChild<QCheckBox *>("chkVeskCloud")->text(), QStringLiteral("Conectar-se ao servidor Vesk"));
        QCOMPARE(frame.findChild<QGroupBox *>("GroupBox2")->title(), QStringLiteral("Servidor remoto"));
        QCOMPARE(frame.findChild<QCheckBox *>("chkDHCP")->text(), QStringLiteral("Habilitar DHCP"));
        QCOMPARE(frame.findChild<QCheckBox *>("chkDHCP")->toolTip(),
                 QStringLiteral("É preciso ter um servidor DHCP onde for instalado. DHCP configura automaticamente "
                                "os endereços do Calvor."));
        QCOMPARE(frame.findChild<QGroupBox *>("GroupBox1")->title(), QStringLiteral("Configuração do Calvor Ethernet"));
        QCOMPARE(frame.findChild<TfraIPAddress *>("fraIPAddressLocal")->findChild<QLabel *>("Label1")->text(), QStringLiteral("Endereço IP:"));
        QCOMPARE(frame.findChild<TfraIPAddress *>("fraSubNetMask")->findChild<QLabel *>("Label1")->text(), QStringLiteral("Máscara de sub-rede:"));
        QCOMPARE(frame.findChild<TfraIPAddress *>("fraGatewayDefault")->findChild<QLabel *>("Label1")->text(), QStringLiteral("Gateway padrão:"));
        QCOMPARE(frame.findChild<TfraIPAddress *>("fraDNS")->findChild<QLabel *>("Label1")->text(), QStringLiteral("Servidor DNS:"));
        QCOMPARE(frame.findChild<TfraIPAddress *>("fraDNS")->findChild<QSpinBox *>("SpinEdit1")->value(), 255);
        QCOMPARE(frame.findChild<TfraIPAddress *>("fraDNS")->findChild<QSpinBox *>("SpinEdit1")->maximum(), 255);
        // The same 36 characters that the record has room for.
        QCOMPARE(frame.findChild<QLineEdit *>("edtServerAddress")->maxLength(), 36);
        // Five digits still let 99999 through, so the upper limit has to be checked when the
        // record is built.
        QCOMPARE(frame.findChild<QLineEdit *>("edtServerPort")->maxLength(), 5);
        // A new frame has version 0 and therefore writes basic records until a complete one with
        // another version is loaded.
        QCOMPARE(int(frame.ConfigVersion()), 0);
    }

    void addressFrameField()
    {
        TfraIPAddress frame;
        frame.setValueArray(QByteArray::fromHex("0a00a8c0"));
        // The first box shows the last byte, c0 = 192, and the fourth box the first byte, 0a = 10.
        QCOMPARE(frame.findChild<QSpinBox *>("SpinEdit1")->value(), 192);
        QCOMPARE(frame.findChild<QSpinBox *>("SpinEdit4")->value(), 10);
        QCOMPARE(frame.ValueArray(), QByteArray::fromHex("0a00a8c0"));
        frame.setValueArray(QByteArray::fromHex("0102")); // wrong length: ignored
        QCOMPARE(frame.findChild<QSpinBox *>("SpinEdit1")->value(), 192);
        // The boxes and the label are children of the frame, so disabling it must reach them as
        // well.
        frame.setEnabled(false);
        QVERIFY(!frame.findChild<QSpinBox *>("SpinEdit3")->isEnabled());
        QVERIFY(!frame.findChild<QLabel *>("Label1")->isEnabled());
    }

    void portTakesDigitsOnly()
    {
        TfraCalvorConfig frame;
        frame.show();
        // Letters and the dash are dropped, leaving 500299; the limit of five characters then cuts
        // the last 9.
        QTest::keyClicks(frame.findChild<QLineEdit *>("edtServerPort"), QStringLiteral("50a0-2x99"));
        QCOMPARE(frame.findChild<QLineEdit *>("edtServerPort")->text(), QStringLiteral("50029"));
    }

    void dhcpRule_data()
    {
        QTest::addColumn<bool>("dhcp");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }
    void dhcpRule()
    {
        QFETCH(bool, dhcp);
        TfraCalvorConfig frame;
        QVERIFY(frame.findChild<TfraIPAddress *>("fraIPAddressLocal")->isEnabled()); // rule applied at creation: DHCP off
        frame.setValue(Complete(1, dhcp, false));
        for (TfraIPAddress *address : {frame.findChild<TfraIPAddress *>("fraIPAddressLocal"), frame.findChild<TfraIPAddress *>("fraSubNetMask"), frame.findChild<TfraIPAddress *>("fraGatewayDefault"),
                                       frame.findChild<TfraIPAddress *>("fraDNS")}) {
            // Addresses can be typed only while DHCP is off, so enabled is the opposite of the
            // loaded flag.
            QCOMPARE(address->isEnabled(), !dhcp);
            QCOMPARE(address->findChild<QSpinBox *>("SpinEdit2")->isEnabled(), !dhcp);
        }
        QVERIFY(frame.findChild<QGroupBox *>("GroupBox1")->isEnabled());
        frame.findChild<QCheckBox *>("chkDHCP")->click();
        // The click has flipped DHCP, so enabled now equals the flag first loaded: loaded on,
        // clicked off, gateway open for input.
        QCOMPARE(frame.findChild<TfraIPAddress *>("fraGatewayDefault")->isEnabled(), dhcp);
    }

    // With the Vesk server chosen, the address and port of another server can't be edited. The box
    // around the rule stays enabled, and clearing the check opens the address again.
    void cloudRule()
    {
        TfraCalvorConfig frame;
        frame.setValue(Complete(1, false, true));
        QVERIFY(frame.findChild<QCheckBox *>("chkVeskCloud")->isChecked());
        QVERIFY(!frame.findChild<QLineEdit *>("edtServerAddress")->isEnabled());
        QVERIFY(!frame.findChild<QLineEdit *>("edtServerPort")->isEnabled());
        QVERIFY(frame.findChild<QGroupBox *>("GroupBox2")->isEnabled());
        frame.findChild<QCheckBox *>("chkVeskCloud")->click();
        QVERIFY(frame.findChild<QLineEdit *>("edtServerAddress")->isEnabled());
    }

    void completeRecordRoundTrip()
    {
        TfraCalvorConfig frame;
        // Version 7 makes Value write the complete form. DHCP and the cloud flag are on, so the
        // disabled fields must be written back too. Hex text makes a difference readable in the
        // test's output.
        const QByteArray record = Complete(7, true, true);
        frame.setValue(record);
        QCOMPARE(int(frame.ConfigVersion()), 7);
        QCOMPARE(frame.findChild<QLineEdit *>("edtServerAddress")->text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(frame.findChild<QLineEdit *>("edtServerPort")->text(), QStringLiteral("5002"));
        QCOMPARE(frame.Value().toHex(' '), record.toHex(' '));
    }

    void completeRecordOfVersionZeroWritesBackBasic()
    {
        TfraCalvorConfig frame;
        frame.setValue(Complete(0, true, false));
        const QByteArray value = frame.Value();
        QCOMPARE(value.size(), 13);
        QCOMPARE(value.toHex(' '), QByteArray::fromHex("01" "0a00a8c0" "00ffffff" "0100a8c0").toHex(' '));
    }

    void basicRecordKeepsTheOtherFields()
    {
        TfraCalvorConfig frame;
        frame.setValue(Complete(3, false, true));
        // Overwrites DHCP, address, mask and gateway only. What a basic record does not carry must
        // survive, the version included, or the next Value would switch to the short form.
        frame.setValue(Basic(true));
        QVERIFY(frame.findChild<QCheckBox *>("chkDHCP")->isChecked());
        QCOMPARE(frame.findChild<TfraIPAddress *>("fraIPAddressLocal")->ValueArray(), QByteArray::fromHex("0900000a"));
        QCOMPARE(frame.findChild<TfraIPAddress *>("fraDNS")->ValueArray(), QByteArray::fromHex("0200a8c0"));
        QCOMPARE(frame.findChild<QLineEdit *>("edtServerAddress")->text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(frame.findChild<QLineEdit *>("edtServerPort")->text(), QStringLiteral("5002"));
        QVERIFY(frame.findChild<QCheckBox *>("chkVeskCloud")->isChecked());
        QCOMPARE(int(frame.ConfigVersion()), 3);
    }

    void recordsOfOtherLengthsAreIgnored_data()
    {
        QTest::addColumn<int>("length");
        // The values around 13 and 58, the two accepted lengths, plus an empty and a very short
        // record.
        for (int length : {0, 5, 12, 14, 57, 59})
            QTest::newRow(qPrintable(QString::number(length))) << length;
    }
    void recordsOfOtherLengthsAreIgnored()
    {
        QFETCH(int, length);
        TfraCalvorConfig frame;
        frame.setValue(Complete(2, false, false));
        const QByteArray before = frame.Value();
        // Filled with ones, which differ from the loaded addresses, so a record wrongly taken
        // would change Value.
        frame.setValue(QByteArray(length, '\1'));
        QCOMPARE(frame.Value(), before);
    }

    void portMustBeANumberUpTo65535_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("valid");
        // Used only in the valid rows; the others end in an exception before anything is stored.
        QTest::addColumn<int>("stored");
        QTest::newRow("0") << "0" << true << 0;
        QTest::newRow("5002") << "5002" << true << 5002;
        QTest::newRow("65535") << "65535" << true << 65535;
        // Fits the five characters of the field but not the 16 bits of the port.
        QTest::newRow("65536") << "65536" << false << 0;
        QTest::newRow("99999") << "99999" << false << 0;
        // An empty field is an error and not port 0, which is itself allowed.
        QTest::newRow("empty") << "" << false << 0;
    }
    void portMustBeANumberUpTo65535()
    {
        QFETCH(QString, port);
        QFETCH(bool, valid);
        QFETCH(int, stored);
        TfraCalvorConfig frame;
        frame.setValue(Complete(1, false, false));
        frame.findChild<QLineEdit *>("edtServerPort")->setText(port);
        if (!valid) {
            // Setting the text does not fail; the conversion happens, and throws, when Value
            // builds the record.
            QVERIFY_THROWS_EXCEPTION(EConvertError, frame.Value());
            return;
        }
        const QByteArray value = frame.Value();
        // The port is in the last two bytes, low byte first: 5002 is 138A in hex, stored as 8A 13.
        // The casts matter because 8A in a signed char would be negative and spoil the sum.
        QCOMPARE(int(quint8(value[56]) | (quint8(value[57]) << 8)), stored);
    }

    void basicValueIgnoresThePort()
    {
        TfraCalvorConfig frame;
        // The same empty port makes a complete record throw. A new frame writes the basic form,
        // which has no port, so it is never converted.
        frame.findChild<QLineEdit *>("edtServerPort")->setText(QString());
        QCOMPARE(frame.Value().size(), 13);
    }

    void longServerAddressIsCut()
    {
        TfraCalvorConfig frame;
        frame.setValue(Complete(1, false, false));
        frame.findChild<QLineEdit *>("edtServerAddress")->setMaxLength(100); // as if pasted past the limit
        // Setting the text is cut to the field's limit as well, so the limit had to be raised
        // first for all 40 characters to get in.
        frame.findChild<QLineEdit *>("edtServerAddress")->setText(QString(40, 'h'));
        // The address fills bytes 20 to 55 without a terminator; the four characters too many are
        // dropped and must not run into the port at 56.
        QCOMPARE(frame.Value().mid(20, 36), QByteArray(36, 'h'));
    }
};

QTEST_MAIN(tst_CalvorConfigFrame)
#include "tst_CalvorConfigFrame.moc"
