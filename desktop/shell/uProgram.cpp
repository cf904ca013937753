#include "uProgram.h"

#include "Calvor.Desktop.DataModule.CheckConnection.h"
#include "Calvor.FrameStand.h"
#include "uAppSettings.h"
#include "uPlatform.h"
#include "udmRest.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <exception>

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
    delete FrameStandContainer;
    FrameStandContainer = nullptr;
    delete dmRest;
    dmRest = nullptr;
    delete dmCheckInternet;
    dmCheckInternet = nullptr;
}

int RunCalvorDesktop(int &argc, char **argv, const TProgramHooks &hooks)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("CalvorDesktop"));
    QApplication::setApplicationVersion(Platform::FileVersion());
    Platform::Init();
    SetAppSettings(TAppSettings::Load(TAppSettings::DefaultPath()));

    // The modules are created once the loop runs, before it handles anything else.
    QTimer::singleShot(0, &app, [&hooks] {
        try {
            CreateProgramModules(hooks);
        } catch (const std::exception &error) {
            QMessageBox::critical(nullptr, QApplication::applicationDisplayName(),
                                  QString::fromUtf8(error.what()));
            QApplication::exit(1);
        }
    });
    const int exitCode = app.exec();
    DestroyProgramModules();
    return exitCode;
}
