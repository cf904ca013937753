#pragma once
// What the new-account form shows and decides, apart from its widgets: the
// checks that enable "ENVIAR", the prompts of the mode, the texts of the
// success dialog, and the creation itself in both modes with the message
// each outcome gives. The creation functions run on a worker thread: they
// take copies of the form's texts and hand back only an outcome.

#include <QString>

class TdmRest;
class TRowTable;

// The first of the ordered checks of "ENVIAR" that fails (Ok: all hold).
// The administrator's name is not checked.
enum class TNewAccountCheck {
    Ok,
    CompanyNameEmpty,     // 1
    EmailInvalid,         // 2, cloud mode: not a valid e-mail address
    LoginEmpty,           // 2, local-server mode: no login name
    PasswordEmpty,        // 3
    ConfirmationDiffers,  // 4: not exactly the password
};

// The four texts the checks look at (the form's edits as typed).
struct TNewAccountFields
{
    QString CompanyName;
    QString Email; // the administrator's e-mail; in local-server mode the login name
    QString AdminName;
    QString Password;
    QString PasswordConfirmation;
};

TNewAccountCheck FirstFailingNewAccountCheck(bool useVeskServer, const TNewAccountFields &fields);
bool NewAccountSendEnabled(bool useVeskServer, const TNewAccountFields &fields);

// The prompt of the second row: "E-mail do administrador" or, in
// local-server mode, "Nome do usuário".
QString NewAccountLoginPrompt(bool useVeskServer);

// The success dialog of the mode.
struct TNewAccountDialogTexts
{
    QString Title;
    QString Message;
    QString Button;
};
TNewAccountDialogTexts NewAccountSuccessTexts(bool useVeskServer);

// The messages of the toast.
QString EmailAlreadyRegisteredText();      // "Este e-mail já foi cadastrado."
QString LocalOwnerAlreadyRegisteredText(); // "Empresa e usuário mestre já cadastrados. ..."
QString CompanyNotCreatedText();           // the vendor server did not create the company
QString CloudConnectionErrorText();        // no answer from the provider (or it failed)
QString LocalConnectionErrorText();        // no answer from the local server

// What a creation task hands back to the form.
struct TNewAccountOutcome
{
    bool Success = false;
    QString LoginError; // the toast's text when not Success
};

// The cloud outcome from TryAddCompany's result and the provider's table
// after it. After false the table is the address look-up's: a user with the
// address means it is registered; none means the company was not created.
// After true the table is the reply to the owner's creation: an "error"
// column is a refusal whose "message" is shown ("The user already exists"
// reads as the registered address).
TNewAccountOutcome CloudCreationOutcome(bool added, const TRowTable &auth0, const QString &email);
// The local outcome from TryAddCompanyLocal's result and error text: a
// refusal the server explained means its company and owner exist; without
// any reply text the server was not reached (or gave no usable answer).
TNewAccountOutcome LocalCreationOutcome(bool created, const QString &errorLog);

// The creation tasks: the call of the mode and its outcome. Never raise;
// an error of the call gives the connection message of the mode.
TNewAccountOutcome CloudCreationTask(TdmRest &rest, const TNewAccountFields &fields);
TNewAccountOutcome LocalCreationTask(TdmRest &rest, const TNewAccountFields &fields);
