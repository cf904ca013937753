/*
 * Shows sample windows and frames, then reads back what Qt made of the style sheets: palette
 * colours, font pixel sizes, geometry and single pixels of a grabbed image. The forms come from
 * the sample functions or are built in the test, and are exposed before they are measured. What
 * the tests share is process-wide: the application style sheet, which cleanup() empties, the
 * animation scale, set once at the start, and the warning list, filled while the collecting
 * handler is installed.
 */
#include "Calvor.FrameStand.h"
#include "Frame.Dialog.h"
#include "Frame.Toast.Error.h"
#include "ShellLookSamples.h"
#include "uThemes.h"
#include "vesk.ksLoadingIndicator.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <memory>

// The two themes: compiled in, parsed without complaint, carrying the
// colours and sizes the forms are known by; and the frames whose look is
// fixed keep it under either theme.
namespace {

// Global because a Qt message handler is a plain function without a context argument, so it has
// nowhere else to put what it gathers.
QStringList gWarnings;

// While installed it takes the place of the previous handler, so debug and info messages are
// dropped here and the kept ones are not printed.
void CollectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg)
        gWarnings << message;
}

// A style sheet's colour reaches the palette when the widget is polished, so the window has to be
// shown before this is asked.
QColor TextColour(QWidget *widget)
{
    return widget->palette().color(QPalette::WindowText);
}

} // namespace

class tst_Themes : public QObject
{
    Q_OBJECT

private slots:
    // Runs before the first test, because the frames are measured after one round of events, with
    // no wait for an animation to end.
    void initTestCase() { TFrameStand::SetAnimationDurationScale(0); }
    // The style sheet belongs to the application and would otherwise colour the next test or data
    // row too.
    void cleanup() { qApp->setStyleSheet(QString()); }

    void themesAreCompiledInAndParse_data()
    {
        QTest::addColumn<TTheme>("theme");
        QTest::addColumn<QString>("path");
        QTest::newRow("dark") << TTheme::Dark << ":/styles/dark.qss";
        QTest::newRow("blue") << TTheme::Blue << ":/styles/blue.qss";
    }

    void themesAreCompiledInAndParse()
    {
        QFETCH(TTheme, theme);
        QFETCH(QString, path);
        QCOMPARE(ThemeResourcePath(theme), path);
        QVERIFY(QFile::exists(path));
        // 1000 characters is a floor against an empty or stub resource, not the expected size.
        QVERIFY(ThemeStyleSheet(theme).size() > 1000);
        QVERIFY(QFile::exists(":/images/check-white.svg"));
        QVERIFY(QFile::exists(":/images/chevron-down-light.svg"));

        // The list outlives a data row, so it is emptied before the handler goes in; else "blue"
        // would be judged by what "dark" left.
        gWarnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(CollectWarnings);
        ApplyApplicationTheme(theme);
        auto sample = theme == TTheme::Dark ? DarkThemeSample() : LoginLikeForm();
        sample->show();
        QVERIFY(QTest::qWaitForWindowExposed(sample.get()));
        // Painting can raise warnings that parsing does not, so the form is drawn once while the
        // handler still listens.
        sample->grab();
        qInstallMessageHandler(previous);
        // These come from platform plugins without size hint support and say nothing about the
        // style sheet.
        gWarnings.removeIf([](const QString &w) { return w.contains("propagateSizeHints"); });
        QVERIFY2(gWarnings.isEmpty(), qPrintable(gWarnings.join('\n')));
    }

    void darkThemeCarriesTheMainWindowsLook()
    {
        auto main = DarkThemeSample();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        auto *user = main->findChild<QLabel *>("lblBtnOptions");
        QCOMPARE(TextColour(user), QColor("#23B3FF"));
        QCOMPARE(user->font().pixelSize(), 16);
        auto *banner = main->findChild<QLabel *>("rectngNoVESKConnection");
        QCOMPARE(banner->size(), QSize(145, 46));
        const QImage image = main->grab().toImage();
        // The point lies 2 pixels inside the banner's corner, clear of its edge; geometry() is
        // relative to the parent and is used here as a position in the window's grab.
        QCOMPARE(image.pixelColor(banner->geometry().topLeft() + QPoint(2, 2)), QColor("#FF69B4"));
        auto *header = main->findChild<QLabel *>("lblHeader");
        QCOMPARE(header->font().pixelSize(), 36);
        QCOMPARE(TextColour(header), QColor(Qt::white));
    }

