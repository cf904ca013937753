// Firmware image files: header, blocks by sequence identifier, and the files
// that are refused before anything is sent.

#include "FirmwareBlocks.h"
#include "uFirmwareImage.h"
#include "uVeskUtils.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// The 23 bytes count up from 0x10 to 0x26, so no two are alike and a header that is cut, shifted
// or reordered fails the comparison.
QByteArray Head()
{
    QByteArray head(23, '\0');
    for (int i = 0; i < head.size(); ++i)
        head[i] = char(0x10 + i);
    return head;
}

QByteArray BlockHeader(quint16 id, quint32 length)
{
    return FirmwareBlockHeader(id, length, char(0x5A));
}

QByteArray Block(quint16 id, const QByteArray &data)
{
    return BlockHeader(id, quint32(data.size())) + data;
}

// A valid image of exactly size bytes: a block for every sequence
// identifier, the data spread over them.
QByteArray ValidImageOfSize(qint64 size)
{
    constexpr qint64 Blocks = 1 << 16;
    // The 23-byte header and a 17-byte header for each of the 65536 blocks come off first. The
    // size must be at least 1114135, or the data count turns negative.
    const qint64 data = size - 23 - Blocks * 17;
    QByteArray content = Head();
    content.reserve(qsizetype(size));
    for (qint64 id = 0; id < Blocks; ++id) {
        // The remainder goes one byte each to the lowest identifiers, so the sum is exact. With
        // 1048576 data bytes every block gets 16; with one byte more, block 0 gets 17 and the
        // others stay at 16.
        const qint64 n = data / Blocks + (id < data % Blocks ? 1 : 0);
        content += Block(quint16(id), QByteArray(qsizetype(n), char(id * 7)));
    }
    return content;
}

// Returns a null string if the file can't be opened or fully written. The name is fixed, so a
// second call with the same folder overwrites the first image; load one before writing the next.
// The file is closed as the function returns, which flushes it for the reader.
QString WriteFile(const QTemporaryDir &dir, const QByteArray &content)
{
    const QString path = dir.filePath("image.bch");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return {};
    return path;
}

// An empty result means the file was loaded. Only EFirmwareFileError is turned into text; another
// exception type would pass through and fail the test.
QString FileLoadError(const QString &path)
{
    try {
        TFirmwareImage::LoadFile(path);
    } catch (const EFirmwareFileError &e) {
        return e.message();
    }
    return {};
}

// Parses bytes in memory, past the checks LoadFile makes on the file itself, so the two helpers
// together show which stage refuses an image.
QString LoadError(const QByteArray &content)
{
    try {
        TFirmwareImage::LoadBlocks(content);
    } catch (const EFirmwareFileError &e) {
        return e.message();
    }
    return {};
}

} // namespace

class tst_FirmwareFile : public QObject
{
    Q_OBJECT

private slots:
    void cutHead_data();
    void cutHead();
    void goodFile();
    void headerOnly();
    void laterDuplicateWins();
    void lengthBytes144();
    void refused_data();
    void refused();
    void fromFile();
    void boundedByTheModulesMemory();
    void onlyRegularFiles_data();
    void onlyRegularFiles();
    void missingFile();
};

void tst_FirmwareFile::cutHead_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("n");
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("rest");
    QTest::newRow("shorter") << QByteArray("abcdef") << 2 << QByteArray("ab") << QByteArray("cdef");
    QTest::newRow("exact") << QByteArray("abc") << 3 << QByteArray("abc") << QByteArray();
    QTest::newRow("longer") << QByteArray("ab") << 5 << QByteArray("ab") << QByteArray();
    QTest::newRow("zero") << QByteArray("ab") << 0 << QByteArray() << QByteArray("ab");
    QTest::newRow("empty") << QByteArray() << 3 << QByteArray() << QByteArray();
}

void tst_FirmwareFile::cutHead()
{
    QFETCH(QByteArray, input);
    QFETCH(int, n);
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, rest);
    // CutHead shortens its argument and returns what it took, so the input has to be compared
    // after this call. A count beyond the input takes all there is: 5 from "ab" gives "ab" and
    // leaves nothing.
    QCOMPARE(CutHead(input, n), head);
    QCOMPARE(input, rest);
}

void tst_FirmwareFile::goodFile()
{
    const QByteArray data0("first block data");
    // 300 is 0x012C, so the length doesn't fit in one byte and the second length byte must be read
    // too.
    const QByteArray data1(300, char(0xA5));
    const QByteArray data2; // a block may be empty
    const TFirmwareImage image = TFirmwareImage::LoadBlocks(Head() + Block(0, data0) + Block(1, data1) + Block(0x0102, data2));

    QCOMPARE(image.FlashLoaderHead(), Head());
    QCOMPARE(image.BlockCount(), 3);
    QCOMPARE(image.BlocksBySequenceID().value(0).Header, BlockHeader(0, quint32(data0.size())));
    QCOMPARE(image.BlocksBySequenceID().value(0).Data, data0);
    QCOMPARE(image.BlocksBySequenceID().value(1).Data, data1);
    // value() gives an empty Data for an absent identifier as well, so contains() is what proves
    // the empty block was stored.
    QVERIFY(image.BlocksBySequenceID().contains(0x0102));
    QCOMPARE(image.BlocksBySequenceID().value(0x0102).Header.size(), 17);
    QVERIFY(image.BlocksBySequenceID().value(0x0102).Data.isEmpty());
}

void tst_FirmwareFile::headerOnly()
{
    // A header with no blocks is a valid image of zero blocks, whereas a file too short for the
    // header is refused.
    const TFirmwareImage image = TFirmwareImage::LoadBlocks(Head());
    QCOMPARE(image.FlashLoaderHead(), Head());
    QCOMPARE(image.BlockCount(), 0);
}

