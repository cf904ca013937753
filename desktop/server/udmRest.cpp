#include "udmRest.h"

#include "Calvor.Desktop.DataModule.CheckConnection.h"
#include "uHttpClient.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

#include <nlohmann/json.hpp>

TdmRest *dmRest = nullptr;

namespace {

// The pause after an answer that is not read.
void PauseAfterUnreadAnswer()
{
    QThread::msleep(1);
}

} // namespace

bool IsReadServerStatus(int status)
{
    switch (status) {
    case 200: case 201: case 204: case 403: case 404: case 440: case 498:
        return true;
    default:
        return false;
    }
}

std::optional<QJsonValue> ParseJsonValue(const QByteArray &text)
{
    // QJsonDocument takes only objects and arrays; wrapping the text in an
    // array lets scalars through as well.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson("[" + text + "]", &error);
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
    const QByteArray wrapped = QJsonDocument(QJsonArray {value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

bool HasErrorPair(const QJsonValue &value)
{
    return value.isObject() && value.toObject().contains(QStringLiteral("error"));
}

TdmRest::TdmRest(QObject *parent)
    : QObject(parent)
{
}

QString TdmRest::BaseURL() const
{
    QString host = dmCheckInternet ? dmCheckInternet->ServerAddress() : QString();
    const quint16 port = dmCheckInternet ? dmCheckInternet->ServerPort() : 0;
    if (QHostAddress(host).protocol() == QAbstractSocket::IPv6Protocol)
        host = QLatin1Char('[') + host + QLatin1Char(']');
    return QStringLiteral("https://%1:%2").arg(host).arg(port);
}

void TdmRest::SetTokenSource(TokenSource source)
{
    FTokenSource = std::move(source);
}

QString TdmRest::CurrentToken() const
{
    return FTokenSource ? FTokenSource() : QString();
}

TdmRest::ServerAnswer TdmRest::ExecuteServerRequestEx(const QStringList &Segments, const QByteArray &Method,
                                                      const QByteArray &Body)
{
    ServerAnswer answer;
    try {
        HttpRequest request;
        request.method = Method;
        request.baseUrl = BaseURL();
        request.resource = QString::fromLatin1(kServerBaseResource);
        request.segments = Segments;
        request.headers.append({"Authorization", "Bearer " + CurrentToken().toUtf8()});
        if (Method == "PUT" && !Body.isEmpty())
            request.body = Body;
        request.timeoutMs = FRequestTimeoutMs;

        HttpClient client;
        const HttpReply reply = client.execute(request);
        answer.status = reply.status;
        answer.body = reply.body;
        if (reply.hasAnswer())
            answer.value = ParseJsonValue(reply.body);
    } catch (...) {
        // Nothing of a failed request reaches the caller but an empty answer.
        answer = ServerAnswer();
    }
    return answer;
}

QString TdmRest::ExecuteServerRequest(const QStringList &Segments, const QByteArray &Method,
                                      const QByteArray &Body)
{
    const ServerAnswer answer = ExecuteServerRequestEx(Segments, Method, Body);
    if (!IsReadServerStatus(answer.status)) {
        PauseAfterUnreadAnswer();
        return QString();
    }
    return answer.value ? JsonValueText(*answer.value) : QString();
}

TAddDeviceAnswer TdmRest::TryAddDevice(const QString &SerialNumber, const QString &Name)
{
    nlohmann::ordered_json body;
    body["Serial"] = SerialNumber.toStdString();
    body["Name"] = Name.toStdString();
    const QString text = ExecuteServerRequest({QStringLiteral("Devices")}, "PUT",
                                              QByteArray::fromStdString(body.dump()));

    const std::optional<QJsonValue> value = ParseJsonValue(text.toUtf8());
    if (!value || !value->isObject())
        return AD_OTHER_ERROR;
    const QJsonObject object = value->toObject();
    if (!object.contains(QStringLiteral("error")))
        return AD_SUCCESS;
    const QJsonValue message = object.value(QStringLiteral("message"));
    if (!message.isString())
        return AD_OTHER_ERROR;
    const QString messageText = message.toString();
    if (messageText.contains(QStringLiteral("Número de série não cadastrado")))
        return AD_MODEM_INEXISTENT;
    if (messageText.contains(QStringLiteral("Este dispositivo pertence a outra empresa")))
        return AD_MODEM_IS_OWNED_BY_OTHER_COMPANY;
    return AD_OTHER_ERROR;
}

bool TdmRest::TryDeleteGensetByID(int GensetID)
{
    QStringList segments {QStringLiteral("Devices"), QString::number(GensetID)};
    if (dmCheckInternet && !dmCheckInternet->Use_Vesk_Server())
        segments << QStringLiteral("DELETE");
    // Removed only when the server says so: a 2xx answer without an "error" pair.
    const ServerAnswer answer = ExecuteServerRequestEx(segments, "DELETE");
    if (answer.status < 200 || answer.status > 299)
        return false;
    return !(answer.value && HasErrorPair(*answer.value));
}

bool TdmRest::TryGetCalvorInfo(const QString &SerialNumber, QJsonObject &JSObj)
{
    JSObj = QJsonObject();
    const QString text = ExecuteServerRequest({QStringLiteral("CalvorInfo"), SerialNumber}, "GET");
    const std::optional<QJsonValue> value = ParseJsonValue(text.toUtf8());
    if (!value || !value->isObject())
        return false;
    JSObj = value->toObject();
    return !JSObj.contains(QStringLiteral("error"));
}

QString TdmRest::GetInformation(const QString &PlatformType)
{
    const ServerAnswer answer = ExecuteServerRequestEx({QStringLiteral("Informations"), PlatformType}, "GET");
    if (answer.status != 200 || !answer.value) {
        PauseAfterUnreadAnswer();
        return QString();
    }
    return QString::fromUtf8(answer.body);
}
