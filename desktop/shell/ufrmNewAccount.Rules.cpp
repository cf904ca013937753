/*
 * Decides when the new-account form may send and what it tells the user afterwards, without
 * touching a widget. One ordered field check drives the enabled state of the send button. After
 * that, the task of the chosen mode makes the call on TdmRest and passes the raw result to an
 * outcome function that only picks a message. Exceptions from the call stop in the tasks, so the
 * form receives an outcome instead of an error to handle.
 */
#include "ufrmNewAccount.Rules.h"

#include "uEmailValidation.h"
#include "uRowTable.h"
#include "udmRest.h"

#include <exception>

TNewAccountCheck FirstFailingNewAccountCheck(bool useVeskServer, const TNewAccountFields &fields)
{
    // The first failing check wins: an empty company together with an empty password gives
    // CompanyNameEmpty. Texts are tested untrimmed, so a company name of a single space passes.
    if (fields.CompanyName.isEmpty())
        return TNewAccountCheck::CompanyNameEmpty;
    if (useVeskServer) {
        if (!IsValidEmail(fields.Email, false))
            return TNewAccountCheck::EmailInvalid;
    } else if (fields.Email.isEmpty()) {
        // Locally the same field holds a login name, so any non-empty text is accepted here.
        return TNewAccountCheck::LoginEmpty;
    }
    if (fields.Password.isEmpty())
        return TNewAccountCheck::PasswordEmpty;
    // The comparison is case-sensitive: "Abc1" against "abc1" differs. It follows the empty check
    // because two empty passwords are equal and would otherwise pass.
    if (fields.PasswordConfirmation != fields.Password)
        return TNewAccountCheck::ConfirmationDiffers;
    return TNewAccountCheck::Ok;
}

bool NewAccountSendEnabled(bool useVeskServer, const TNewAccountFields &fields)
{
    return FirstFailingNewAccountCheck(useVeskServer, fields) == TNewAccountCheck::Ok;
}

QString NewAccountLoginPrompt(bool useVeskServer)
{
    return useVeskServer ? QStringLiteral("E-mail do administrador") : QStringLiteral("Nome do usuário");
}

TNewAccountDialogTexts NewAccountSuccessTexts(bool useVeskServer)
{
    if (useVeskServer)
        return {QStringLiteral("Verifique seu e-mail!"),
                QStringLiteral("Sua conta foi criada com sucesso!\rNós mandamos uma mensagem para seu e-mail "
                               "para verificar que ele é verdadeiro. Clique no link que lhe enviamos"),
                QStringLiteral("Ok")};
    return {QStringLiteral("Nova conta"), QStringLiteral("Sua conta foi criada com sucesso!"), QStringLiteral("Ok")};
}

QString EmailAlreadyRegisteredText()
{
    return QStringLiteral("Este e-mail já foi cadastrado.");
}

QString LocalOwnerAlreadyRegisteredText()
{
    return QStringLiteral("Empresa e usuário mestre já cadastrados. Não é permitido cadastrar outro.");
}

QString CompanyNotCreatedText()
{
    return QStringLiteral("Não foi possível criar a empresa. Tente novamente mais tarde.");
}

QString CloudConnectionErrorText()
{
    return QStringLiteral("Um erro ocorreu. Verifique sua conexão com a Internet");
}

QString LocalConnectionErrorText()
{
    return QStringLiteral("Um erro ocorreu. Verifique sua conexão com o servidor");
}

namespace {

bool HoldsAddress(const TRowTable &table, const QString &email)
{
    // Case is ignored, so an address typed in capitals still matches the stored one. An empty
    // table gives false, which the caller reports as a company that was not created.
    for (int row = 0; row < table.RowCount(); ++row)
        if (table.Text(row, QStringLiteral("email")).compare(email, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

TNewAccountOutcome CloudCreationOutcome(bool added, const TRowTable &auth0, const QString &email)
{
    if (!added) {
        // The company is not created for a registered address, and no owner
        // for a company the vendor server did not create.
        return {false, HoldsAddress(auth0, email) ? EmailAlreadyRegisteredText() : CompanyNotCreatedText()};
    }
    // The presence of the column alone marks a refusal; its value is not looked at.
    if (!auth0.HasField(QStringLiteral("error")))
        return {true, QString()};
    const QString message = auth0.Text(0, QStringLiteral("message"));
    // Recognised by a case-sensitive part of the provider's English text. If that wording changes,
    // the message falls through and is shown as it came.
    if (message.contains(QLatin1String("The user already exists")))
        return {false, EmailAlreadyRegisteredText()};
    return {false, message};
}

TNewAccountOutcome LocalCreationOutcome(bool created, const QString &errorLog)
{
    if (created)
        return {true, QString()};
    // An explained refusal is the server's "already has its owner"; saying
    // so when no answer came would send the user the wrong way.
    return {false, errorLog.isEmpty() ? LocalConnectionErrorText() : LocalOwnerAlreadyRegisteredText()};
}

TNewAccountOutcome CloudCreationTask(TdmRest &rest, const TNewAccountFields &fields)
{
    try {
        const bool added = rest.TryAddCompany(fields.CompanyName, fields.AdminName, fields.Email, fields.Password);
        // The table must be read right after the call, before rest is used again, because its
        // meaning depends on what this call returned.
        return CloudCreationOutcome(added, rest.FDMemTableAuth0(), fields.Email);
    } catch (const std::exception &) {
        return {false, CloudConnectionErrorText()};
    } catch (...) {
        return {false, CloudConnectionErrorText()};
    }
}

TNewAccountOutcome LocalCreationTask(TdmRest &rest, const TNewAccountFields &fields)
{
    try {
        // Filled by the call through a reference. If it stays empty on a refusal,
        // LocalCreationOutcome reads that as no answer from the server.
        QString errorLog;
        const bool created =
            rest.TryAddCompanyLocal(fields.CompanyName, fields.AdminName, fields.Email, fields.Password, errorLog);
        return LocalCreationOutcome(created, errorLog);
    } catch (...) {
        return {false, LocalConnectionErrorText()};
    }
}
