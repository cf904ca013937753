/*
 * Starts the Qt application, applies the dark style before the main window is built, centres the
 * window on its screen and runs the event loop.
 */
#include "Prog.Calvor.Ethernet.Main.h"
#include "uOnyxBlueStyle.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(EthProgTexts::Caption);
    ApplyOnyxBlueStyle(app);
    TfrmMain form;
    form.show();
    if (QScreen *screen = form.screen())
        form.move(screen->availableGeometry().center() - form.rect().center());
    return app.exec();
}
