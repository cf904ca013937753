#pragma once
// Register blocks as a controller's "Device_Data" carries them, for tests of
// the screens that show them (the genset card, the status panel):
//
//   const QVector<quint16> block = Block(12, 60, {{16, Bits({1, 4})}, {11, 600}});
//   server->answer(DeviceDataReply(block));       // or Words(block) in a reply of its own

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QVector>

#include <initializer_list>
#include <optional>

using Registers = QList<QPair<int, int>>;

// Size words, word 0 the product, the given registers set (the low 16 bits
// of each value).
inline QVector<quint16> Block(int product, int size = 60, const Registers &values = {})
{
    QVector<quint16> words(size, 0);
    if (size > 0)
        words[0] = quint16(product);
    for (const auto &[index, value] : values)
        words[index] = quint16(value);
    return words;
}

inline QJsonArray Words(const QVector<quint16> &words)
{
    QJsonArray array;
    for (quint16 w : words)
        array.append(int(w));
    return array;
}

// The body of a "DeviceData" reply with the block, the phase pair as the
// server writes it and, when given, the version block.
inline QByteArray DeviceDataReply(const QVector<quint16> &words, const QString &singlePhase = QStringLiteral("False"),
                                  const std::optional<QVector<quint16>> &version = std::nullopt)
{
    QJsonObject reply{{"Device_Data", Words(words)}, {"Is_Genset_Single_Phase", singlePhase}};
    if (version)
        reply.insert("Controller_Version", Words(*version));
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

// A word with the given bits set.
inline int Bits(std::initializer_list<int> bits)
{
    int word = 0;
    for (int b : bits)
        word |= 1 << b;
    return word;
}
