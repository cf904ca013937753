/*
 * Checks the busy overlay from the user's side of a real, shown window: what is visible and where,
 * which clicks and keys get through, where the focus stays, how dark the form turns. A fresh form
 * with its own overlay is built before each test function and data row and dropped afterwards, so
 * a setting made in one does not reach the next. The usual path is to set properties, call
 * ShowLoading(), probe the form with window-level clicks and focus-level keys, call HideLoading()
 * and probe again. Settings have to come before ShowLoading(), as a shown overlay keeps the
 * caption and modality it was shown with.
 */
#include "ShellLookSamples.h"
#include "vesk.ksLoadingIndicator.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

// The busy overlay on real forms: shown and hidden, its caption and arc,
// input blocked or let through beneath it, the darkening, the spinner.
namespace {

// Mouse input as the window system delivers it: to the window, at a point,
// so that whatever lies on top at that point receives it.
void ClickAt(QWidget *form, QWidget *target)
{
    // The form must be a shown top-level window, since windowHandle() is null before the native
    // window exists. The click is aimed at the target's centre in form coordinates, so a veil
    // lying there takes it instead of the target.
    const QPoint point = target->mapTo(form, target->rect().center());
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, point);
    QCoreApplication::processEvents();
}

// Keys as the window system delivers them: to whatever has the focus.
void TypeIntoFocus(const QString &text)
{
    // focusWidget() is null while no window of the program is active. QVERIFY returns from this
    // helper alone: the failure is recorded, but the calling test runs on.
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClicks(focus, text);
}

// A weighted grey from 0 to 255, (11 r + 16 g + 5 b) / 32: (200, 100, 40) gives 4000 / 32 = 125.
// Halving all three channels halves it, apart from rounding, which the fade test relies on.
int Brightness(const QColor &colour)
{
    return qGray(colour.rgb());
}

} // namespace

class tst_BusyOverlay : public QObject
{
    Q_OBJECT

private:
    // Button and edit are widgets inside the form, looked up by name in init(), so these pointers
    // are good only as long as the form lives.
    std::unique_ptr<QWidget> form;
    QPushButton *button = nullptr;
    QLineEdit *edit = nullptr;
    TVeskksLoadingIndicator *overlay = nullptr;

private slots:
    void init()
    {
        // The order matters: keyboard focus needs a window that is exposed and active, so the edit
        // is given the focus last. Several tests take it for granted that the edit has the focus
        // when they begin.
        form = LoginLikeForm();
        button = form->findChild<QPushButton *>("btnBelow");
        edit = form->findChild<QLineEdit *>("edtUserName");
        overlay = new TVeskksLoadingIndicator(form.get());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        edit->setFocus();
        QCoreApplication::processEvents();
    }

    // Does nothing when a test has already dropped the form itself, as
    // followsItsOwnerToAnotherForm() does.
    void cleanup() { form.reset(); }

    void startsHiddenWithItsDefaults()
    {
        QVERIFY(!overlay->IsVisible());
        QVERIFY(!overlay->IsModal());
        QVERIFY(!overlay->FadeBackground());
        QCOMPARE(overlay->LoadingText()->Text(), QString("LOADING..."));
        QVERIFY(overlay->LoadingText()->Visible());
        // Indicator() already returns a box at this point, yet a search from the form finds
        // neither box nor veil: they join the form's widgets only once the overlay is prepared or
        // shown.
        QVERIFY(!form->findChild<QWidget *>("FIndicator"));
        QVERIFY(!form->findChild<QWidget *>("FModalBackground"));
        QCOMPARE(overlay->Indicator()->findChild<QTimer *>("FTimer")->interval(), 25);
    }

    void hideWhileHiddenChangesNothing()
    {
        // The count would rise if hiding created the box and veil on demand, so it shows that a
        // needless HideLoading() adds no widgets to the form.
        const int children = form->findChildren<QWidget *>().size();
        overlay->HideLoading();
        QVERIFY(!overlay->IsVisible());
        QCOMPARE(form->findChildren<QWidget *>().size(), children);
        QVERIFY(edit->hasFocus());
    }

