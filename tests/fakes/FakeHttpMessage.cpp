/*
 * Looks up parts of a received request and builds scripted answers. The lookups scan their lists
 * in arrival order and stop at the first match, so later entries of the same name go unseen. The
 * builders return values and the "with" methods change a copy, so one response can serve several
 * routes and be varied for each.
 */
#include "FakeHttpMessage.h"

#include <QJsonDocument>

// A header sent with a blank value also gives an empty result; hasHeader tells that from an absent
// one.
QByteArray FakeRequest::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers) {
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool FakeRequest::hasHeader(QByteArrayView name) const
{
    for (const auto &entry : headers) {
        if (name.compare(entry.first, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Unlike header names, query names must match in case: "Id" does not find "id".
QString FakeRequest::queryValue(const QString &name) const
{
    for (const auto &[key, value] : query) {
        if (key == name)
            return value;
    }
    return {};
}

std::optional<QJsonObject> FakeRequest::jsonObject() const
{
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    // A valid array such as [1] is refused here too, while {} gives an empty object rather than
    // none.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

FakeResponse FakeResponse::json(int status, const QByteArray &body)
{
    return FakeResponse{status, body, {{"Content-Type", "application/json"}}, 0, false};
}

FakeResponse FakeResponse::text(int status, const QByteArray &body)
{
    return FakeResponse{status, body, {{"Content-Type", "text/plain; charset=utf-8"}}, 0, false};
}

FakeResponse FakeResponse::drop()
{
    FakeResponse response;
    // status keeps its default of 200, so code handling a response must look at dropConnection
    // first.
    response.dropConnection = true;
    return response;
}

FakeResponse FakeResponse::withHeader(const QByteArray &name, const QByteArray &value) const
{
    FakeResponse copy = *this;
    // Adds without replacing: a Content-Type given to a json() response follows the one already
    // there.
    copy.headers.append({name, value});
    return copy;
}

FakeResponse FakeResponse::withDelay(int ms) const
{
    FakeResponse copy = *this;
    copy.delayMs = ms;
    return copy;
}

QByteArray FakeReasonPhrase(int status)
{
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 440: return "Login Time-out";
    case 498: return "Invalid Token";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    // An unlisted 299 gives "Status", an unlisted 418 gives "Error".
    default: return status < 400 ? "Status" : "Error";
    }
}
