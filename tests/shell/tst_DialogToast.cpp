/*
 * Puts the message dialog and the error toast on the stands of a frame container, over a
 * login-like form, and checks their looks and how each of them ends. NewDialog() and NewToast()
 * take the same path: the stand makes the frame, the frame gets its texts, the stand shows it.
 * Closing by the button or the close mark runs OnClose and takes the frame off its stand, while a
 * click elsewhere or a loss of focus only hides the toast. Errors thrown by OnClose arrive in one
 * list through the message notifier. Widgets are deleted later than they leave the stand, so tests
 * that look for the deletion first deliver it themselves.
 */
#include "Calvor.FrameStand.h"
#include "Frame.Dialog.h"
#include "Frame.Toast.Error.h"
#include "ShellLookSamples.h"
#include "uMessageNotifier.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <memory>
#include <stdexcept>

// The message dialog and the error toast on the container's stands, over a
// form like the login form: texts, the button and close-mark rules, the
// toast's popup that hides it on a click elsewhere or when the form loses
// the focus.
namespace {

const QString kResetMessage =
    QStringLiteral("Mensagem para trocar a senha foi enviada para o email ana@example.com");

// Goes through the form's window, so a veil or bar on top at that point gets the click. Tests that
// click a button directly skip this and would not notice a cover.
void ClickAt(QWidget *form, QWidget *target, QPoint offset = {})
{
    const QPoint point = target->mapTo(form, target->rect().center() + offset);
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, point);
    QCoreApplication::processEvents();
}