    void showsOverTheWholeFormAndHidesAgain()
    {
        overlay->ShowLoading();
        QVERIFY(overlay->IsVisible());
        auto *box = form->findChild<TVeskksLoadingIndicatorObject *>("FIndicator");
        auto *veil = form->findChild<QWidget *>("FModalBackground");
        QVERIFY(box && veil);
        QVERIFY(box->isVisible() && veil->isVisible());
        QCOMPARE(veil->geometry(), form->rect());
        QCOMPARE(box->size(), QSize(100, 100));
        QCOMPARE(box->geometry().center(), form->rect().center());
        QVERIFY(box->IsAnimating());
        // The box lies above the veil, the veil above the form's widgets.
        const QObjectList order = form->children();
        // Among sibling widgets the child list is also the stacking order, with the last one on
        // top, so comparing indexes compares heights.
        QVERIFY(order.indexOf(box) > order.indexOf(veil));

        // Resized while the overlay is up: the veil has to grow with the form and the box has to
        // move to the new centre, without another ShowLoading().
        form->resize(500, 400);
        QCoreApplication::processEvents();
        QCOMPARE(veil->geometry(), form->rect());
        QCOMPARE(box->geometry().center(), form->rect().center());

        overlay->HideLoading();
        QVERIFY(!overlay->IsVisible());
        // The spinner has to stop along with the box; a hidden box with a running timer would keep
        // waking the program.
        QVERIFY(!box->IsAnimating());
        QVERIFY(!box->isVisible());
        QVERIFY(!veil->isVisible());

        // The same overlay serves many waits.
        overlay->ShowLoading();
        QVERIFY(overlay->IsVisible());
        QVERIFY(form->findChild<QWidget *>("FIndicator")->isVisible());
        overlay->HideLoading();
    }

    void captionPlacesTheArc_data()
    {
        // The arc is 40 high in a box of 100. With a caption to read, the bottom 30 belong to the
        // text and the arc is centred in the 70 above: (70 - 40) / 2 = 15. With an empty or hidden
        // caption it is centred in the whole box: (100 - 40) / 2 = 30.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<int>("arcTop");
        QTest::addColumn<bool>("wide");
        QTest::newRow("caption") << "Carregando..." << true << 15 << false;
        QTest::newRow("empty caption") << "" << true << 30 << false;
        QTest::newRow("hidden caption") << "Aguarde..." << false << 30 << false;
        QTest::newRow("long caption") << "Aguarde enquanto o software é encerrado" << true << 15 << true;
        QTest::newRow("long hidden caption") << "Aguarde enquanto o software é encerrado" << false << 30
                                             << false;
    }

    void captionPlacesTheArc()
    {
        QFETCH(QString, text);
        QFETCH(bool, visible);
        QFETCH(int, arcTop);
        QFETCH(bool, wide);
        overlay->LoadingText()->setText(text);
        overlay->LoadingText()->setVisible(visible);
        overlay->ShowLoading();
        TVeskksLoadingIndicatorObject *box = overlay->Indicator();
        auto *caption = box->findChild<QLabel *>("FLabel");
        QVERIFY(caption);
        QCOMPARE(box->height(), 100);
        // Only a visible long caption widens the box; a hidden one must leave it at 100, however
        // long its text is.
        if (wide) // the caption is read on one line
            QVERIFY(box->width() >= caption->fontMetrics().horizontalAdvance(text));
        else
            QCOMPARE(box->width(), 100);
        QCOMPARE(box->geometry().center(), form->rect().center());
        // The arc stays centred sideways as the box widens: in a box of 100 its left edge is at
        // 30, in one of 260 it would be at 110.
        QCOMPARE(box->findChild<TVeskksLoadingIndicatorArc *>("FArc")->geometry(), QRect((box->width() - 40) / 2, arcTop, 40, 40));
        QCOMPARE(caption->isVisible(), visible);
        QCOMPARE(caption->text(), text);
        // The caption keeps its strip of 30 at the bottom even when it is hidden or empty; only
        // the arc moves.
        QCOMPARE(caption->geometry(), QRect(0, 70, box->width(), 30));
        QCOMPARE(caption->alignment(), Qt::AlignCenter);
        overlay->HideLoading();
    }

