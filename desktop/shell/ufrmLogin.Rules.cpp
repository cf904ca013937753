/*
 * Turns what the login form holds into what it may do and say. Plain functions choose the button
 * text, decide whether the button works and map refusal texts to the Portuguese ones shown. The
 * two Run functions call the login module and pass its refusal through those maps. A thrown error
 * becomes a connection text, so the form gets an ordinary value to apply in that case too.
 */
#include "ufrmLogin.Rules.h"

#include "Calvor.Desktop.DataModule.Login.h"
#include "uEmailValidation.h"

QString LoginMainButtonText(TLoginTab tab)
{
    return tab == TLoginTab::ResetPassword ? QStringLiteral("ENVIAR E-MAIL >") : QStringLiteral("ENTRAR >");
}

bool LoginEnterEnabled(bool useVeskServer, TLoginTab tab, const QString &userName, const QString &password,
                       const QString &resetEmail)
{
    // Tested before the mode, so whatever is left in the user name and password fields has no say
    // on the reset tab.
    if (tab == TLoginTab::ResetPassword)
        return IsValidEmail(resetEmail, false);
    if (useVeskServer)
        return !userName.isEmpty() && IsValidEmail(userName, false) && !password.isEmpty();
    // No e-mail check here: a user name such as "admin" with a password enables the button on a
    // local server but not in cloud mode.
    return !userName.isEmpty() && !password.isEmpty();
}

QString CloudLoginErrorText(const QString &error)
{
    // The match is on a part of the text and is case-sensitive, so extra words around the known
    // sentence do no harm.
    if (error.contains(QLatin1String("Please verify your email before logging in.")))
        return QStringLiteral("Este e-mail ainda não foi verificado.");
    if (error.contains(QLatin1String("Your account has been blocked after multiple consecutive login attempts")))
        return QStringLiteral("Esta conta foi bloqueada. Verifique seu e-mail.");
    // Already in the user's language, so it passes through whole, with anything the server put
    // around it.
    if (error.contains(QStringLiteral("E-mail ou senha errado.")))
        return error;
    return QStringLiteral("Um erro inesperado ocorreu.\rMensagem do servidor: ") + error;
}

QString LocalLoginErrorText(const QString &error)
{
    if (error.contains(QLatin1String("Invalid User or Password")))
        return QStringLiteral("Senha ou usuário inválido.");
    if (error.contains(QLatin1String("Not Found Owner User")))
        return QStringLiteral("Empresa ainda não cadastrada. Você deve criar uma nova conta");
    // An unknown text is shown as it came. An empty one would stay empty, which is why
    // RunLocalLogin handles that case before calling.
    return error;
}

QString CloudLoginConnectionErrorText()
{
    return QStringLiteral("Um erro ocorreu. Verifique sua conexão com a Internet");
}

QString LocalLoginConnectionErrorText()
{
    return QStringLiteral("Um erro ocorreu. Verifique sua conexão com o servidor");
}

QString ResetPasswordSentText(const QString &email)
{
    return QStringLiteral("Mensagem para trocar a senha foi enviada para o email ") + email;
}

QString ResetPasswordFailedText()
{
    return QStringLiteral("Ocorreu algum erro. Contacte a Vesk");
}

TLoginOutcome RunCloudLogin(TdmLogin &login, const QString &email, const QString &password, bool stayLogged)
{
    try {
        QString error;
        // The call fills the error text by reference; it is read only after a false answer.
        if (login.Try_Login(email, password, stayLogged, error))
            return {true, {}};
        return {false, CloudLoginErrorText(error)};
    } catch (...) {
        return {false, CloudLoginConnectionErrorText()};
    }
}

TLoginOutcome RunLocalLogin(TdmLogin &login, const QString &user, const QString &password)
{
    try {
        QString error;
        if (login.Try_LoginLocal(user, password, error))
            return {true, {}};
        // A refusal without a text (an answer the server gave no reason
        // for) must not look as if nothing happened.
        if (error.isEmpty())
            return {false, LocalLoginConnectionErrorText()};
        return {false, LocalLoginErrorText(error)};
    } catch (...) {
        return {false, LocalLoginConnectionErrorText()};
    }
}
