#pragma once
// What the login and main-window tests share: the client against the fakes
// with nobody signed in yet (SignedInClient), the frame stands, a recording
// message notifier and a caps-lock probe the test sets.

#include "ShellLookSamples.h"
#include "SignedInClient.h"
#include "uCapsLockProbe.h"
#include "uMessageNotifier.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QThreadPool>
#include <QDebug>
#include <QPainter>
#include <QPointer>
#include <QTest>

#include <memory>

inline const FakeAccount kCloudAdmin{QStringLiteral("ana@example.com"), QStringLiteral("senha-1"),
                                     QStringLiteral("auth0|ana"), QStringLiteral("Ana Lima"), 7,
                                     QStringLiteral("Energia Sul"), true, false, true};
inline const FakeAccount kLocalUser{QStringLiteral("operador"), QStringLiteral("senha-2"),
                                    QStringLiteral("local|9"), QStringLiteral("Carlos Operador"), 7,
                                    QStringLiteral("Energia Sul"), false, false, false};

class TTestCapsLock : public TCapsLockProbe
{
public:
    bool IsCapsLockOn() const override { return On; }
    bool On = false;
};

struct TShownMessage
{
    TMessageKind Kind;
    QString Text;
};

class TLoginTestFixture : public SignedInClient
{
public:
    std::shared_ptr<TTestCapsLock> capsLock = std::make_shared<TTestCapsLock>();
    QList<TShownMessage> shown;

    // Nobody signed in yet: the provider knows kCloudAdmin, the local
    // server kLocalUser; the login module has read its configuration.
    bool Start(const TCheckConnectionConfig &connectionConfig = QuietConnectionConfig())
    {
        SignedInClientOptions options;
        options.SignIn = false;
        options.CloudAccounts = {kCloudAdmin};
        options.LocalAccounts = {kLocalUser};
        options.WithFrameStands = true;
        options.Connection = connectionConfig;
        options.Login = {};
        options.Login.MachineGuid = QStringLiteral("3f2a9c4e8b7d41a6b05e9d2c7f1a8e63");
        options.Login.ComputerName = QStringLiteral("PC-01");
        options.Login.ShowTimerError = [](const QString &) {};
        const bool started = SignedInClient::Start(options);
        if (login)
            login->LoadLoginConfig();

        SetCapsLockProbe(capsLock);
        shown.clear();
        MessageNotifier::SetHandler([this](TMessageKind kind, const QString &text) {
            shown.append({kind, text});
            return true;
        });
        return started;
    }

    void Stop()
    {
        QList<QPointer<QWidget>> windows;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window != container.get())
                windows << window;
        for (const QPointer<QWidget> &window : windows)
            delete window.data();
        QThreadPool::globalInstance()->waitForDone();
        MessageNotifier::SetHandler({});
        SetCapsLockProbe(nullptr);
        SignedInClient::Stop();
    }

    // A token of account whose picture lies on the fake vendor server.
    QByteArray TokenWithPicture(const FakeAccount &account, const QByteArray &png)
    {
        FakeResponse picture;
        picture.body = png;
        vendor->route("GET", "/pictures/user.png", picture.withHeader("Content-Type", "image/png"));
        QJsonObject claims = FakeAccountClaims(account, 36000);
        claims.insert("picture", vendor->baseUrl() + "/pictures/user.png");
        return FakeSignHs256(claims, provider->service().options().SigningKey);
    }
};

// A picture of a window with the windows it holds painted over it where the
// screen shows them (the login form over its host, say).
inline QPixmap GrabWithChildren(QWidget *window, const QList<QWidget *> &over)
{
    QPixmap picture = window->grab();
    if (picture.isNull()) {
        qWarning() << "grab null" << window->size() << window->isVisible();
        return picture;
    }
    QPainter painter(&picture);
    for (QWidget *top : over)
        if (top && top->isVisible())
            painter.drawPixmap(top->frameGeometry().topLeft() - window->frameGeometry().topLeft(), top->grab());
    return picture;
}
