#pragma once
// What every fuzz target shares: the input as Qt bytes, a reader that takes
// it apart, and one application object for the units that need one.

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QVector>

#include <cstddef>
#include <cstdint>
#include <cstdio>

inline QByteArray FuzzBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// 16-bit words from the input, two bytes each (little-endian).
inline QVector<quint16> FuzzWords(const QByteArray &bytes)
{
    QVector<quint16> words;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        words.append(quint16(quint8(bytes[i]) | quint8(bytes[i + 1]) << 8));
    return words;
}

// Takes the input apart from its front: a byte, or a piece whose length the
// next byte gives.
class TFuzzReader
{
public:
    explicit TFuzzReader(QByteArray bytes) : FBytes(std::move(bytes)) {}
    bool AtEnd() const { return FAt >= FBytes.size(); }
    quint8 Byte() { return AtEnd() ? 0 : quint8(FBytes[FAt++]); }
    QByteArray Piece()
    {
        const qsizetype size = Byte();
        const QByteArray piece = FBytes.mid(FAt, size);
        FAt += piece.size();
        return piece;
    }
    QByteArray Rest()
    {
        const QByteArray rest = FBytes.mid(FAt);
        FAt = FBytes.size();
        return rest;
    }

private:
    QByteArray FBytes;
    qsizetype FAt = 0;
};

// Units with timers or translations need an application object.
inline void FuzzApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
}

// Units with widgets (the model frames) need a widget application, drawn
// nowhere.
inline void FuzzWidgetApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication *app = new QApplication(argc, argv);
    (void)app;
}

// The input written to a file of the given name in a folder of the
// process's own, for the readers that open a file; its path, or an empty
// text when it could not be written.
inline QString FuzzFile(const uint8_t *data, size_t size, const QString &name)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(name);
    std::FILE *file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file)
        return QString();
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written ? path : QString();
}