void tst_FirmwareFile::laterDuplicateWins()
{
    // The two data lengths differ, so leftovers of the first block or a joining of both would
    // show.
    const TFirmwareImage image = TFirmwareImage::LoadBlocks(Head() + Block(7, "old") + Block(7, "newer"));
    QCOMPARE(image.BlockCount(), 1);
    QCOMPARE(image.BlocksBySequenceID().value(7).Data, QByteArray("newer"));
}

void tst_FirmwareFile::lengthBytes144()
{
    // The length sits in bytes 7 to 10, lowest byte first. 144 is 0x90, which as a signed char is
    // -112, so a parser that extends the sign would get a wrong length.
    QByteArray header = BlockHeader(3, 0);
    header[7] = char(0x90);
    header[8] = header[9] = header[10] = 0;
    const TFirmwareImage image = TFirmwareImage::LoadBlocks(Head() + header + QByteArray(144, 'x'));
    QCOMPARE(image.BlocksBySequenceID().value(3).Data.size(), 144);
}

void tst_FirmwareFile::refused_data()
{
    QTest::addColumn<QByteArray>("content");
    const QByteArray good = Head() + Block(0, "abcdef");
    QByteArray noMarker = good;
    // Offset 23 is the first byte after the header, where the first block's 0xBB marker stands.
    noMarker[23] = char(0xBA);
    // Only 3 data bytes follow. In 32 bits this length reads as -16 when signed, and adding the 17
    // header bytes wraps it to 1, so a careless bounds check would let it through.
    QByteArray hugeLength = Head() + BlockHeader(0, 0xFFFFFFF0u) + "abc";

    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("header cut short") << Head().left(22);
    QTest::newRow("byte 23 not 0xBB") << noMarker;
    QTest::newRow("block header cut short") << Head() + BlockHeader(0, 4).left(16);
    QTest::newRow("one byte after header") << Head() + QByteArray(1, char(0xBB));
    QTest::newRow("data shorter than stated") << good.left(good.size() - 1);
    QTest::newRow("garbled huge length") << hugeLength;
    // The 17 zero bytes are enough for a block header, so only the marker can be at fault. One bad
    // block refuses the whole image, even after a good one.
    QTest::newRow("second block without marker") << good + QByteArray(17, char(0x00));
}

void tst_FirmwareFile::refused()
{
    QFETCH(QByteArray, content);
    QCOMPARE(LoadError(content), QStringLiteral("Wrong Block"));
}

void tst_FirmwareFile::fromFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("image.bch");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray content = Head() + Block(5, "data");
    file.write(content);
    file.close();

    // A limit equal to the file's size returns the whole content. A result longer than the limit
    // tells the caller that the file exceeds it.
    QCOMPARE(LoadFileToAnsiString(path, content.size()), content);
    // Never more than one byte beyond the limit.
    QCOMPARE(LoadFileToAnsiString(path, 5), content.left(6));
    const TFirmwareImage image = TFirmwareImage::LoadFile(path);
    QCOMPARE(image.BlocksBySequenceID().value(5).Data, QByteArray("data"));
}

void tst_FirmwareFile::boundedByTheModulesMemory()
{
    // 23 + 65536 * 17 + the module's program memory.
    QCOMPARE(TFirmwareImage::MaxFileSize(), 23 + 65536 * 17 + qint64(1024 * 1024));
    QTemporaryDir dir;
    const QByteArray largest = ValidImageOfSize(TFirmwareImage::MaxFileSize());
    QCOMPARE(qint64(largest.size()), TFirmwareImage::MaxFileSize());
    // The full count shows that no identifier is lost at either end of the 16-bit range. This load
    // must come before the next WriteFile, which replaces the same file.
    QCOMPARE(TFirmwareImage::LoadFile(WriteFile(dir, largest)).BlockCount(), 65536);
    // One byte more is a well-formed image too, but no module can hold it.
    const QByteArray tooLarge = ValidImageOfSize(TFirmwareImage::MaxFileSize() + 1);
    // Parsing the same bytes without error first shows that the refusal by LoadFile comes from the
    // size and not from the content.
    QCOMPARE(LoadError(tooLarge), QString());
    QCOMPARE(FileLoadError(WriteFile(dir, tooLarge)), QStringLiteral("Wrong Block"));
}

void tst_FirmwareFile::onlyRegularFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a pipe nobody writes to") << "fifo";
    QTest::newRow("an endless device") << "/dev/zero";
    QTest::newRow("a folder") << "dir";
}

void tst_FirmwareFile::onlyRegularFiles()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QString path = kind;
    if (kind == QLatin1String("fifo")) {
        path = dir.filePath("image.bch");
        // Opening a FIFO for reading normally blocks until a writer opens it, so the file type
        // must be checked without such an open.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("dir")) {
        path = dir.path();
    }
    // Refused at once: nothing waits for a writer or reads on for ever.
    const QString error = FileLoadError(path);
    QVERIFY2(error.contains(QStringLiteral("Not a regular file")), qPrintable(error));
    QVERIFY(error.contains(path));
}

void tst_FirmwareFile::missingFile()
{
    QTemporaryDir dir;
    try {
        TFirmwareImage::LoadFile(dir.filePath("absent.bch"));
        QFAIL("a missing file must be refused");
    } catch (const EFirmwareFileError &e) {
        QVERIFY(e.message().contains("absent.bch"));
    }
}

QTEST_GUILESS_MAIN(tst_FirmwareFile)
#include "tst_FirmwareFile.moc"
