#pragma once
// What the genset list screen shows, as plain functions: the entries it
// keeps from a reply, the keys that tell whether the cards must be built
// again, who sees which entry and which buttons.

#include "Calvor.Gensets.ListInfo.h"

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class IJWTSession;

// The body of a Devices/DESKTOP reply as its array; nothing when the body is
// not a JSON array.
std::optional<QJsonArray> GensetListArray(const QByteArray &body);

// The entries of the array in reply order, each element's text with every
// double quote removed; with onlineOnly only the entries that are on line.
QList<TGensetInfo> FillGensetInfoList(const QJsonArray &array, bool onlineOnly);

// One key per entry, "identifier:may-view" (the identifier as unsigned
// decimal, the flag as "True"/"False"). EConvertError when an identifier or
// a may-view flag cannot be read.
QString GensetListKey(const TGensetInfo &entry);
QStringList GensetListKeys(const QList<TGensetInfo> &entries);

// A whole Devices/DESKTOP body read, as the list screen shows it: nothing
// when it is not an array; NoGenset for an empty array; else the entries
// (with onlineOnly those on line) and their keys. EConvertError when an
// entry cannot be read: the whole reply is dropped. Plain data, so the
// screen reads a large list off its thread.
struct TGensetListRead
{
    bool NoGenset = false;
    QList<TGensetInfo> Entries;
    QStringList Keys;
};
std::optional<TGensetListRead> ReadGensetListBody(const QByteArray &body, bool onlineOnly);

// Whether the cards built from previous keys still fit the entries.
bool SameGensetKeys(const QSet<QString> &previous, const QStringList &keys);

// Administrators and owners see every entry; technicians and basic users
// only those they may view. Without a session nothing is granted.
bool SeesAllGensets(const std::shared_ptr<const IJWTSession> &session);
bool IsGensetShown(const std::shared_ptr<const IJWTSession> &session, const TGensetInfo &entry);

// The header buttons and the "+ ADICIONAR GERADOR" panel.
bool IsAddGensetVisible(const std::shared_ptr<const IJWTSession> &session, bool cloudMode);
bool IsAddPanelVisible(bool cloudMode);
bool IsRemoveGensetVisible(const std::shared_ptr<const IJWTSession> &session, bool hasEntries);
