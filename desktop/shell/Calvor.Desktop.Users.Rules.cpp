/*
 * Decides what the user screens show, accept and send, as functions that keep no state of their
 * own and touch no widget. Callers pass in the mode, the typed input, a table or a reply and get a
 * value back. The input checks return the first failure with its field, or nothing when the input
 * passes. The outcome functions turn a reply into success or a message for the user, and a reply
 * they do not recognise counts as a failure.
 */
#include "Calvor.Desktop.Users.Rules.h"

#include "uEmailValidation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

#include <algorithm>

#include <nlohmann/json.hpp>

namespace {

std::string Utf8(const QString &text)
{
    return text.toStdString();
}

// An ordered_json keeps its keys in the order they were added, so the bodies below are sent in the
// order they are written.
QByteArray Compact(const nlohmann::ordered_json &json)
{
    return QByteArray::fromStdString(json.dump());
}

const QString kRequired = QStringLiteral("Este campo é obrigatório");

} // namespace

QString SortBaseCaption(TSortField field)
{
    switch (field) {
    case SF_NAME:
        return QStringLiteral("Nome");
    case SF_EMAIL:
        return QStringLiteral("E-mail");
    case SF_LATEST_LOGIN:
        return QStringLiteral("Último login");
    case SF_NUMBER_OF_LOGINS:
        return QStringLiteral("Nº de logins");
    }
    return QString();
}

// Only the column sorted by gets a mark: "Nome v" while names are sorted descending, plain "Nome"
// while another column is.
QString SortCaption(TSortField field, TSortField sortedBy, TSortDirection direction)
{
    const QString base = SortBaseCaption(field);
    if (field != sortedBy)
        return base;
    return base + (direction == SD_DESCENDING ? QStringLiteral(" v") : QStringLiteral(" ^"));
}

// Starts each column at its design width, or its least if that is larger, and shrinks them only
// when they exceed Room. Spare room is not handed out, and no column goes below its least width,
// so a Room smaller than all the least widths together is exceeded.
TUserColumnWidths UserColumnWidths(int Room, const TUserColumnWidths &Design, const TUserColumnWidths &Least)
{
    TUserColumnWidths widths {};
    // Becomes the sum of the widths minus Room: 820 in a room of 700 leaves 120 to take off, while
    // a negative value means there is room to spare.
    qint64 excess = -qint64(Room);
    for (std::size_t i = 0; i < widths.size(); ++i) {
        widths[i] = std::max(Design[i], Least[i]);
        excess += widths[i];
    }
    // Takes up to excess off the columns, from each in proportion to what
    // it has above its least width; what rounding leaves from the first
    // that can give it.
    const auto giveUp = [&](std::initializer_list<std::size_t> columns) {
        qint64 above = 0;
        for (std::size_t i : columns)
            above += widths[i] - Least[i];
        // Zero when there is no excess or nothing above the least widths; returning then also
        // avoids dividing by zero below.
        const qint64 take = std::clamp<qint64>(excess, 0, above);
        if (take == 0)
            return;
        TUserColumnWidths shares {};
        qint64 taken = 0;
        for (std::size_t i : columns) {
            // Rounds down: taking 50 from columns with 150 and 190 to spare gives shares of 22 and
            // 27, and the loop below adds the missing 1 to the first, making 23 and 27.
            shares[i] = int((widths[i] - Least[i]) * take / above);
            taken += shares[i];
        }
        for (std::size_t i : columns) {
            // Capped by what the column still has above its least width; as take is at most above,
            // the whole remainder finds a place.
            const int more = int(std::min<qint64>(take - taken, widths[i] - Least[i] - shares[i]));
            shares[i] += more;
            taken += more;
        }
        for (std::size_t i : columns)
            widths[i] -= shares[i];
        excess -= take;
    };
    // The short columns first, then the name and the e-mail.
    giveUp({2, 3, 4});
    // Has work only when the short columns are down to their least widths and excess is still
    // above zero.
    giveUp({0, 1});
    return widths;
}

// isAdmin outranks canWrite, so there are three texts for four combinations; LeastColumnWidths in
// the list measures just those three.
QString PermissionText(bool isAdmin, bool canWrite)
{
    if (isAdmin)
        return QStringLiteral("Administrador");
    if (canWrite)
        return QStringLiteral("Técnico");
    return QStringLiteral("Básico");
}

QString NumberOfLoginsText(const QString &count)
{
    return count.isEmpty() ? QStringLiteral("0") : count;
}

// Compares as 64-bit signed numbers, so an id above the range of int keeps its value; negative ids
// in the table match no company.
QList<int> RowsOfCompany(const TRowTable &table, quint32 companyId)
{
    QList<int> rows;
    for (int row = 0; row < table.RowCount(); ++row) {
        const qint64 company = table.Int(row, QStringLiteral("app_metadata.company_id"));
        if (company >= 0 && company == qint64(companyId))
            rows.append(row);
    }
    return rows;
}

// Checks in the order name, e-mail, password, repetition, and reports only the first failure. The
// e-mail has to be valid in cloud mode; on a local server it serves as the login and only has to
// be filled in.
std::optional<TUserCheckFailure> CheckNewUser(const TNewUserInput &input, bool cloudMode)
{
    if (input.Name.isEmpty())
        return TUserCheckFailure {TUserField::Name, kRequired};
    if (cloudMode && !IsValidEmail(input.Email, false))
        return TUserCheckFailure {TUserField::Email, QStringLiteral("Preencha um e-mail válido")};
    if (!cloudMode && input.Email.isEmpty())
        return TUserCheckFailure {TUserField::Email, QStringLiteral("Preencha um login válido")};
    if (input.Password.isEmpty())
        return TUserCheckFailure {TUserField::Password, kRequired};
    if (input.PasswordRepeat.isEmpty() || input.PasswordRepeat != input.Password)
        return TUserCheckFailure {TUserField::PasswordRepeat, QStringLiteral("As senhas devem ser iguais")};
    return std::nullopt;
}