// processEvents() does not carry out deleteLater() requests made at this level; they have to be
// sent by naming their event type. Without this a QPointer to a closed frame would still be set.
void DeleteDeferred()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class tst_DialogToast : public QObject
{
    Q_OBJECT

private:
    // The container keeps the frames, the form is what they are shown on. cleanup() drops the
    // container first, while the form still exists.
    std::unique_ptr<TFrameStandContainer> container;
    std::unique_ptr<QWidget> form;
    QStringList shownErrors;

    // The returned info belongs to the container and must not be used once the dialog is closed.
    TFrameInfo *NewDialog(TDialogType type = TDialogType::OK_DIALOG)
    {
        TFrameInfo *info = container->FrameStandHub()->NewFrame<TfraDialog>(form.get(), "Dialog");
        info->FrameAs<TfraDialog>()->ShowOptions(type, "Alterar senha", kResetMessage, "Entendi");
        info->Show();
        QCoreApplication::processEvents();
        return info;
    }

    // Uses the container's other stand, so dialogs and toasts are counted apart.
    TFrameInfo *NewToast(const QString &message)
    {
        TFrameInfo *info =
            container->FrameStandDialogs()->NewFrame<TfraToastError>(form.get(), "ErrorMessage");
        info->FrameAs<TfraToastError>()->setMessage(message);
        info->Show();
        QCoreApplication::processEvents();
        return info;
    }

private slots:
    void initTestCase()
    {
        // With a scale of 0 showing and hiding take no time, so the tests can check the result
        // right after the call.
        TFrameStand::SetAnimationDurationScale(0);
        // Installed once for the whole run and bound to this object; init() empties the list, so
        // each test sees its own errors only.
        MessageNotifier::SetHandler([this](TMessageKind, const QString &text) {
            shownErrors << text;
            return true;
        });
    }

    void init()
    {
        shownErrors.clear();
        container = std::make_unique<TFrameStandContainer>();
        form = LoginLikeForm();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        QCoreApplication::processEvents();
    }

    void cleanup()
    {
        container.reset();
        form.reset();
        // Carries out deletions the test left pending, so that none of them falls into the next
        // test.
        DeleteDeferred();
    }

    // ---- dialog ----------------------------------------------------------

    void dialogShowsItsTextsInTheCentre()
    {
        TFrameInfo *info = NewDialog();
        QCOMPARE(info->StyleName(), QString("Dialog"));
        auto *dialog = info->FrameAs<TfraDialog>();
        QCOMPARE(dialog->findChild<QLabel *>("lblTitle")->text(), QString("Alterar senha"));
        QCOMPARE(dialog->TextMessage()->text(), kResetMessage);
        QCOMPARE(dialog->findChild<QToolButton *>("btnOk")->text(), QString("Entendi"));
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->size(), QSize(238, 177));
        // Both centres are compared in form coordinates, as the dialog sits inside its stand and
        // not directly on the form.
        QCOMPARE(dialog->mapTo(form.get(), dialog->rect().center()), form->rect().center());
        // The veil of the stand covers the form.
        QWidget *veil = info->Stand()->findChild<QWidget *>("background");
        QVERIFY(veil && veil->isVisible());
        QCOMPARE(veil->size(), form->size());
        QCOMPARE(dialog->findChild<QWidget *>("lyt01Header")->height(), 50);
        QCOMPARE(dialog->findChild<QWidget *>("lyt03Bottom")->height(), 35);
        QCOMPARE(dialog->findChild<QToolButton *>("btnOk")->height(), 35);
        QVERIFY(dialog->findChild<QToolButton *>("btnOk")->width() >= 62);
        // Maps the button's right edge into the dialog: 238 wide less a margin of 8 puts it at
        // 230, however wide the text makes the button.
        QCOMPARE(dialog->findChild<QToolButton *>("btnOk")->mapTo(dialog, QPoint(dialog->findChild<QToolButton *>("btnOk")->width(), 0)).x(), 238 - 8);
        QCOMPARE(dialog->findChild<QLabel *>("lblTitle")->font().pixelSize(), 18);
        QVERIFY(dialog->findChild<QLabel *>("lblTitle")->font().bold());
        QVERIFY(dialog->findChild<QToolButton *>("btnOk")->font().bold());
        QCOMPARE(dialog->findChild<QToolButton *>("btnOk")->palette().color(QPalette::ButtonText), QColor("#DC143C"));
        SaveScreenshot(form.get(), "dialog");
    }

    void dialogBreaksLinesAtCarriageReturns()
    {
        TFrameInfo *info = NewDialog();
        // Called on a dialog that is already shown, so this also covers replacing its texts. The
        // carriage return has to become a line feed for the label to break the line there.
        info->FrameAs<TfraDialog>()->ShowOptions(TDialogType::OK_DIALOG, "Verifique seu e-mail!",
                                                 "Sua conta foi criada com sucesso!\rNós mandamos",
                                                 "Ok");
        QCOMPARE(info->FrameAs<TfraDialog>()->TextMessage()->text(),
                 QString("Sua conta foi criada com sucesso!\nNós mandamos"));
    }

    void dialogTypesLookAlike()
    {
        TFrameInfo *okInfo = NewDialog(TDialogType::OK_DIALOG);
        // The picture is taken before Close(), which gives up the frame; the image is a copy and
        // outlives it. The two are then compared pixel by pixel.
        const QImage ok = okInfo->Frame()->grab().toImage();
        okInfo->Close();
        TFrameInfo *errorInfo = NewDialog(TDialogType::ERROR_DIALOG);
        const QImage error = errorInfo->Frame()->grab().toImage();
        QCOMPARE(error, ok);
    }

    void buttonHidesRunsOnCloseAndFrees_data()
    {
        QTest::addColumn<bool>("withOnClose");
        QTest::newRow("with OnClose") << true;
        QTest::newRow("without OnClose") << false;
    }

    void buttonHidesRunsOnCloseAndFrees()
    {
        QFETCH(bool, withOnClose);
        TFrameInfo *info = NewDialog();
        // Becomes null when the widget is deleted, which tells a freed dialog from one that is
        // merely hidden.
        QPointer<QWidget> dialog = info->Frame();
        int calls = 0;
        bool hiddenWhenCalled = false;
        if (withOnClose)
            info->FrameAs<TfraDialog>()->setOnClose([&] {
                ++calls;
                // The callback still uses info, so the order has to be hide, OnClose, free.
                // Freeing first would leave this line with a dead pointer.
                hiddenWhenCalled = !info->IsVisible();
            });
        QTest::mouseClick(info->FrameAs<TfraDialog>()->findChild<QToolButton *>("btnOk"), Qt::LeftButton);
        QCOMPARE(calls, withOnClose ? 1 : 0);
        QCOMPARE(hiddenWhenCalled, withOnClose);
        // The stand forgets the frame at once, but the widget goes only with the deferred deletion
        // below.
        QCOMPARE(container->FrameStandHub()->Count(), 0);
        DeleteDeferred();
        QVERIFY(!dialog);
        QVERIFY(shownErrors.isEmpty());
    }

    void failingOnCloseIsShownAndTheDialogStillCloses()
    {
        TFrameInfo *info = NewDialog();
        // The exception must not escape into Qt's event handling. It is turned into one shown
        // message, and the closing goes on as if OnClose had returned.
        info->FrameAs<TfraDialog>()->setOnClose([] { throw std::runtime_error("falhou"); });
        QTest::mouseClick(info->FrameAs<TfraDialog>()->findChild<QToolButton *>("btnOk"), Qt::LeftButton);
        QCOMPARE(shownErrors, QStringList{"falhou"});
        QCOMPARE(container->FrameStandHub()->Count(), 0);
    }

    void dialogBlocksTheFormBeneath()
    {
        auto *below = form->findChild<QPushButton *>("btnBelow");
        QSignalSpy clicked(below, &QPushButton::clicked);
        // The click is aimed at the button but lands on the veil. The dialog stays open, and
        // cleanup() disposes of it with the container.
        NewDialog();
        ClickAt(form.get(), below);
        QCOMPARE(clicked.count(), 0);
    }

    // ---- toast -----------------------------------------------------------

    void toastIsARedBarAtTheTop()
    {
        TFrameInfo *info = NewToast("Este e-mail ainda não foi verificado.");
        // FrameStandDialogs has no "ErrorMessage": a plain layout, no veil.
        QCOMPARE(info->StyleName(), QString());
        QVERIFY(!info->Stand()->findChild<QWidget *>("background"));
        auto *toast = info->FrameAs<TfraToastError>();
        QVERIFY(toast->isVisible());
        QCOMPARE(toast->findChild<QLabel *>("lblMessage")->text(), QString("Este e-mail ainda não foi verificado."));
        QVERIFY(toast->findChild<TToastPopup *>("Popup1")->IsOpen());
        QCOMPARE(toast->mapTo(form.get(), QPoint(0, 0)), QPoint(0, 0));
        // The bar spans the whole width of the form at a fixed height of 68.
        QCOMPARE(toast->size(), QSize(form->width(), 68));
        QCOMPARE(toast->findChild<QWidget *>("lytButton")->width(), 30);
        QCOMPARE(toast->findChild<QLabel *>("imgClose")->size(), QSize(16, 16));
        QCOMPARE(toast->findChild<QLabel *>("imgClose")->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(toast->findChild<QLabel *>("lblMessage")->font().pixelSize(), 14);
        QVERIFY(toast->findChild<QLabel *>("lblMessage")->font().bold());
        const QImage image = form->grab().toImage();
        // A point 3 in from the top right corner, clear of the text and the close mark, where only
        // the bar's own colour shows.
        QCOMPARE(image.pixelColor(toast->width() - 3, 3), QColor("#E53935"));
        SaveScreenshot(form.get(), "toast");
    }

    void toastBreaksLinesAtCarriageReturns()
    {
        TFrameInfo *info = NewToast("Um erro inesperado ocorreu.\rMensagem do servidor: x");
        QCOMPARE(info->FrameAs<TfraToastError>()->findChild<QLabel *>("lblMessage")->text(),
                 QString("Um erro inesperado ocorreu.\nMensagem do servidor: x"));
    }

    void closeMarkRunsOnCloseAndFrees()
    {
        TFrameInfo *info = NewToast("Ocorreu algum erro. Contacte a Vesk");
        QPointer<QWidget> toast = info->Frame();
        int calls = 0;
        info->FrameAs<TfraToastError>()->setOnClose([&] { ++calls; });
        // The close mark must not count as a click elsewhere, which would only hide the toast:
        // OnClose has to run and the frame has to be freed.
        ClickAt(form.get(), info->FrameAs<TfraToastError>()->findChild<QLabel *>("imgClose"));
        QCOMPARE(calls, 1);
        QCOMPARE(container->FrameStandDialogs()->Count(), 0);
        DeleteDeferred();
        QVERIFY(!toast);
    }

    void clickElsewhereHidesTheToastAndStillReachesItsTarget_data()
    {
        QTest::addColumn<bool>("onTheToast");
        QTest::newRow("on the form") << false;
        QTest::newRow("on the toast's text") << true;
    }

    void clickElsewhereHidesTheToastAndStillReachesItsTarget()
    {
        QFETCH(bool, onTheToast);
        auto *below = form->findChild<QPushButton *>("btnBelow");
        QSignalSpy clicked(below, &QPushButton::clicked);
        TFrameInfo *info = NewToast("Senha ou usuário inválido.");
        int closeCalls = 0;
        info->FrameAs<TfraToastError>()->setOnClose([&] { ++closeCalls; });
        if (onTheToast)
            ClickAt(form.get(), info->FrameAs<TfraToastError>()->findChild<QLabel *>("lblMessage"));
        else
            ClickAt(form.get(), below);
        QVERIFY(!info->IsVisible());
        QVERIFY(!info->FrameAs<TfraToastError>()->findChild<TToastPopup *>("Popup1")->IsOpen());
        // Hidden, not freed: it stays on its stand until the stand is cleared.
        QCOMPARE(container->FrameStandDialogs()->Count(), 1);
        // Hiding is not closing: OnClose is left for the close mark.
        QCOMPARE(closeCalls, 0);
        // Hiding the toast must not swallow the click, so the button under the pointer still gets
        // it. On the toast's own text there is no button to reach.
        QCOMPARE(clicked.count(), onTheToast ? 0 : 1);
        // A hidden toast still takes up a place on its stand, and clearing the stand is what
        // removes it.
        container->FrameStandDialogs()->CloseAll();
        QCOMPARE(container->FrameStandDialogs()->Count(), 0);
    }

    void focusLeavingTheFormHidesTheToast()
    {
        TFrameInfo *info = NewToast("Senha ou usuário inválido.");
        QWidget other;
        other.resize(200, 100);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        other.activateWindow();
        // Some platforms, such as those without a real window system, never make the second window
        // active. The toast then has nothing to react to, so the test is skipped and does not
        // fail.
        if (!QTest::qWaitForWindowActive(&other))
            QSKIP("this platform does not move the focus between windows");
        // The change of focus arrives through the event loop, so the check is repeated until the
        // toast has gone. As after a click elsewhere, it is hidden and still counted.
        QTRY_VERIFY(!info->IsVisible());
        QCOMPARE(container->FrameStandDialogs()->Count(), 1);
    }

    void secondToastIsASecondBar()
    {
        TFrameInfo *first = NewToast("Primeira mensagem");
        // Showing another toast neither replaces nor hides the one already up.
        TFrameInfo *second = NewToast("Segunda mensagem");
        QVERIFY(first->IsVisible() && second->IsVisible());
        QCOMPARE(container->FrameStandDialogs()->Count(), 2);
        // The newer bar lies on top; its close mark closes it alone.
        ClickAt(form.get(), second->FrameAs<TfraToastError>()->findChild<QLabel *>("imgClose"));
        QCOMPARE(container->FrameStandDialogs()->Count(), 1);
        // For the older bar, the click on the newer one's mark does not count as a click
        // elsewhere, so it stays visible and its own mark can be reached next.
        QVERIFY(first->IsVisible());
        ClickAt(form.get(), first->FrameAs<TfraToastError>()->findChild<QLabel *>("imgClose"));
        QCOMPARE(container->FrameStandDialogs()->Count(), 0);
    }

    void failingOnCloseOfTheToastIsShown()
    {
        TFrameInfo *info = NewToast("x");
        // As with the dialog, a failing callback gives one message and does not keep the toast on
        // its stand.
        info->FrameAs<TfraToastError>()->setOnClose([] { throw std::runtime_error("falhou"); });
        ClickAt(form.get(), info->FrameAs<TfraToastError>()->findChild<QLabel *>("imgClose"));
        QCOMPARE(shownErrors, QStringList{"falhou"});
        QCOMPARE(container->FrameStandDialogs()->Count(), 0);
    }
};

QTEST_MAIN(tst_DialogToast)
#include "tst_DialogToast.moc"
