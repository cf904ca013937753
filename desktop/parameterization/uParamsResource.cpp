/*
 * Builds the requests for a genset's parameter lists and judges what comes back, keeping no state
 * between calls. A list request and a write request share the target's address, token and timeout.
 * A reply is sorted into a result kind first, and only a complete list of integers carries values;
 * whether its count and first item are acceptable is a separate check for the caller. The patch
 * functions then cover the one item some controllers do not report back.
 */
#include "uParamsResource.h"

#include "uVendorRequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <nlohmann/json.hpp>

#include <cmath>

namespace {

TVendorRequest BaseRequest(const TParamsTarget &Target)
{
    TVendorRequest request;
    request.BaseUrl = Target.BaseUrl;
    request.Token = Target.BearerToken;
    request.TimeoutMs = Target.TimeoutMs;
    return request;
}

// The low 16 bits of an integral number; false for anything else (a text,
// a fraction, a number beyond any integer).
bool LowWord(const QJsonValue &Element, quint16 &Word)
{
    if (!Element.isDouble())
        return false;
    const double number = Element.toDouble();
    constexpr double kLimit = 9007199254740992.0; // 2^53: every integer up to here is exact
    // The limit is checked before the cast below, because converting a double outside the
    // integer's range is undefined.
    if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) > kLimit)
        return false;
    // Negative words wrap to their unsigned form: -1 becomes 65535, and 65537 becomes 1.
    Word = quint16(quint64(qint64(number)) & 0xFFFF);
    return true;
}

} // namespace

HttpRequest ParamsListRequest(const TParamsTarget &Target, const QString &ListName)
{
    TVendorRequest request = BaseRequest(Target);
    request.Segments = {QStringLiteral("Parameters"), QString::number(Target.GensetId), ListName};
    request.MaxReplyBytes = kParamListReplyMaxBytes;
    return VendorHttpRequest(request);
}

HttpRequest ParamsWriteRequest(const TParamsTarget &Target, const QVector<quint16> &Values)
{
    TVendorRequest request = BaseRequest(Target);
    request.Method = "PUT";
    request.Segments = {QStringLiteral("Parameters")};
    nlohmann::ordered_json body;
    body["ID_Modem"] = std::to_string(Target.GensetId);
    // Made an array explicitly, so an empty list is sent as [] and not as null.
    body["Values"] = nlohmann::ordered_json::array();
    for (quint16 value : Values)
        body["Values"].push_back(value);
    request.Body = QByteArray::fromStdString(body.dump());
    return VendorHttpRequest(request);
}

TParamListReply ReadParamListReply(const HttpReply &Reply, const QString &ListName)
{
    TParamListReply result;
    if (Reply.overLimit) {
        // More than any list can hold: malformed, and never parsed.
        result.Kind = TParamListReply::Malformed;
        return result;
    }
    if (!Reply.hasAnswer()) {
        result.Kind = TParamListReply::TransportError;
        result.Error = Reply.error;
        return result;
    }
    // From here on, a plain return leaves Kind at its initial NotRead, which the transfer answers
    // with another read, unlike Malformed.
    if (Reply.status != 200)
        return result;
    const QJsonDocument document = QJsonDocument::fromJson(Reply.body);
    if (!document.isObject() || !document.object().contains(ListName))
        return result;
    const QJsonValue pair = document.object().value(ListName);
    if (!pair.isArray()) {
        result.Kind = TParamListReply::Malformed;
        return result;
    }
    const QJsonArray array = pair.toArray();
    if (!array.isEmpty())
        result.Values.reserve(array.size());
    for (const QJsonValue &element : array) {
        quint16 word = 0;
        if (!LowWord(element, word)) {
            result.Values = {}; // nothing of a rejected list, not even its storage
            return result;
        }
        result.Values.append(word);
    }
    result.Kind = TParamListReply::Read;
    return result;
}

bool IsAcceptedParamCount(int Count)
{
    switch (Count) {
    case 54: case 55: case 71: case 75: case 80: case 95: case 98: case 99: case 116: case 120: case 123:
        return true;
    default:
        return false;
    }
}

bool IsAcceptedValuesList(const QVector<quint16> &Values)
{
    // No accepted count is zero, so first() is reached only for a list that has an item.
    return IsAcceptedParamCount(int(Values.size())) && Values.first() < 1000;
}

// Gives a zero-based item, or -1 for nothing to patch: 82 is the 83rd word of the list.
int UnechoedItem(quint16 LiveProduct, bool VersionKnown, bool VersionValid)
{
    if (!VersionKnown)
        return -1;
    if (LiveProduct == 12)
        return VersionValid ? 82 : 86;
    if (LiveProduct == 11 && VersionValid)
        return 58;
    return -1;
}

void PatchUnechoedValues(QVector<quint16> &Read, const QVector<quint16> &Sent, quint16 LiveProduct,
                         bool VersionKnown, bool VersionValid)
{
    const int item = UnechoedItem(LiveProduct, VersionKnown, VersionValid);
    // Both sizes are checked because the lists may differ in length: item 82 needs at least 83
    // words in each, otherwise Read stays as it came.
    if (item >= 0 && item < Read.size() && item < Sent.size())
        Read[item] = Sent[item];
}