    void settingsTakeEffectAtTheNextShow()
    {
        overlay->LoadingText()->setText("Carregando...");
        overlay->ShowLoading();
        overlay->LoadingText()->setText("Aguarde...");
        overlay->setIsModal(true);
        // The overlay's own settings have changed by now, but the label and the veil still hold
        // what the running wait was shown with. The next ShowLoading() passes the new values on.
        QCOMPARE(overlay->Indicator()->findChild<QLabel *>("FLabel")->text(), QString("Carregando..."));
        QVERIFY(!overlay->ModalBackground()->IsModal());
        overlay->HideLoading();
        overlay->ShowLoading();
        QCOMPARE(overlay->Indicator()->findChild<QLabel *>("FLabel")->text(), QString("Aguarde..."));
        QVERIFY(overlay->ModalBackground()->IsModal());
        overlay->HideLoading();
    }

    void modalBlocksInputBeneath_data()
    {
        QTest::addColumn<bool>("modal");
        QTest::newRow("modal") << true;
        QTest::newRow("not modal") << false;
    }

    void modalBlocksInputBeneath()
    {
        QFETCH(bool, modal);
        QSignalSpy clicked(button, &QPushButton::clicked);
        overlay->setIsModal(modal);
        overlay->ShowLoading();

        ClickAt(form.get(), button);
        // Without modality the veil still lies over the button, so it has to let the click through
        // to what is beneath.
        QCOMPARE(clicked.count(), modal ? 0 : 1);
        // A click that got through may have moved the focus to the button, so the edit gets it
        // back before the typing.
        edit->setFocus();
        TypeIntoFocus("ab");
        QCOMPARE(edit->text(), modal ? QString() : QString("ab"));
        // Tab does not move the focus either, and Enter reaches nobody.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget() == edit, modal);
        QSignalSpy returned(edit, &QLineEdit::returnPressed);
        // Sent to the edit itself and not to the focus widget, because in the case that is not
        // modal the Tab before it has moved the focus away.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(returned.count(), modal ? 0 : 1);

        overlay->HideLoading();
        ClickAt(form.get(), button);
        // The count runs on from the first click: 0 + 1 when modal, 1 + 1 when not.
        QCOMPARE(clicked.count(), modal ? 1 : 2);
    }

    void modalOverlayLeavesTheFocusInPlace()
    {
        edit->setFocus();
        // editingFinished is emitted when an edit loses the focus, so a count of zero shows that
        // the focus did not leave even for a moment. hasFocus() alone would miss a loss that was
        // made good before the check.
        QSignalSpy finished(edit, &QLineEdit::editingFinished);
        overlay->setIsModal(true);
        overlay->ShowLoading();
        QVERIFY(edit->hasFocus());
        overlay->HideLoading();
        QVERIFY(edit->hasFocus());
        QCOMPARE(finished.count(), 0);
        TypeIntoFocus("ok");
        QCOMPARE(edit->text(), QString("ok"));
    }

    // Shown and hidden again, the overlay leaves the form's keyboard focus
    // and its tab order as they were, and a click reaches the form again.
    void hiddenAgainLeavesFocusAndTabOrder_data()
    {
        QTest::addColumn<bool>("modal");
        QTest::newRow("modal") << true;
        QTest::newRow("not modal") << false;
    }
    void hiddenAgainLeavesFocusAndTabOrder()
    {
        QFETCH(bool, modal);
        // The focus chain is a ring, so the walk starts after the form and ends on coming back to
        // it. Widgets that Tab does not stop at are left out.
        const auto tabOrder = [this] {
            QList<QWidget *> order;
            for (QWidget *w = form->nextInFocusChain(); w != form.get(); w = w->nextInFocusChain())
                if (w->focusPolicy() & Qt::TabFocus)
                    order << w;
            return order;
        };
        const QList<QWidget *> before = tabOrder();
        QVERIFY(before.contains(edit) && before.contains(button));
        overlay->setIsModal(modal);
        // Two rounds, because the first places the box and veil on the form for the first time and
        // the second brings back parts that were already used.
        for (int wait = 0; wait < 2; ++wait) {
            overlay->ShowLoading();
            QCoreApplication::processEvents();
            overlay->HideLoading();
        }
        QVERIFY(edit->hasFocus());
        QCOMPARE(tabOrder(), before);
        QTest::keyClick(edit, Qt::Key_Tab);
        // The remainder wraps the order round: if the edit is the last of the stops, Tab goes to
        // the one at index 0.
        QCOMPARE(QApplication::focusWidget(), before.at((before.indexOf(edit) + 1) % before.size()));
        QSignalSpy clicked(button, &QPushButton::clicked);
        ClickAt(form.get(), button);
        QCOMPARE(clicked.count(), 1);
    }