std::optional<TUserCheckFailure> CheckEditUser(const QString &name, const QString &email, bool cloudMode)
{
    if (name.isEmpty())
        return TUserCheckFailure {TUserField::Name, kRequired};
    if (cloudMode && !IsValidEmail(email, false))
        return TUserCheckFailure {TUserField::Email, QStringLiteral("Preencha um e-mail válido")};
    if (!cloudMode && email.isEmpty())
        return TUserCheckFailure {TUserField::Email, kRequired};
    return std::nullopt;
}

// A user_id means success even if an error field is there too. On a local server any error is
// reported as a name already in use; in cloud mode the message decides, compared in upper case so
// that its casing does not matter.
TNewUserOutcome NewUserOutcome(const TRowTable &table, bool cloudMode)
{
    if (table.HasField(QStringLiteral("user_id")))
        return {true, QString()};
    if (table.HasField(QStringLiteral("error"))) {
        if (!cloudMode)
            return {false, QStringLiteral("Este nome de usuário já está sendo usado")};
        const QString message = table.Text(0, QStringLiteral("message"));
        if (QLocale().toUpper(message).contains(QStringLiteral("THE USER ALREADY EXISTS")))
            return {false, QStringLiteral("Este e-mail já está sendo usado")};
        return {false, message};
    }
    // Neither the new user nor a refusal came back.
    return {false, QStringLiteral("Não foi possível criar o usuário. Tente novamente.")};
}

QByteArray EditUserBody(const QString &email, const QString &name, bool isAdmin, bool isTechnician)
{
    nlohmann::ordered_json body;
    body["email"] = Utf8(email);
    nlohmann::ordered_json metadata;
    metadata["client_name"] = Utf8(name);
    metadata["is_admin"] = isAdmin;
    // An administrator always gets write access: isAdmin true with isTechnician false still sends
    // can_write as true.
    metadata["can_write"] = isAdmin || isTechnician;
    body["app_metadata"] = metadata;
    return Compact(body);
}

// Searches the raw reply text. The refusal is tested first, as such a reply could also repeat the
// typed address. An empty address is excluded because every text contains the empty string, which
// would pass as success.
TEditUserOutcome EditUserOutcome(const QString &replyText, const QString &typedEmail)
{
    if (replyText.contains(QStringLiteral("email already exists")))
        return {false, QStringLiteral("Este e-mail já foi utilizado")};
    if (!typedEmail.isEmpty() && replyText.contains(typedEmail))
        return {true, QString()};
    // The server neither refused the address nor confirmed the change.
    return {false, QStringLiteral("Não foi possível salvar as alterações. Tente novamente.")};
}

QString AccessLevelText(bool isOwner, bool isAdmin, bool canWrite)
{
    if (isOwner)
        return QStringLiteral("Administrador Proprietário");
    return PermissionText(isAdmin, canWrite);
}

// Owners, administrators and the signed-in user cannot be deleted. Two empty ids compare equal, so
// an unknown id on both sides also refuses.
bool CanDeleteUser(bool shownIsOwner, bool shownIsAdmin, const QString &shownUserId,
                   const QString &signedInUserId)
{
    return !shownIsOwner && !shownIsAdmin && shownUserId != signedInUserId;
}

bool CanEditUser(bool shownIsOwner, bool signedInIsOwner)
{
    return !shownIsOwner || signedInIsOwner;
}

QByteArray VisibilityBody(const QString &userId, const QList<quint64> &ids)
{
    nlohmann::ordered_json body;
    body["Auth0_User_ID"] = Utf8(userId);
    // Made an array explicitly, so that no ids are sent as [] and not as null.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (quint64 id : ids)
        list.push_back(id);
    body["List_Of_Calvors_ID"] = list;
    return Compact(body);
}

// An empty list and no value differ: [] gives an empty list, while broken JSON or an object gives
// nullopt. Elements that are not numbers are skipped, so [1,"2",3] gives 1 and 3.
std::optional<QList<quint64>> VisibleCalvorIds(const QByteArray &body)
{
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    QList<quint64> ids;
    for (const QJsonValue &value : doc.array())
        if (value.isDouble())
            ids.append(quint64(value.toInteger()));
    return ids;
}

// Gives one text per element, in order: ["a",{"b":1},5] becomes a, {"b":1} and 5. Like
// VisibleCalvorIds, it returns nullopt for anything but a JSON array.
std::optional<QStringList> DeviceEntryTexts(const QByteArray &body)
{
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    QStringList entries;
    // A QJsonDocument takes only an array or an object at its top, so a non-string element is
    // wrapped in an array, and the two brackets are then cut off the text.
    for (const QJsonValue &value : doc.array()) {
        // A string element's own text (escapes undone); any other element
        // as JSON text.
        if (value.isString())
            entries.append(value.toString());
        else
            entries.append(QString::fromUtf8(QJsonDocument(QJsonArray {value}).toJson(QJsonDocument::Compact))
                               .mid(1)
                               .chopped(1));
    }
    return entries;
}
