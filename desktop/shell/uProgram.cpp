#include "uProgram.h"

#include "Calvor.Desktop.DataModule.CheckConnection.h"
#include "Calvor.Desktop.DataModule.Login.h"
#include "Calvor.FrameStand.h"
#include "uAnimationClock.h"
#include "uAppSettings.h"
#include "uEventDispatcher.h"
#include "uFrameStand.h"
#include "uGuardedCall.h"
#include "uMessageNotifier.h"
#include "uPlatform.h"
#include "uProcessEnd.h"
#include "udmRest.h"
#include "ufrmMain.h"

#include <QApplication>
#include <QThreadPool>
#include <QTimer>

#include <exception>

namespace {

// The last guard of the event loop: an exception that no handler caught is
// shown by the application's default error display instead of ending the
// program.
class TCalvorApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            Guarded::ShowError(Guarded::CurrentErrorText());
        }
        return false;
    }
};

} // namespace

void CreateProgramModules(const TProgramHooks &hooks)
{
    dmCheckInternet = new TdmCheckInternet();
    dmRest = new TdmRest();
    FrameStandContainer = new TFrameStandContainer();
    if (hooks.CreateLogin)
        hooks.CreateLogin();
    if (hooks.CreateStatusIcon)
        hooks.CreateStatusIcon();
}

void DestroyProgramModules()
{
    // Tasks still running (a late sign-in) use the modules; their requests
    // end by their own time-outs. Requests of the engine need nothing of
    // them: their answers reach no screen once it is gone.
    QThreadPool::globalInstance()->waitForDone();
    delete frmMain.data();
    delete dmLogin;
    dmLogin = nullptr;
    delete FrameStandContainer;
    FrameStandContainer = nullptr;
    delete dmRest;
    dmRest = nullptr;
    delete dmCheckInternet;
    dmCheckInternet = nullptr;
}

int RunCalvorDesktop(int &argc, char **argv, const TProgramHooks &hooks)
{
    // Before any thread or connection exists.
    InstallProcessEndReport("CalvorDesktop");
    UseQtEventDispatcher();
    TCalvorApplication app(argc, argv);
    InstallAnimationClock();
    QApplication::setApplicationDisplayName(QStringLiteral("CalvorDesktop"));
    QApplication::setApplicationVersion(Platform::FileVersion());
    Platform::Init();
    SetAppSettings(TAppSettings::Load(TAppSettings::DefaultPath()));
    // Errors no screen handles reach the application's default error display.
    TFrameStand::SetErrorDisplay([](const QString &message) { MessageNotifier::ShowError(message); });

    // The modules are created once the loop runs, before it handles anything else.
    QTimer::singleShot(0, &app, [&hooks] {
        try {
            CreateProgramModules(hooks);
        } catch (const std::exception &error) {
            MessageNotifier::ShowError(QString::fromUtf8(error.what()));
            QApplication::exit(1);
        }
    });
    const int exitCode = app.exec();
    ReportOrderlyEnd(exitCode);
    DestroyProgramModules();
    return exitCode;
}