    // A form whose screens each have an overlay: the one shown is the one
    // found on the form, not another one waiting hidden for its next use.
    void theShownOverlayIsTheOneOnTheForm()
    {
        auto *other = new TVeskksLoadingIndicator(form.get());
        other->ShowLoading();
        other->HideLoading();
        overlay->setIsModal(true);
        overlay->ShowLoading();
        // findChild() returns a single match, so with two overlays on one form it must come upon
        // the shown one's parts first. Below, the roles are swapped, so the order of creation
        // cannot be what decides.
        QCOMPARE(form->findChild<TVeskksLoadingIndicatorVeil *>(), overlay->ModalBackground());
        QCOMPARE(form->findChild<TVeskksLoadingIndicatorObject *>(), overlay->Indicator());
        QVERIFY(!other->ModalBackground()->isVisible() && !other->Indicator()->isVisible());
        overlay->HideLoading();
        other->ShowLoading();
        QCOMPARE(form->findChild<TVeskksLoadingIndicatorVeil *>(), other->ModalBackground());
        other->HideLoading();
    }

    // Made ready ahead of the first wait: hidden and set aside on the form
    // as a wait leaves them; the wait then shows them as usual. Nothing on
    // a form not made yet, nor while shown.
    void preparedAheadOfTheFirstWait()
    {
        // This widget is never shown, so there is no form to set anything aside on, and both parts
        // keep having no parent.
        auto unplaced = std::make_unique<QWidget>();
        auto *early = new TVeskksLoadingIndicator(unplaced.get());
        early->Prepare();
        QVERIFY(!early->Indicator()->parentWidget() && !early->ModalBackground()->parentWidget());

        auto *owner = new QWidget(form.get());
        auto *wait = new TVeskksLoadingIndicator(owner);
        wait->Prepare();
        for (QWidget *part : {static_cast<QWidget *>(wait->Indicator()), static_cast<QWidget *>(wait->ModalBackground())}) {
            // Set aside means inside the form's window but not as the form's direct child.
            // ShowLoading() then makes the box a direct child of the form.
            QCOMPARE(part->window(), form.get());
            QVERIFY(part->parentWidget() != form.get());
            QVERIFY(!part->isVisible());
        }
        QVERIFY(!wait->IsVisible());
        QCOMPARE(QApplication::focusWidget(), edit);
        wait->setIsModal(true);
        wait->ShowLoading();
        QCOMPARE(wait->Indicator()->parentWidget(), form.get());
        QVERIFY(wait->Indicator()->isVisible() && wait->ModalBackground()->isVisible());
        QCOMPARE(wait->ModalBackground()->geometry(), form->rect());
        // A Prepare() during a wait must not set the parts aside again, or the box would vanish
        // from under the user.
        wait->Prepare();
        QCOMPARE(wait->Indicator()->parentWidget(), form.get());
        QVERIFY(wait->Indicator()->isVisible());
        wait->HideLoading();
        QCOMPARE(QApplication::focusWidget(), edit);
    }

