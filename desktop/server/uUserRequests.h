#pragma once
// The texts the account and user calls send: request bodies (their pairs in
// the order the peers expect) and the terms of the identity provider's user
// search.

#include <QByteArray>
#include <QString>

// A phrase of the provider's search query: the text in double quotes, with
// every backslash and double quote inside escaped by a backslash, so the text
// is matched as it stands and cannot add terms, operators or wildcards.
QString SearchPhrase(const QString &text);
// "email:" followed by the address as a phrase.
QString EmailSearchQuery(const QString &email);
// "app_metadata.company_id:" followed by the company as an unsigned number.
QString CompanySearchQuery(quint32 companyId);

// The new user of the management interface (indented JSON).
QByteArray NewCloudUserBody(const QString &email, const QString &name, const QString &password,
                            quint32 companyId, const QString &companyName, bool isAdmin, bool canWrite);
// The owner of a new company at the management interface (indented JSON).
QByteArray NewCloudOwnerBody(const QString &email, const QString &adminName, const QString &password,
                             qint64 companyId, const QString &companyName);
// The company on the vendor server (compact JSON).
QByteArray NewCompanyBody(const QString &companyName);
// A new user of a local server (indented JSON).
QByteArray NewLocalUserBody(const QString &name, const QString &login, const QString &password,
                            bool isAdmin, bool canWrite);
// The owner of a local server (compact JSON).
QByteArray NewLocalOwnerBody(const QString &email, const QString &adminName, const QString &password,
                             const QString &companyName);
