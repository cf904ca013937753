#pragma once
// What a server's reply says, read the same way by every caller: its JSON
// value (scalars included), that value written back as text, the "error"
// pair with which the vendor server refuses inside a 2xx reply, and the
// rules by which a status counts as success, as a refusal whose body
// explains it, or as the server's own failure. Callers test a status with
// the predicate of their rule, never with a list of their own:
//
//   const std::optional<QJsonValue> value = ParseJsonValue(reply.body);
//   if (IsSuccessStatus(reply.status) && !(value && HasErrorPair(*value))) ...

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <optional>

// Parses any JSON text, scalars included; nullopt when it is not JSON.
std::optional<QJsonValue> ParseJsonValue(const QByteArray &text);
// Writes a JSON value out as compact JSON text.
QString JsonValueText(const QJsonValue &value);
// True when the value is an object holding an "error" pair.
bool HasErrorPair(const QJsonValue &value);

// ---- statuses --------------------------------------------------------------------------

// Any 2xx.
bool IsSuccessStatus(int status);
// 200, 201 or 204: the local server's success (its calls answer with
// these three only).
bool IsOkCreatedOrNoContentStatus(int status);
// 200 or 201: the identity provider's management replies that carry rows.
bool IsOkOrCreatedStatus(int status);
// 401, 403, 404, 440 or 498: the vendor server refused and says why in
// the body.
bool IsExplainedRefusalStatus(int status);
// The vendor server's statuses whose reply body is read (200, 201, 204,
// 403, 404, 440, 498); every other status yields no reply text.
bool IsReadServerStatus(int status);
// 400 to 439: the identity provider's management interface refused.
bool IsManagementRefusalStatus(int status);
// Any 4xx.
bool IsClientErrorStatus(int status);
// 500 and above: the server itself failed.
bool IsServerErrorStatus(int status);
