#pragma once
// What the user screens show and send, kept apart from their widgets: the
// sort captions, the access-level texts, the ordered checks of the new-user
// and edit boxes with their messages, the mapping of the servers' refusals,
// who may edit or delete whom, and the request bodies of the edit and the
// visibility save.

#include "uRowTable.h"
#include "uUserSort.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <optional>

// ---- user list ----

// The base caption of a sort column: "Nome", "E-mail", "Último login",
// "Nº de logins".
QString SortBaseCaption(TSortField field);
// The caption of field's column header: its base caption, and for the
// column the list is sorted by a blank and "v" (descending) or "^"
// (ascending).
QString SortCaption(TSortField field, TSortField sortedBy, TSortDirection direction);

// The widths of the list's columns, in their order: name, e-mail, last
// login, number of logins, access level.
using TUserColumnWidths = std::array<int, 5>;
// The widths the columns get in Room pixels: their design widths when Room
// holds them; otherwise the last login, number of logins and access level
// give up room first, then the name and the e-mail, each in proportion to
// what it has above its least width (what its header and values need); none
// goes below its least width.
TUserColumnWidths UserColumnWidths(int Room, const TUserColumnWidths &Design, const TUserColumnWidths &Least);

// "Administrador", else "Técnico" when the user may write, else "Básico".
QString PermissionText(bool isAdmin, bool canWrite);
// The login count as the card shows it: "0" for an empty text.
QString NumberOfLoginsText(const QString &count);

// The rows the list shows: those whose "app_metadata.company_id" is 0 or
// more and equals the signed-in user's company (a missing column reads 0).
QList<int> RowsOfCompany(const TRowTable &table, quint32 companyId);

// ---- new-user and edit boxes ----

// The edit a failed check points at.
enum class TUserField { Name, Email, Password, PasswordRepeat };

struct TUserCheckFailure
{
    TUserField Field;
    QString Message;
    bool operator==(const TUserCheckFailure &other) const
    {
        return Field == other.Field && Message == other.Message;
    }
};

struct TNewUserInput
{
    QString Name;
    QString Email; // the login in local-server mode
    QString Password;
    QString PasswordRepeat;
};

// The first check of the new-user box that fails, in the box's order; none
// when every check holds.
std::optional<TUserCheckFailure> CheckNewUser(const TNewUserInput &input, bool cloudMode);
// The first check of the edit box that fails.
std::optional<TUserCheckFailure> CheckEditUser(const QString &name, const QString &email, bool cloudMode);

// The outcome of a creation as the new-user box reads the returned table.
struct TNewUserOutcome
{
    bool Created = false;
    QString ErrorText; // what the error strip shows when not created
};
TNewUserOutcome NewUserOutcome(const TRowTable &table, bool cloudMode);

// The edit's body: {"email", "app_metadata": {"client_name", "is_admin",
// "can_write"}} in this order, compact.
QByteArray EditUserBody(const QString &email, const QString &name, bool isAdmin, bool isTechnician);

struct TEditUserOutcome
{
    bool Saved = false;
    QString ErrorText; // what the error strip shows when not saved
};
// The edit's outcome from the server's reply text and the e-mail or login
// as typed.
TEditUserOutcome EditUserOutcome(const QString &replyText, const QString &typedEmail);

// ---- user details ----

// "Administrador Proprietário", "Administrador", "Técnico" or "Básico".
QString AccessLevelText(bool isOwner, bool isAdmin, bool canWrite);
// Nobody deletes himself, an administrator or the owner.
bool CanDeleteUser(bool shownIsOwner, bool shownIsAdmin, const QString &shownUserId,
                   const QString &signedInUserId);
// Only an owner edits the owner.
bool CanEditUser(bool shownIsOwner, bool signedInIsOwner);

// The body of PUT "UserCalvors": {"Auth0_User_ID": userId,
// "List_Of_Calvors_ID": [ids]} in this order, compact.
QByteArray VisibilityBody(const QString &userId, const QList<quint64> &ids);

// The identifiers of a "UserCalvors/<id>" reply (a JSON array of numbers);
// none when the body is not such an array.
std::optional<QList<quint64>> VisibleCalvorIds(const QByteArray &body);
// The entry texts of a "Devices/DESKTOP" reply (each element's JSON text
// without its double quotes); none when the body is not a JSON array.
std::optional<QStringList> DeviceEntryTexts(const QByteArray &body);
