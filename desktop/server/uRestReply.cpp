/*
 * Turns reply bodies into JSON values and back, and sorts HTTP statuses into groups by plain
 * comparisons. The functions keep no state and can be called in any order; the status groups
 * overlap, so one status may satisfy several of them.
 */
#include "uRestReply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

std::optional<QJsonValue> ParseJsonValue(const QByteArray &text)
{
    // QJsonDocument takes only objects and arrays; wrapping the text in an
    // array lets scalars through as well.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson("[" + text + "]", &error);
    // The size check refuses text that becomes valid only through the wrapping: "1,2" parses as
    // [1,2], which has two elements.
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return std::nullopt;
    return doc.array().at(0);
}

QString JsonValueText(const QJsonValue &value)
{
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    // The reverse of the wrapping in ParseJsonValue: true is written as [true], then the first and
    // last byte are cut off.
    const QByteArray wrapped = QJsonDocument(QJsonArray {value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

bool HasErrorPair(const QJsonValue &value)
{
    // Only the key counts, so {"error":null} is true as well.
    return value.isObject() && value.toObject().contains(QStringLiteral("error"));
}

bool IsSuccessStatus(int status)
{
    return status >= 200 && status <= 299;
}

bool IsOkCreatedOrNoContentStatus(int status)
{
    return status == 200 || status == 201 || status == 204;
}

bool IsOkOrCreatedStatus(int status)
{
    return status == 200 || status == 201;
}

bool IsExplainedRefusalStatus(int status)
{
    switch (status) {
    case 401: case 403: case 404: case 440: case 498:
        return true;
    default:
        return false;
    }
}

bool IsReadServerStatus(int status)
{
    // Unlike IsExplainedRefusalStatus, this list has no 401.
    switch (status) {
    case 200: case 201: case 204: case 403: case 404: case 440: case 498:
        return true;
    default:
        return false;
    }
}

bool IsManagementRefusalStatus(int status)
{
    // 440 and 498 fall outside this range.
    return status >= 400 && status <= 439;
}

bool IsClientErrorStatus(int status)
{
    return status >= 400 && status <= 499;
}

bool IsServerErrorStatus(int status)
{
    return status >= 500;
}