    void blueThemeCarriesTheLoginFormsLook()
    {
        auto login = LoginLikeForm();
        login->show();
        QVERIFY(QTest::qWaitForWindowExposed(login.get()));
        const QImage image = login->grab().toImage();
        QCOMPARE(image.pixelColor(3, login->height() / 2), QColor("#333333"));
        auto *link = login->findChild<QLabel *>("lblResetPassword");
        // rgb() leaves the alpha out, so a link colour with another opacity still compares equal.
        QCOMPARE(TextColour(link).rgb(), QColor("#29CCF6").rgb());
        QCOMPARE(link->font().pixelSize(), 15);
        QCOMPARE(login->findChild<QLabel *>("lblCalvor")->font().pixelSize(), 40);
        QCOMPARE(login->findChild<QLabel *>("lblLoginTitle")->font().pixelSize(), 22);
        auto *edit = login->findChild<QLineEdit *>("edtUserName");
        QCOMPARE(edit->palette().color(QPalette::Text), QColor("#232323"));
        QCOMPARE(edit->parentWidget()->height(), 42);
    }

    void fixedLooksHoldUnderEitherTheme_data()
    {
        QTest::addColumn<TTheme>("theme");
        QTest::newRow("dark") << TTheme::Dark;
        QTest::newRow("blue") << TTheme::Blue;
    }

    void fixedLooksHoldUnderEitherTheme()
    {
        QFETCH(TTheme, theme);
        ApplyApplicationTheme(theme);
        TFrameStandContainer container;
        QWidget form;
        form.resize(400, 500);
        // The theme is set on the application and again on the form, so the frames made below sit
        // under both.
        ApplyTheme(&form, theme);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        TFrameInfo *dialogInfo = container.findChild<TFrameStand *>("FrameStandHub")->NewFrame<TfraDialog>(&form, "Dialog");
        auto *dialog = dialogInfo->FrameAs<TfraDialog>();
        dialog->ShowOptions(TDialogType::OK_DIALOG, "Nova conta", "Sua conta foi criada com sucesso!", "Ok");
        dialogInfo->Show();
        TFrameInfo *toastInfo =
            container.findChild<TFrameStand *>("FrameStandDialogs")->NewFrame<TfraToastError>(&form, "ErrorMessage");
        auto *toast = toastInfo->FrameAs<TfraToastError>();
        toast->setMessage("Ocorreu algum erro. Contacte a Vesk");
        toastInfo->Show();
        // Locals end in reverse order: the overlay goes before the form it covers, and the form
        // before the container.
        TVeskksLoadingIndicator overlay(&form);
        overlay.ShowLoading();
        QCoreApplication::processEvents();

        // The expected values from here on are the same literals for both data rows, which is what
        // proves the look does not follow the theme.
        QCOMPARE(dialog->findChild<QLabel *>("lblTitle")->font().pixelSize(), 18);
        QCOMPARE(TextColour(dialog->findChild<QLabel *>("lblTitle")), QColor("#212121"));
        QCOMPARE(dialog->findChild<QToolButton *>("btnOk")->palette().color(QPalette::ButtonText), QColor("#DC143C"));
        QCOMPARE(TextColour(toast->findChild<QLabel *>("lblMessage")), QColor(Qt::white));
        QCOMPARE(toast->findChild<QLabel *>("lblMessage")->font().pixelSize(), 14);
        QCOMPARE(TextColour(overlay.Indicator()->findChild<QLabel *>("FLabel")), QColor(Qt::white));
        QCOMPARE(overlay.Indicator()->findChild<QLabel *>("FLabel")->font().pixelSize(), 14);
        const QImage image = form.grab().toImage();
        // 3 pixels in from the toast's top right corner, mapped to the form because the grab is in
        // the form's coordinates.
        QCOMPARE(image.pixelColor(toast->mapTo(&form, QPoint(toast->width() - 3, 3))), QColor("#E53935"));
        QCOMPARE(image.pixelColor(dialog->mapTo(&form, QPoint(20, 100))), QColor(Qt::white));
        overlay.HideLoading();
    }
};

QTEST_MAIN(tst_Themes)
#include "tst_Themes.moc"
