// The boot loader program: writes a firmware image into the Ethernet module.

#include "ufrmMainBootloaderFMC.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Bootloader"));
    QApplication::setApplicationDisplayName(TForm4::Title);
    QApplication::setApplicationVersion(QStringLiteral(CALVOR_VERSION));
    TForm4 form;
    form.show();
    return app.exec();
}
