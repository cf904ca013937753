/*
 * Shows a small window with the program's title and a status line that a timer refreshes once a
 * second. Each refresh reads the current values from dmCheckInternet and has
 * StartPlaceholderStatusText() turn them into the line.
 */
#include "uStartPlaceholder.h"

#include "Calvor.Desktop.DataModule.CheckConnection.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

QString StartPlaceholderStatusText(bool useVeskServer, const QString &address, quint16 port, bool reachable)
{
    const QString mode = useVeskServer ? QStringLiteral("Servidor Vesk") : QStringLiteral("Servidor local");
    // For example, true, "host", 80 and true give "Servidor Vesk host:80 — conectado".
    return QStringLiteral("%1 %2:%3 — %4")
        .arg(mode, address)
        .arg(port)
        .arg(reachable ? QStringLiteral("conectado") : QStringLiteral("sem conexão"));
}

QWidget *ShowStartPlaceholder()
{
    auto *window = new QWidget();
    window->setObjectName(QStringLiteral("frmStartPlaceholder"));
    // Closing deletes the window, so a caller must not use the returned pointer after that.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QApplication::applicationDisplayName());
    window->resize(640, 360);
    window->setStyleSheet(QStringLiteral("QWidget#frmStartPlaceholder { background: #1E1E1E; }"
                                         "QLabel { color: #FFFFFF; }"));

    auto *title = new QLabel(QStringLiteral("CalvorDesktop"), window);
    title->setObjectName(QStringLiteral("lblTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 28pt;"));
    auto *status = new QLabel(window);
    status->setObjectName(QStringLiteral("lblServerStatus"));

    auto *layout = new QVBoxLayout(window);
    layout->addStretch();
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addWidget(status, 0, Qt::AlignHCenter);
    layout->addStretch();

    auto refresh = [status] {
        // Without the data module the label keeps its last text, which is empty at first.
        if (dmCheckInternet)
            status->setText(StartPlaceholderStatusText(dmCheckInternet->Use_Vesk_Server(),
                                                       dmCheckInternet->ServerAddress(),
                                                       dmCheckInternet->ServerPort(),
                                                       dmCheckInternet->Has_Vesk_Access()));
    };
    // The timer first fires after a second, so the line is filled once by hand.
    refresh();
    auto *timer = new QTimer(window);
    // The window is both the timer's parent and the connection's context, so refreshing ends with
    // it.
    QObject::connect(timer, &QTimer::timeout, window, refresh);
    timer->start(1000);
    window->show();
    return window;
}
