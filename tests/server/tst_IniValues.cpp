/*
 * Stores values in throw-away INI files and reads them back through IniValues, to pin down how
 * integers, Booleans and texts with commas are converted. Each case has its own temporary folder,
 * so nothing passes from one to the next.
 */
#include "uIniValues.h"

#include <QTemporaryDir>
#include <QTest>

// The INI conventions every settings file of the program relies on.
class tst_IniValues : public QObject
{
    Q_OBJECT

private slots:
    void integers_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("number") << "6000" << qint64(6000);
        QTest::newRow("spaces") << " 42 " << qint64(42);
        // Text that is no number, the empty text included, gives the caller's default, -1 in this
        // test.
        QTest::newRow("text") << "abc" << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
        QTest::newRow("negative") << "-5" << qint64(-5);
    }
    void integers()
    {
        QFETCH(QString, stored);
        QFETCH(qint64, expected);
        QTemporaryDir dir;
        QSettings ini(dir.filePath("a.ini"), QSettings::IniFormat);
        ini.setValue("S/K", stored);
        QCOMPARE(IniValues::ReadInteger(ini, "S/K", -1), expected);
    }

    void booleans_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("expected");
        QTest::newRow("one") << "1" << true;
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("other non-zero") << "7" << true;
        QTest::newRow("not a number takes the default") << "abc" << true;
    }
    void booleans()
    {
        QFETCH(QString, stored);
        QFETCH(bool, expected);
        QTemporaryDir dir;
        QSettings ini(dir.filePath("a.ini"), QSettings::IniFormat);
        ini.setValue("S/K", stored);
        // The default is true, so the "0" row shows that a stored value wins over it.
        QCOMPARE(IniValues::ReadBool(ini, "S/K", true), expected);
    }

    void boolsAreWrittenAsDigitsAndTextsWithCommasComeBackWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.ini");
        {
            // The inner block ends the life of this QSettings, which writes the file; the raw read
            // below depends on that.
            QSettings ini(path, QSettings::IniFormat);
            IniValues::WriteBool(ini, "S/B", true);
            IniValues::WriteString(ini, "S/T", "a,b,c");
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("B=1"));
        // A hand-edited file holds the comma unquoted, which QSettings splits.
        QFile edit(path);
        // S is the only section, so a line added at the end of the file becomes S/U.
        QVERIFY(edit.open(QIODevice::Append));
        edit.write("U=x,y\n");
        edit.close();
        QSettings ini(path, QSettings::IniFormat);
        QCOMPARE(IniValues::ReadString(ini, "S/T"), QString("a,b,c"));
        // QSettings returns x,y as a list of two texts, which ReadString() has to join again.
        QCOMPARE(IniValues::ReadString(ini, "S/U"), QString("x,y"));
    }
};

QTEST_GUILESS_MAIN(tst_IniValues)
#include "tst_IniValues.moc"