    // The overlay shows on the form its owner is on at the time: moved to
    // another form, it follows; the form it was on may then go, and take
    // the hidden box and veil with it.
    void followsItsOwnerToAnotherForm()
    {
        auto *owner = new QWidget(form.get());
        auto *wait = new TVeskksLoadingIndicator(owner);
        wait->ShowLoading();
        wait->HideLoading();

        auto other = LoginLikeForm();
        other->resize(400, 300);
        // ShowLoading() goes by the form the owner is on at that moment, so moving the owner is
        // all it takes to move the overlay.
        owner->setParent(other.get());
        other->show();
        QVERIFY(QTest::qWaitForWindowExposed(other.get()));
        wait->ShowLoading();
        QCOMPARE(wait->Indicator()->parentWidget(), other.get());
        QVERIFY(wait->Indicator()->isVisible() && wait->ModalBackground()->isVisible());
        QCOMPARE(wait->ModalBackground()->geometry(), other->rect());
        QCOMPARE(wait->Indicator()->geometry().center(), other->rect().center());
        QVERIFY(!form->findChild<QWidget *>("FIndicator"));
        wait->HideLoading();

        // Hidden on the first form when that form goes.
        owner->setParent(form.get());
        wait->ShowLoading();
        wait->HideLoading();
        owner->setParent(other.get());
        // The overlay outlives this form because its owner has moved on, but the box and veil left
        // behind are destroyed, so the next show needs new ones. From here on button and edit
        // point at deleted widgets and must not be used.
        form.reset();
        wait->ShowLoading();
        QVERIFY(wait->Indicator() && wait->ModalBackground());
        QCOMPARE(wait->Indicator()->parentWidget(), other.get());
        QVERIFY(wait->Indicator()->isVisible());
        // The box that replaces the lost one needs a running spinner of its own, not just to be
        // visible.
        QVERIFY(wait->Indicator()->IsAnimating());
        wait->HideLoading();
    }

    // An overlay that covers its owner alone (a screen inside the form): the
    // screen's input is blocked, the rest of the form takes clicks and keys.
    void coveringItsOwnerLeavesTheRestOfTheForm()
    {
        QWidget window;
        auto *row = new QHBoxLayout(&window);
        auto *outside = new QPushButton(QStringLiteral("Sair"), &window);
        auto *outsideEdit = new QLineEdit(&window);
        auto *screen = new QWidget(&window);
        auto *screenColumn = new QVBoxLayout(screen);
        auto *inside = new QPushButton(QStringLiteral("Dentro"), screen);
        auto *insideEdit = new QLineEdit(screen);
        screenColumn->addWidget(inside);
        screenColumn->addWidget(insideEdit);
        row->addWidget(outside);
        row->addWidget(outsideEdit);
        row->addWidget(screen, 1);
        window.resize(600, 300);
        // Declared after the window, so it is destroyed before it, while the screen it covers
        // still exists.
        TVeskksLoadingIndicator screenOverlay(screen);
        screenOverlay.setIsModal(true);
        screenOverlay.setCoversOwnerOnly(true);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        screenOverlay.ShowLoading();
        // The veil is a child of the screen here and not of the window, which is what leaves the
        // widgets beside the screen within reach.
        QCOMPARE(screenOverlay.ModalBackground()->parentWidget(), screen);
        QCOMPARE(screenOverlay.ModalBackground()->geometry(), screen->rect());
        QVERIFY(screen->rect().contains(screenOverlay.Indicator()->geometry()));

        QSignalSpy outsideClicks(outside, &QPushButton::clicked);
        QSignalSpy insideClicks(inside, &QPushButton::clicked);
        ClickAt(&window, outside);
        ClickAt(&window, inside);
        QCOMPARE(outsideClicks.count(), 1);
        QCOMPARE(insideClicks.count(), 0);
        outsideEdit->setFocus();
        TypeIntoFocus("ok");
        QCOMPARE(outsideEdit->text(), QStringLiteral("ok"));
        // Whether or not the covered edit is granted the focus, no typed text may reach it.
        insideEdit->setFocus();
        TypeIntoFocus("no");
        QCOMPARE(insideEdit->text(), QString());

        screenOverlay.HideLoading();
        ClickAt(&window, inside);
        QCOMPARE(insideClicks.count(), 1);
    }

    // The keys go straight to an edit that is a window of its own. Blocking has to be confined to
    // the covered form, or a wait in one window would silence the others.
    void modalOverlayLeavesOtherWindowsTheirKeys()
    {
        QLineEdit other;
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        overlay->setIsModal(true);
        overlay->ShowLoading();
        QTest::keyClicks(&other, "free");
        QCOMPARE(other.text(), QString("free"));
        overlay->HideLoading();
    }

