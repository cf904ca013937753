/*
 * Turns a reply body into entries and comparison keys, and decides from the session what the user
 * gets to see. ReadGensetListBody runs the chain: parse, filter, then one key for each entry kept.
 * SameGensetKeys compares such keys with an earlier set, and the rules that depend on rights start
 * from SeesAllGensets.
 */
#include "Calvor.Desktop.Genset.List.Rules.h"

#include "uJWTSession.h"
#include "uRestReply.h"

#include <QJsonValue>

std::optional<QJsonArray> GensetListArray(const QByteArray &body)
{
    const std::optional<QJsonValue> value = ParseJsonValue(body);
    if (!value || !value->isArray())
        return std::nullopt;
    return value->toArray();
}

namespace {

// An element's text as the server wrote it: a JSON string is taken as it
// is, anything else as its JSON text.
QString ElementText(const QJsonValue &element)
{
    return element.isString() ? element.toString() : JsonValueText(element);
}

} // namespace

QList<TGensetInfo> FillGensetInfoList(const QJsonArray &array, bool onlineOnly)
{
    QList<TGensetInfo> entries;
    entries.reserve(array.size());
    for (const QJsonValue &element : array) {
        QString text = ElementText(element);
        // toString has already decoded \" into a bare quote, so quotes inside a string element go
        // too.
        text.remove(QLatin1Char('"'));
        TGensetInfo entry(text);
        if (!onlineOnly || entry.GetStatus())
            entries.append(entry);
    }
    return entries;
}

QString GensetListKey(const TGensetInfo &entry)
{
    // As unsigned, an identifier of -1 reads 4294967295 in the key.
    const quint32 id = quint32(entry.GetID());
    const bool mayView = entry.GetCanThisUserView();
    return QStringLiteral("%1:%2").arg(id).arg(mayView ? QStringLiteral("True") : QStringLiteral("False"));
}

QStringList GensetListKeys(const QList<TGensetInfo> &entries)
{
    QStringList keys;
    keys.reserve(entries.size());
    for (const TGensetInfo &entry : entries)
        keys.append(GensetListKey(entry));
    return keys;
}

std::optional<TGensetListRead> ReadGensetListBody(const QByteArray &body, bool onlineOnly)
{
    const std::optional<QJsonArray> array = GensetListArray(body);
    if (!array)
        return std::nullopt;
    TGensetListRead read;
    // Taken before the filter: three gensets, all off line, give empty Entries under onlineOnly
    // while NoGenset stays false.
    read.NoGenset = array->isEmpty();
    read.Entries = FillGensetInfoList(*array, onlineOnly);
    read.Keys = GensetListKeys(read.Entries);
    return read;
}

bool SameGensetKeys(const QSet<QString> &previous, const QStringList &keys)
{
    // Order and duplicates do not count: 2:True, 1:True, 1:True matches the set {1:True, 2:True},
    // but 1:False in place of 1:True does not.
    return previous == QSet<QString>(keys.begin(), keys.end());
}

bool SeesAllGensets(const std::shared_ptr<const IJWTSession> &session)
{
    return session && (session->Is_Admin() || session->Is_Owner());
}

bool IsGensetShown(const std::shared_ptr<const IJWTSession> &session, const TGensetInfo &entry)
{
    if (SeesAllGensets(session))
        return true;
    return entry.GetCanThisUserView();
}

bool IsAddGensetVisible(const std::shared_ptr<const IJWTSession> &session, bool cloudMode)
{
    return SeesAllGensets(session) && cloudMode;
}

bool IsAddPanelVisible(bool cloudMode)
{
    return cloudMode;
}

bool IsRemoveGensetVisible(const std::shared_ptr<const IJWTSession> &session, bool hasEntries)
{
    return SeesAllGensets(session) && hasEntries;
}
