#pragma once
// What the login form shows and allows, as plain functions: when its main
// button is enabled, which text a refused sign-in shows, and the sign-in
// tasks themselves (run on a worker; they touch no form).

#include <QString>

class TdmLogin;

enum class TLoginTab { Login, ResetPassword };

// The texts of the form's main button on each tab.
QString LoginMainButtonText(TLoginTab tab);

// Whether the main button is enabled. Cloud mode, login tab: a valid e-mail
// (no characters above 127) and a password; reset tab: a valid e-mail in the
// reset field. Local-server mode: a user name and a password (the reset tab
// is reached only in cloud mode; there it follows the cloud rule).
bool LoginEnterEnabled(bool useVeskServer, TLoginTab tab, const QString &userName, const QString &password,
                       const QString &resetEmail);

// The text shown for a refused cloud sign-in, from the provider's error text.
QString CloudLoginErrorText(const QString &error);
// The text shown for a refused local-server sign-in, from the server's text.
QString LocalLoginErrorText(const QString &error);

// What a sign-in task shows when the call failed on the way (no connection,
// a broken reply).
QString CloudLoginConnectionErrorText();
QString LocalLoginConnectionErrorText();

// The shown texts of the password reset.
QString ResetPasswordSentText(const QString &email);
QString ResetPasswordFailedText();

// What a sign-in task brings back to the form.
struct TLoginOutcome
{
    bool SignedIn = false;
    QString Error; // the text to show when not signed in
};

// The sign-in tasks: they call the login module and map its answer; no
// exception leaves them.
TLoginOutcome RunCloudLogin(TdmLogin &login, const QString &email, const QString &password, bool stayLogged);
TLoginOutcome RunLocalLogin(TdmLogin &login, const QString &user, const QString &password);