    void fadeDarkensTheForm_data()
    {
        QTest::addColumn<bool>("fade");
        QTest::newRow("fade") << true;
        QTest::newRow("no fade") << false;
    }

    void fadeDarkensTheForm()
    {
        QFETCH(bool, fade);
        // A point near the bottom left, away from the centred box, so that the veil alone can
        // change its colour.
        const QPoint corner(5, form->height() - 5);
        const int before = Brightness(form->grab().toImage().pixelColor(corner));
        overlay->setFadeBackground(fade);
        overlay->ShowLoading();
        const QImage shown = form->grab().toImage();
        // The fade is expected to halve the brightness, with 2 allowed for rounding: from 45 the
        // target is 45 / 2 = 22, and 20 to 24 passes.
        const int after = Brightness(shown.pixelColor(corner));
        if (fade)
            QVERIFY2(qAbs(after - before / 2) <= 2, qPrintable(QString("%1 -> %2").arg(before).arg(after)));
        else
            QCOMPARE(after, before);
        // The box is black whatever the veil does.
        const QPoint boxCorner = overlay->Indicator()->geometry().topLeft() + QPoint(12, 50);
        // The point lies 12 in from the box's left edge and 50 down: left of the arc, which starts
        // at 30 or further in, and above the caption, which starts at 70. It shows the plain
        // background.
        QCOMPARE(shown.pixelColor(boxCorner), QColor(Qt::black));
        overlay->HideLoading();
    }

    void spinnerTurnsTenDegreesPerTick()
    {
        overlay->ShowLoading();
        TVeskksLoadingIndicatorArc *arc = overlay->Indicator()->findChild<TVeskksLoadingIndicatorArc *>("FArc");
        QVERIFY(arc);
        QCOMPARE(arc->RotationAngle(), 0.0);
        // Three ticks of 25 ms are enough for 30 degrees, so the long limit only serves a slow
        // machine. A full turn takes 36 ticks, or 900 ms.
        QTRY_VERIFY_WITH_TIMEOUT(arc->RotationAngle() >= 30, 2000);
        // How many ticks have passed by now is not known, so the check is that the angle is a
        // whole number of steps.
        QCOMPARE(std::fmod(arc->RotationAngle(), 10.0), 0.0);
        overlay->HideLoading();
        const qreal stopped = arc->RotationAngle();
        // A timer left running would tick about three times in 80 ms and change the angle.
        QTest::qWait(80);
        QCOMPARE(arc->RotationAngle(), stopped);
    }

    void destroyedWhileShownLeavesTheFormUsable()
    {
        QSignalSpy clicked(button, &QPushButton::clicked);
        overlay->setIsModal(true);
        overlay->ShowLoading();
        // The veil has to go with its overlay: one left on the form would go on taking the clicks,
        // with nothing left to hide it.
        delete overlay;
        overlay = nullptr;
        QVERIFY(!form->findChild<QWidget *>("FModalBackground"));
        ClickAt(form.get(), button);
        QCOMPARE(clicked.count(), 1);
    }

    void looksOverAWindow()
    {
        // Makes no comparison: it puts the overlay into its typical states and saves pictures to
        // be looked at.
        auto main = DarkThemeSample();
        auto *wait = new TVeskksLoadingIndicator(main.get());
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        SaveScreenshot(main.get(), "dark-theme");
        wait->LoadingText()->setText("Aguarde enquanto o software é encerrado");
        wait->setIsModal(true);
        wait->setFadeBackground(true);
        wait->ShowLoading();
        // Gives the spinner about six ticks, so the picture shows it in mid-turn.
        QTest::qWait(150);
        SaveScreenshot(main.get(), "busy-overlay-main");
        SaveScreenshot(wait->Indicator(), "busy-overlay-box");

        overlay->LoadingText()->setText("Carregando...");
        overlay->setIsModal(true);
        overlay->ShowLoading();
        SaveScreenshot(form.get(), "busy-overlay-login");
        overlay->HideLoading();
    }
};

QTEST_MAIN(tst_BusyOverlay)
#include "tst_BusyOverlay.moc"
