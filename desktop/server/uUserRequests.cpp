/*
 * Builds JSON request bodies and user-search terms from plain arguments, with no shared state.
 * Each body is filled pair by pair in an ordered_json, which writes its pairs in the order of
 * insertion, so moving an assignment changes the text sent. The user and owner bodies nest their
 * account details under "app_metadata". Compact or Indented then turns the object into UTF-8
 * bytes.
 */
#include "uUserRequests.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// nlohmann's dump throws on strings that are not valid UTF-8, which is the encoding toStdString
// gives.
std::string Utf8(const QString &text)
{
    return text.toStdString();
}

QByteArray Indented(const Json &json)
{
    return QByteArray::fromStdString(json.dump(4));
}

QByteArray Compact(const Json &json)
{
    return QByteArray::fromStdString(json.dump());
}

} // namespace

QString SearchPhrase(const QString &text)
{
    QString escaped;
    // Room for the two outer quotes; each escaped character lets the string grow beyond it.
    escaped.reserve(text.size() + 2);
    escaped += QLatin1Char('"');
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    escaped += QLatin1Char('"');
    return escaped;
}

QString EmailSearchQuery(const QString &email)
{
    return QStringLiteral("email:") + SearchPhrase(email);
}

QString CompanySearchQuery(quint32 companyId)
{
    return QStringLiteral("app_metadata.company_id:") + QString::number(companyId);
}

QByteArray NewCloudUserBody(const QString &email, const QString &name, const QString &password,
                            quint32 companyId, const QString &companyName, bool isAdmin, bool canWrite)
{
    Json body;
    body["connection"] = "vesk-iot-database";
    body["email"] = Utf8(email);
    body["password"] = Utf8(password);
    Json metadata;
    metadata["client_name"] = Utf8(name);
    metadata["company_id"] = companyId;
    metadata["company_name"] = Utf8(companyName);
    metadata["is_admin"] = isAdmin;
    metadata["can_write"] = canWrite;
    // The assignment copies metadata, so pairs added to it after this line would not reach the
    // body.
    body["app_metadata"] = metadata;
    return Indented(body);
}

// Unlike NewCloudUserBody, this takes a signed 64-bit company number and fixes all three rights at
// true, with "is_owner" ahead of the others.
QByteArray NewCloudOwnerBody(const QString &email, const QString &adminName, const QString &password,
                             qint64 companyId, const QString &companyName)
{
    Json body;
    body["connection"] = "vesk-iot-database";
    body["email"] = Utf8(email);
    body["password"] = Utf8(password);
    Json metadata;
    metadata["client_name"] = Utf8(adminName);
    metadata["company_id"] = companyId;
    metadata["company_name"] = Utf8(companyName);
    metadata["is_owner"] = true;
    metadata["is_admin"] = true;
    metadata["can_write"] = true;
    body["app_metadata"] = metadata;
    return Indented(body);
}

QByteArray NewCompanyBody(const QString &companyName)
{
    Json body;
    body["Company_Name"] = Utf8(companyName);
    return Compact(body);
}

// The login name travels under "email", whether or not it is an address. The metadata holds no
// company pairs, and "is_owner" is written out as false.
QByteArray NewLocalUserBody(const QString &name, const QString &login, const QString &password,
                            bool isAdmin, bool canWrite)
{
    Json body;
    body["connection"] = "CALVOR_SERVER";
    body["email"] = Utf8(login);
    body["password"] = Utf8(password);
    Json metadata;
    metadata["client_name"] = Utf8(name);
    metadata["is_owner"] = false;
    metadata["is_admin"] = isAdmin;
    metadata["can_write"] = canWrite;
    body["app_metadata"] = metadata;
    return Indented(body);
}

QByteArray NewLocalOwnerBody(const QString &email, const QString &adminName, const QString &password,
                             const QString &companyName)
{
    Json body;
    body["connection"] = "CALVOR_SERVER";
    body["email"] = Utf8(email);
    body["password"] = Utf8(password);
    Json metadata;
    metadata["client_name"] = Utf8(adminName);
    // The company number is the constant 0 here, as the caller passes only a name.
    metadata["company_id"] = 0;
    metadata["company_name"] = Utf8(companyName);
    metadata["is_owner"] = true;
    metadata["is_admin"] = true;
    metadata["can_write"] = true;
    body["app_metadata"] = metadata;
    return Compact(body);
}
