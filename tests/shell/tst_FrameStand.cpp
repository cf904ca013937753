/*
 * Exercises the frame stands: a stand takes a content frame, wraps it in a styled stand widget
 * inside a parent, and returns a TFrameInfo through which the frame is shown, hidden and closed.
 * init gives each test a fresh container of stands and a fresh dark window; cleanup puts the
 * static settings back, destroys both and flushes deferred deletes. Animations are scaled to zero
 * unless a test raises the scale, so results can be checked right after a call. The last tests
 * cover the header frame, the login edit's fixed height and optional screenshots.
 */
#include "Calvor.FrameStand.h"
#include "Calvor.StyleBooks.h"
#include "Frame.Base.Header.h"
#include "uExceptions.h"
#include "uFMXTEditAdjustHeight.h"
#include "uFrameStand.h"
#include "uStandWidgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// A frame as the screens make them: a few children, one edit.
class TTestFrame : public QWidget, public IStandFrame
{
    Q_OBJECT
public:
    TTestFrame()
    {
        setObjectName("fraTest");
        auto *column = new QVBoxLayout(this);
        auto *label = new QLabel("Nome", this);
        label->setStyleSheet("color: white; font-size: 14px;");
        column->addWidget(label);
        // The one child that takes the keyboard focus, so a light box is expected to focus it on
        // show, and Enter typed here must reach the box's default button.
        edit = new QLineEdit(this);
        edit->setObjectName("edtName");
        edit->setPlaceholderText("Nome do Gerador");
        column->addWidget(edit);
        column->addStretch(1);
    }
    void SetFrameInfo(TFrameInfo *info) override { givenInfo = info; }
    void BeforeShow() override { ++beforeShowCalls; }

    QLineEdit *edit;
    // A QPointer, so it turns null when the info is deleted before the frame instead of dangling.
    QPointer<TFrameInfo> givenInfo;
    int beforeShowCalls = 0;
};

// A dark window like the main window, with something to dim.
std::unique_ptr<QWidget> DarkParent()
{
    auto parent = std::make_unique<QWidget>();
    parent->setObjectName("frmMain");
    parent->resize(900, 620);
    parent->setAutoFillBackground(true);
    QPalette palette = parent->palette();
    palette.setColor(QPalette::Window, QColor(0x26, 0x2A, 0x33));
    palette.setColor(QPalette::WindowText, Qt::white);
    parent->setPalette(palette);
    auto *column = new QVBoxLayout(parent.get());
    auto *title = new QLabel("Geradores", parent.get());
    title->setStyleSheet("color: white; font-size: 36px; padding-left: 20px;");
    column->addWidget(title);
    // Plays the part of the form's own controls. Tests look it up by name to see whether a point
    // on it hits the button itself or something lying over it.
    auto *below = new QPushButton("Adicionar", parent.get());
    below->setObjectName("btnBelow");
    // The stretch pushes the button to the bottom of the window, clear of a light box centred
    // above it.
    column->addStretch(1);
    column->addWidget(below);
    return parent;
}

// Searches below this info's own stand widget, not the whole window, so with two boxes open each
// info finds its own parts. The result is null when no child has both the name and the type, which
// tests use to prove a part absent.
template <class T> T *Part(TFrameInfo *info, const char *name)
{
    return info->Stand()->findChild<T *>(name);
}

// A list's grid whose stands lie on its own colour, shown.
void ShowPlainBackdrop(QWidget &Grid, const QColor &Backdrop, const QSize &Size)
{
    QPalette palette = Grid.palette();
    palette.setColor(QPalette::Window, Backdrop);
    Grid.setPalette(palette);
    Grid.setAutoFillBackground(true);
    // Marks the grid for the stands shown on it later: with this property a fade is done by a
    // cover in the Window colour set above instead of by an opacity effect.
    Grid.setProperty(StandPlainBackdrop, true);
    // Stands made with this grid as parent are added to its layout, which then places them.
    new QVBoxLayout(&Grid);
    Grid.resize(Size);
    Grid.show();
}

// A frame that paints a red panel 10 pixels inside its edges, nothing
// around it.
class TInsetPanel : public QWidget
{
public:
    // A 200 by 100 frame gives a panel of 180 by 80 at (10, 10). The ring around it is left
    // unpainted, so whatever lies beneath shows through.
    QRect Panel() const { return rect().adjusted(10, 10, -10, -10); }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(Panel(), Qt::red); }
};

// deleteLater() only posts an event. This delivers those events at once, for all objects of the
// thread, so that a test can check its guarded pointers on the next line.
void DeleteDeferred()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class tst_FrameStand : public QObject
{
    Q_OBJECT

private:
    // Rebuilt for each test and each data row, so actions, counts and default parents set in one
    // do not carry over into the next.
    std::unique_ptr<TFrameStandContainer> container;
    std::unique_ptr<QWidget> parent;

    // Makes the frame and shows it in one go. A frame keeps the actions the stand had when it was
    // made, so tests must bind theirs before calling this.
    TFrameInfo *ShowLightBox(TFrameStand *stand, const QString &style)
    {
        TFrameInfo *info = stand->NewFrame<TTestFrame>(parent.get(), style);
        info->Show();
        return info;
    }

private slots:
    // With a scale of 0 showing and hiding finish within the call, which is why most tests can
    // check visibility without waiting.
    void initTestCase() { TFrameStand::SetAnimationDurationScale(0); }

    void init()
    {
        container = std::make_unique<TFrameStandContainer>();
        parent = DarkParent();
        parent->show();
        // A child's isVisible() is true only if its window is shown too, so the window must be up
        // before a stand on it is checked.
        QVERIFY(QTest::qWaitForWindowExposed(parent.get()));
    }

    void cleanup()
    {
        // The scale and the error display are static and outlive the container. They are reset
        // here and not at the end of a test, because a failed check returns from the test early.
        TFrameStand::SetAnimationDurationScale(0);
        TFrameStand::SetErrorDisplay({});
        container.reset();
        parent.reset();
        // Frames and stands closed during the test may still wait for their deferred delete;
        // flushing here keeps them from reaching into the next test.
        DeleteDeferred();
    }

    // box is the size of the whole panel, containerWidth the room given to the frame inside it.
    // They differ in one row: "add genset" has a 440 pixel panel with a 340 pixel container.
    void lightBoxShowsItsTexts_data()
    {
        QTest::addColumn<QString>("stand");
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<int>("containerWidth");
        const QString dialogs = "FrameStandDialogs";
        QTest::newRow("add user") << dialogs << "lightBoxAddUser" << "Criar novo usuário"
                                  << "SaveButton" << "SALVAR" << QSize(478, 348) << 478;
        QTest::newRow("edit user") << dialogs << "lightBoxEditUser" << "Editar usuário"
                                   << "SaveButton" << "SALVAR" << QSize(478, 348) << 478;
        QTest::newRow("delete user") << dialogs << "lightBoxDeleteUser" << "Deletar usuário"
                                     << "DeleteButton" << "SIM, DELETE ESTE USUÁRIO."
                                     << QSize(478, 250) << 478;
        QTest::newRow("settings") << dialogs << "lightBoxSettings" << "Configurações"
                                  << "SaveButton" << "SALVAR" << QSize(478, 348) << 478;
        QTest::newRow("add genset") << dialogs << "lightBoxAddCalvor" << "Adicionar gerador"
                                    << "SaveButton" << "ADICIONAR" << QSize(440, 348) << 340;
        QTest::newRow("rename genset") << dialogs << "lightBoxEditCalvor" << "Editar Calvor"
                                       << "SaveButton" << "SALVAR" << QSize(478, 250) << 478;
        QTest::newRow("delete genset") << dialogs << "lightBoxDeleteCalvor" << "Remover Calvor"
                                       << "DeleteButton" << "SIM, DELETE ESTE CALVOR."
                                       << QSize(370, 250) << 370;
        QTest::newRow("hub add user") << "FrameStandHub" << "lightBoxAddUser"
                                      << "Criar novo usuário" << "SaveButton" << "SALVAR"
                                      << QSize(478, 348) << 478;
        QTest::newRow("hub delete genset") << "FrameStandHub" << "lightBoxDeleteCalvor"
                                           << "Remover Calvor" << "DeleteButton"
                                           << "SIM, DELETE ESTE CALVOR." << QSize(370, 250) << 370;
    }
    void lightBoxShowsItsTexts()
    {
        QFETCH(QString, stand);
        QFETCH(QString, style);
        QFETCH(QString, header);
        QFETCH(QString, button);
        QFETCH(QString, caption);
        QFETCH(QSize, box);
        QFETCH(int, containerWidth);

        // Stands are looked up by object name, so a data row can pick its stand with a plain
        // string.
        TFrameInfo *info = ShowLightBox(container->findChild<TFrameStand *>(stand), style);
        QCOMPARE(info->StyleName(), style);
        QCOMPARE(info->Stand()->objectName(), style);
        QVERIFY(info->IsVisible());
        QCOMPARE(Part<QLabel>(info, "lblHeader")->text(), header);
        QVERIFY(Part<QAbstractButton>(info, "CloseButton")->isVisible());
        // The temporary byte array from toLatin1() lives until the end of this statement, long
        // enough for the lookup to use its pointer.
        auto *footerButton = Part<QPushButton>(info, button.toLatin1());
        QVERIFY(footerButton);
        QVERIFY(footerButton->isVisible());
        QVERIFY(footerButton->isDefault());
        QCOMPARE(footerButton->text(), caption);
        QCOMPARE(Part<QWidget>(info, "content_background")->size(), box);
        QCOMPARE(Part<QWidget>(info, "header")->height(), 46);
        QCOMPARE(Part<QWidget>(info, "footer")->height(), 65);
        QCOMPARE(Part<QWidget>(info, "background-btnsave")->size(), QSize(250, 31));

        // The veil covers the whole parent and takes the clicks meant for
        // what lies below; the frame sits in the container.
        auto *veil = Part<QWidget>(info, "background");
        QCOMPARE(veil->mapTo(parent.get(), QPoint()), QPoint());
        QCOMPARE(veil->size(), parent->size());
        // The button is a direct child of the window, so its geometry is already in window
        // coordinates. childAt() returns the topmost child at that point; getting the veil there
        // means the button cannot be clicked.
        const QPoint belowButton = parent->findChild<QWidget *>("btnBelow")->geometry().center();
        QCOMPARE(parent->childAt(belowButton), veil);
        auto *frameContainer = Part<QWidget>(info, "container");
        QCOMPARE(info->Frame()->parentWidget(), frameContainer);
        QCOMPARE(frameContainer->width(), containerWidth);
        // The frame gets what header and footer leave over: a box of 348 leaves 348 - 46 - 65 =
        // 237, one of 250 leaves 139.
        QCOMPARE(frameContainer->height(), box.height() - 46 - 65);
    }

    // With no parent and no style given, NewFrame falls back on the stand's default parent and
    // default style. The default is written "lightbox" and found as "lightBox", since the lookup
    // ignores case.
    void removalListUsesItsDefaultStyle()
    {
        TFrameStand *stand = container->frameStandLightBoxDeleteList();
        stand->SetDefaultParent(parent.get());
        TFrameInfo *info = stand->NewFrame<TTestFrame>();
        info->Show();
        QCOMPARE(info->StyleName(), QString("lightBox"));
        QCOMPARE(info->Parent(), parent.get());
        QCOMPARE(Part<QLabel>(info, "lblHeader")->text(), QString("Remover Calvor"));
        QCOMPARE(Part<QWidget>(info, "content_background")->size(), QSize(380, 550));
        QVERIFY(!Part<QWidget>(info, "footer")->isVisible());
        // The footer is hidden in this style, so only the header is taken off: 550 - 46 = 504.
        QCOMPARE(Part<QWidget>(info, "container")->height(), 550 - 46);
    }

    void closeButtonRunsTheCloseAction()
    {
        TFrameStand *stand = container->FrameStandDialogs();
        // Cleared first so that only the handlers added here can answer the click.
        stand->CommonActions().Clear();
        QList<TFrameInfo *> received;
        // The pattern is matched against the button's object name: "Close*" takes in
        // "CloseButton".
        stand->CommonActions().Add("Close*", [&](TFrameInfo *info) {
            received.append(info);
            info->Hide();
        });
        TFrameInfo *info = ShowLightBox(stand, "lightBoxEditUser");
        QTest::mouseClick(Part<QAbstractButton>(info, "CloseButton"), Qt::LeftButton);
        QCOMPARE(received, QList<TFrameInfo *>{info});
        QVERIFY(!info->IsVisible());
        QVERIFY(!info->Stand()->isVisible());
        QCOMPARE(stand->Count(), 1); // hidden, still on the stand
        // Hiding keeps frame and stand widget alive, so the same info can be shown again without
        // making a new frame.
        info->Show();
        QVERIFY(info->IsVisible());
    }

    void footerButtonRunsItsAction_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("accept");
        QTest::newRow("save accepted") << "lightBoxAddUser" << "Save*" << "SaveButton" << true;
        QTest::newRow("save refused") << "lightBoxAddUser" << "Save*" << "SaveButton" << false;
        QTest::newRow("delete accepted") << "lightBoxDeleteCalvor" << "Delete*" << "DeleteButton"
                                         << true;
        QTest::newRow("delete refused") << "lightBoxDeleteUser" << "Delete*" << "DeleteButton"
                                        << false;
    }
    // The footer button does not hide the box by itself; the handler decides. A refusing handler
    // leaves it open, as a form with bad input would need. closeCalls proves that a click on one
    // button does not run an action bound to another pattern.
    void footerButtonRunsItsAction()
    {
        QFETCH(QString, style);
        QFETCH(QString, pattern);
        QFETCH(QString, button);
        QFETCH(bool, accept);
        TFrameStand *stand = container->FrameStandDialogs();
        stand->CommonActions().Clear();
        int closeCalls = 0;
        int calls = 0;
        stand->CommonActions().Add("Close*", [&](TFrameInfo *info) { ++closeCalls; info->Hide(); });
        stand->CommonActions().Add(pattern, [&](TFrameInfo *info) {
            ++calls;
            if (accept)
                info->Hide();
        });
        TFrameInfo *info = ShowLightBox(stand, style);
        QTest::mouseClick(Part<QAbstractButton>(info, button.toLatin1()), Qt::LeftButton);
        QCOMPARE(calls, 1);
        QCOMPARE(closeCalls, 0);
        QCOMPARE(info->IsVisible(), !accept);
    }

    void enterInTheFrameClicksTheDefaultButton()
    {
        TFrameStand *stand = container->FrameStandDialogs();
        stand->CommonActions().Clear();
        int saves = 0;
        stand->CommonActions().Add("Save*", [&](TFrameInfo *) { ++saves; });
        TFrameInfo *info = ShowLightBox(stand, "lightBoxSettings");
        // The key goes to the edit, not to the button. A count of exactly 1 shows that Enter is
        // passed on to the default button and is not handled twice.
        QTest::keyClick(info->FrameAs<TTestFrame>()->edit, Qt::Key_Return);
        QCOMPARE(saves, 1);
    }

    void tabStaysInsideTheLightBox()
    {
        QWidget *below = parent->findChild<QWidget *>("btnBelow");
        // Makes the button below a real candidate for Tab, so the test would notice focus leaving
        // the box.
        below->setFocusPolicy(Qt::StrongFocus);
        parent->activateWindow();
        // QApplication::focusWidget() is tied to the active window, so the focus checks below mean
        // nothing until this window is active.
        QVERIFY(QTest::qWaitForWindowActive(parent.get()));
        TFrameInfo *info = container->FrameStandDialogs()->NewFrame<TTestFrame>(parent.get(), "lightBoxEditUser");
        auto *frame = info->FrameAs<TTestFrame>();
        auto *second = new QLineEdit(frame);
        second->setObjectName("edtEmail");
        // Added before Show(), so the box has both edits when it sets the focus and the Tab order.
        frame->layout()->addWidget(second);
        info->Show();
        QCOMPARE(QApplication::focusWidget(), frame->edit);
        QTest::keyClick(frame->edit, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), second);
        // Tab on the last edit wraps to the first: neither btnBelow nor the box's own buttons are
        // stops on the way. Backtab then wraps the other way, from the first to the last.
        QTest::keyClick(second, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), frame->edit);
        QTest::keyClick(frame->edit, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), second);
    }

    void framesKeepTheActionsTheyWereMadeWith()
    {
        // A second box that re-binds the stand leaves the first box's
        // buttons as they were.
        TFrameStand *stand = container->FrameStandDialogs();
        QStringList calls;
        stand->CommonActions().Clear();
        stand->CommonActions().Add("Save*", [&](TFrameInfo *) { calls << "first"; });
        TFrameInfo *first = ShowLightBox(stand, "lightBoxAddUser");
        // Clears the stand's actions while the first box is still open. That box must go on
        // answering with its own "Save*" handler although the stand no longer has it.
        stand->CommonActions().Clear();
        stand->CommonActions().Add("Delete*", [&](TFrameInfo *) { calls << "second"; });
        TFrameInfo *second = ShowLightBox(stand, "lightBoxDeleteUser");
        // The click is delivered straight to the named button, so it arrives even though the
        // second box lies over the first.
        QTest::mouseClick(Part<QAbstractButton>(first, "SaveButton"), Qt::LeftButton);
        QTest::mouseClick(Part<QAbstractButton>(second, "DeleteButton"), Qt::LeftButton);
        QCOMPARE(calls, QStringList({"first", "second"}));
    }

    // An exception from an action must not escape into Qt's event delivery. The stand catches it,
    // hands its message to the error display and leaves the box open, so the user can try again or
    // cancel.
    void failingActionIsReportedAndKeepsTheBox()
    {
        QStringList shown;
        TFrameStand::SetErrorDisplay([&](const QString &message) { shown << message; });
        TFrameStand *stand = container->FrameStandDialogs();
        stand->CommonActions().Clear();
        stand->CommonActions().Add("Delete*", [](TFrameInfo *) {
            throw EArgumentNilException("Calvor_ID is empty");
        });
        TFrameInfo *info = ShowLightBox(stand, "lightBoxDeleteCalvor");
        QTest::mouseClick(Part<QAbstractButton>(info, "DeleteButton"), Qt::LeftButton);
        QCOMPARE(shown, QStringList{"Calvor_ID is empty"});
        QVERIFY(info->IsVisible());
    }

    // "ErrorMessage" and "Dialog" exist on the hub's stand but not on the dialogs stand. An empty
    // name asks for the stand's default, "framestand" on the hub, and that too is expected to end
    // in the plain layout.
    void missingStyleGivesThePlainLayout_data()
    {
        QTest::addColumn<QString>("stand");
        QTest::addColumn<QString>("style");
        QTest::newRow("toast on the dialogs stand") << "FrameStandDialogs" << "ErrorMessage";
        QTest::newRow("dialog on the dialogs stand") << "FrameStandDialogs" << "Dialog";
        QTest::newRow("default style") << "FrameStandHub" << "";
    }
    void missingStyleGivesThePlainLayout()
    {
        QFETCH(QString, stand);
        QFETCH(QString, style);
        // At full duration a fade would still be running when the checks below look, so a missing
        // effect really means that none was started.
        TFrameStand::SetAnimationDurationScale(1); // no animation may run
        auto *frame = new TTestFrame;
        // The frame fills the width but keeps its 68 pixels of height, so it stays at the top and
        // leaves btnBelow uncovered for the click check at the end.
        frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        frame->setFixedHeight(68);
        TFrameInfo *info = container->findChild<TFrameStand *>(stand)->Use(frame, parent.get(), style);
        info->Show();
        // An empty style name is how the info reports the fallback; the stand widget is then
        // called "container" and has none of the styled parts.
        QCOMPARE(info->StyleName(), QString());
        QCOMPARE(info->Stand()->objectName(), QString("container"));
        QCOMPARE(info->Stand()->geometry(), parent->rect());
        QCOMPARE(info->Frame()->parentWidget(), info->Stand());
        QVERIFY(info->Stand()->graphicsEffect() == nullptr);
        QVERIFY(!Part<QWidget>(info, "background"));
        QVERIFY(!Part<QWidget>(info, "content_background"));
        QVERIFY(!Part<QWidget>(info, "CloseButton"));
        // The bare layout does not catch clicks meant for the form below.
        QCOMPARE(frame->geometry().topLeft(), QPoint(0, 0));
        QCOMPARE(frame->width(), parent->width());
        QWidget *below = parent->findChild<QWidget *>("btnBelow");
        QCOMPARE(parent->childAt(below->geometry().center()), below);
    }

    void veiledStylesOfTheHub_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QRect>("area");
        // The dialog is centred in the 900 by 620 window: (900 - 238) / 2 = 331 and (620 - 177) /
        // 2 = 221. The toast is a strip of 52 pixels across the top.
        QTest::newRow("dialog") << "Dialog" << QRect((900 - 238) / 2, (620 - 177) / 2, 238, 177);
        QTest::newRow("toast") << "ErrorMessage" << QRect(0, 0, 900, 52);
    }
    void veiledStylesOfTheHub()
    {
        QFETCH(QString, style);
        QFETCH(QRect, area);
        TFrameInfo *info = ShowLightBox(container->FrameStandHub(), style);
        QCOMPARE(info->StyleName(), style);
        QCOMPARE(Part<QWidget>(info, "background")->size(), parent->size());
        auto *frameContainer = Part<QWidget>(info, "container");
        // The container may be nested, so its corner is mapped to the window before it is compared
        // with the expected area.
        QCOMPARE(QRect(frameContainer->mapTo(parent.get(), QPoint()), frameContainer->size()), area);
        QVERIFY(frameContainer->graphicsEffect());
        QVERIFY(!Part<QWidget>(info, "CloseButton"));
    }

    void styleLookupIgnoresCase_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("found");
        QTest::newRow("as the user details ask") << "lightboxDeleteUser" << "lightBoxDeleteUser";
        QTest::newRow("upper case") << "LIGHTBOXSETTINGS" << "lightBoxSettings";
    }
    void styleLookupIgnoresCase()
    {
        QFETCH(QString, asked);
        QFETCH(QString, found);
        TFrameInfo *info = ShowLightBox(container->FrameStandDialogs(), asked);
        // The info reports the spelling in the style book, not the one asked for, so later
        // comparisons by name do not depend on the caller.
        QCOMPARE(info->StyleName(), found);
        QVERIFY(Part<QWidget>(info, "background"));
    }

    void lightBoxFollowsItsParent()
    {
        TFrameInfo *info = ShowLightBox(container->FrameStandDialogs(), "lightBoxAddUser");
        parent->resize(1200, 800);
        // The stand must take the new size within the resize call itself; no event loop runs in
        // between.
        QCOMPARE(info->Stand()->geometry(), QRect(0, 0, 1200, 800));
        auto *box = Part<QWidget>(info, "content_background");
        // The box inside is placed by a layout, which may settle only after a posted request,
        // hence the wait. The centre of a 1200 by 800 rectangle is (599, 399) in QRect's whole
        // numbers.
        QTRY_COMPARE(box->geometry().center(), QRect(0, 0, 1200, 800).center());
    }

    // Closing has two stages. At once the stand's count drops and the stand widget leaves the
    // parent; the frame, the stand widget and the info itself are gone for certain only after the
    // deferred deletes have run, so nobody may keep a plain pointer to them.
    void closeFreesFrameAndStand()
    {
        TFrameStand *stand = container->FrameStandDialogs();
        TFrameInfo *info = ShowLightBox(stand, "lightBoxAddUser");
        QPointer<QWidget> frame = info->Frame();
        QPointer<QWidget> standWidget = info->Stand();
        QPointer<TFrameInfo> guard = info;
        QCOMPARE(stand->Count(), 1);
        info->Close();
        QCOMPARE(stand->Count(), 0);
        QVERIFY(!parent->isAncestorOf(standWidget));
        DeleteDeferred();
        QVERIFY(frame.isNull());
        QVERIFY(standWidget.isNull());
        QVERIFY(guard.isNull());
    }

    void closeFromItsOwnButton()
    {
        TFrameStand *stand = container->FrameStandDialogs();
        stand->CommonActions().Clear();
        // The button that was clicked belongs to the stand being closed. Deferred deletion keeps
        // it alive until its own click handling has returned; deleting it on the spot would leave
        // that code running in a dead object.
        stand->CommonActions().Add("Close*", [](TFrameInfo *info) { info->Close(); });
        TFrameInfo *info = ShowLightBox(stand, "lightBoxEditCalvor");
        QPointer<QWidget> frame = info->Frame();
        QTest::mouseClick(Part<QAbstractButton>(info, "CloseButton"), Qt::LeftButton);
        QCOMPARE(stand->Count(), 0);
        DeleteDeferred();
        QVERIFY(frame.isNull());
    }

    void listStandCountsAndClosesOneByOne()
    {
        TFrameStand *stand = container->frmstndGensetsList();
        QWidget grid;
        auto *gridLayout = new QVBoxLayout(&grid);
        QList<TFrameInfo *> made;
        for (int n = 0; n < 3; ++n) {
            made << stand->NewFrame<TTestFrame>(&grid, "stand1");
            made.last()->Frame()->setObjectName(QString("fraGensetInfo%1").arg(n));
            made.last()->Show();
        }
        QCOMPARE(stand->Count(), 3);
        // The stand lists its infos in the order in which they were made, and the parent's layout
        // holds one entry for each.
        QCOMPARE(stand->FrameInfos(), made);
        QCOMPARE(gridLayout->count(), 3);
        QCOMPARE(made.first()->Stand()->height(), 205);
        QCOMPARE(stand->FrameInfoOf(made[1]->Frame()), made[1]);

        // Collected before closing, because an info must not be asked for its frame once it has
        // been closed and deleted.
        QList<QPointer<QWidget>> frames;
        for (TFrameInfo *info : made)
            frames << info->Frame();
        // Each Close() takes its entry off the stand, so the list is asked for afresh on every
        // turn while the count goes 3, 2, 1, 0.
        while (stand->Count() > 0)
            stand->FrameInfos().first()->Close();
        QCOMPARE(gridLayout->count(), 0);
        DeleteDeferred();
        for (const auto &frame : frames)
            QVERIFY(frame.isNull());
    }

    void parentGoneTakesItsFrames()
    {
        TFrameStand *stand = container->FrameStandDialogs();
        // A separate form, so that it can be destroyed in the middle of the test while the
        // container and the usual window live on.
        auto form = std::make_unique<QWidget>();
        form->resize(300, 480);
        QPointer<TFrameInfo> info = stand->NewFrame<TTestFrame>(form.get(), "ErrorMessage");
        info->Show();
        info->Hide();
        QCOMPARE(stand->Count(), 1); // a hidden toast stays on its stand
        form.reset();
        // The stand must forget the frame as soon as its parent dies, before any deferred delete
        // runs; otherwise it would list an info whose widgets are gone.
        QCOMPARE(stand->Count(), 0);
        DeleteDeferred();
        QVERIFY(info.isNull());
    }

    void frameHearsItsStand()
    {
        TFrameInfo *info = ShowLightBox(container->FrameStandDialogs(), "lightBoxAddCalvor");
        auto *frame = info->FrameAs<TTestFrame>();
        QCOMPARE(frame->givenInfo.data(), info);
        QCOMPARE(frame->beforeShowCalls, 1);
        info->Hide();
        info->Show();
        // BeforeShow runs at each showing, not just the first, so a frame can refresh its contents
        // there.
        QCOMPARE(frame->beforeShowCalls, 2);
    }

    void missingFrameOrParentIsRefused()
    {
        TFrameStand *stand = container->FrameStandDialogs();
        QVERIFY_THROWS_EXCEPTION(EArgumentNilException, stand->Use(nullptr, parent.get()));
        // This stand has been given no default parent, so leaving the parent out is an error here,
        // unlike in the removal list test.
        QVERIFY_THROWS_EXCEPTION(EArgumentNilException, stand->NewFrame<TTestFrame>());
        // A refused call must leave no half-made entry behind.
        QCOMPARE(stand->Count(), 0);
    }

    // fades tells whether an opacity effect is expected right after Show(). The user cards' stand
    // has no style book and the light box does not fade in, so both are shown opaque from the
    // start.
    void listStylesFadeIn_data()
    {
        QTest::addColumn<QString>("stand");
        QTest::addColumn<QString>("style");
        QTest::addColumn<bool>("fades");
        QTest::newRow("genset cards") << "frmstndGensetsList" << "stand1" << true;
        QTest::newRow("removal rows") << "FrameStandDeleteCalvor" << "stand1" << true;
        QTest::newRow("device rows") << "frmstndModemsList" << "Calvor" << true;
        QTest::newRow("user cards") << "frmstndUsersList" << "stand1" << false;
        QTest::newRow("lightbox") << "FrameStandDialogs" << "lightBoxAddUser" << false;
    }
    void listStylesFadeIn()
    {
        QFETCH(QString, stand);
        QFETCH(QString, style);
        QFETCH(bool, fades);
        TFrameStand::SetAnimationDurationScale(0.05); // the second becomes 50 ms
        QWidget grid;
        // Lets the list stands line up as they would in a real list; the light box row uses the
        // same grid as its parent.
        new QVBoxLayout(&grid);
        grid.resize(900, 400);
        grid.show();
        TFrameInfo *info = container->findChild<TFrameStand *>(stand)->NewFrame<TTestFrame>(&grid, style);
        info->Show();
        // Read directly after Show(), before any event is processed, so a running fade is still
        // near its beginning.
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(info->Stand()->graphicsEffect());
        QCOMPARE(effect != nullptr, fades);
        QCOMPARE(info->Stand()->parentWidget(), &grid);
        // User cards: that stand has no style book, so they get the plain layout.
        if (stand == "frmstndUsersList")
            QCOMPARE(info->Stand()->objectName(), QString("container"));
        if (fades) {
            QVERIFY(effect->opacity() < 1);
            // Fully opaque at the end; the effect is dropped then.
            QTRY_VERIFY(info->Stand()->graphicsEffect() == nullptr);
        }
        QVERIFY(info->IsVisible());
    }

    void plainBackdropFadesUnderACover()
    {
        // A list whose stands lie on its own colour: the fade paints that
        // colour over the stand, fading out, and no opacity effect is made.
        const QColor backdrop(0x1B, 0x1E, 0x24);
        // Far from the backdrop colour, so a single pixel tells whether the cover or the frame is
        // on top.
        const QColor frameColour(Qt::red);
        QWidget grid;
        ShowPlainBackdrop(grid, backdrop, QSize(900, 400));
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        auto *frame = new QWidget;
        frame->setMinimumSize(200, 100);
        QPalette red = frame->palette();
        red.setColor(QPalette::Window, frameColour);
        frame->setPalette(red);
        frame->setAutoFillBackground(true);
        TFrameStand::SetAnimationDurationScale(0.2); // the second becomes 200 ms
        TFrameInfo *info = container->findChild<TFrameStand *>("frmstndGensetsList")->Use(frame, &grid, "stand1");
        info->Show();
        QVERIFY(info->Stand()->graphicsEffect() == nullptr);
        // Renders the grid anew at each call and reads the pixel at the frame's centre, so it sees
        // what a user would, cover included.
        const auto shownAtFrame = [&] {
            return grid.grab().toImage().pixelColor(frame->mapTo(&grid, frame->rect().center()));
        };
        QCOMPARE(shownAtFrame(), backdrop); // transparent at first
        QTRY_COMPARE(shownAtFrame(), frameColour);
        // The cover is kept after the fade and merely hidden, which is why it can still be found
        // here and be reused for the next showing.
        auto *cover = info->Stand()->findChild<TStandFadeCover *>();
        QVERIFY(cover);
        QTRY_VERIFY(!cover->isVisible()); // out of the way once opaque
        QVERIFY(info->Stand()->graphicsEffect() == nullptr);
        // Clicks reach the frame while it fades in.
        info->Hide();
        info->Show();
        // The cover is back over the stand, yet childAt() still finds the frame at (5, 5), so the
        // cover lets the mouse through.
        QVERIFY(cover->isVisible());
        QCOMPARE(info->Stand()->childAt(frame->mapTo(info->Stand(), QPoint(5, 5))), frame);
    }

    void frameCoveringItselfLeavesTheBackdropAroundIt()
    {
        // A frame that says which of its pixels it paints opaquely: the
        // root paints the backdrop only around them, and what shows is the
        // same as with the backdrop painted under the whole frame.
        const QColor backdrop(0x1B, 0x1E, 0x24);
        QWidget grid;
        ShowPlainBackdrop(grid, backdrop, QSize(600, 300));
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        auto *frame = new TInsetPanel;
        frame->setFixedSize(200, 100);
        TFrameInfo *info = container->findChild<TFrameStand *>("frmstndGensetsList")->Use(frame, &grid, "stand1");
        info->Show();
        auto *root = qobject_cast<TStandRoot *>(info->Stand());
        QVERIFY(root);
        // As a direct child, the frame's pos() is already in the root's coordinates, which the
        // region below relies on.
        QCOMPARE(frame->parentWidget(), root);
        const QRegion whole(root->rect());
        // Taken before the property is set, so this picture has the backdrop painted beneath the
        // whole frame.
        const QImage before = grid.grab().toImage();
        frame->setProperty(StandOpaqueArea, QRegion(frame->Panel()));
        // The 180 by 80 panel, moved to the frame's place in the root, is cut out of the area to
        // paint; the 10 pixel ring stays in.
        QCOMPARE(root->BackdropIn(whole), whole - QRegion(frame->Panel().translated(frame->pos())));
        const QImage after = grid.grab().toImage();
        QCOMPARE(after, before);
        const QPoint panel = frame->mapTo(&grid, frame->Panel().center());
        // (2, 2) lies inside the unpainted ring, so the backdrop must show there.
        const QPoint ring = frame->mapTo(&grid, QPoint(2, 2));
        QCOMPARE(after.pixelColor(panel), QColor(Qt::red));
        QCOMPARE(after.pixelColor(ring), backdrop);
        // Seen through an effect, or hidden, the frame covers nothing.
        frame->setGraphicsEffect(new QGraphicsOpacityEffect);
        QCOMPARE(root->BackdropIn(whole), whole);
        // Removing the effect first lets the hidden case be tested by itself.
        frame->setGraphicsEffect(nullptr);
        frame->hide();
        QCOMPARE(root->BackdropIn(whole), whole);
    }

    // Hide(callback) returns at once while the fade-out runs. The info counts as visible until the
    // animation ends; only then is it hidden and the callback run, so follow-up work belongs in
    // the callback and not after the call.
    void hideRunsTheHideAnimationsFirst()
    {
        TStandStyle style = TStandStyle::FadeInLayout("row", TStandAlign::Top, {400, 40});
        // Picked for hiding by the start of its name, "OnHide". It goes from opacity 1 to 0, and
        // its 1000 ms shrink to 50 at the scale of 0.05.
        style.Animations.append({"OnHideFadeOut", 1, 0, 1000, QEasingCurve::InCubic});
        // A stand can be used without the container, given a style book of its own.
        TFrameStand stand;
        stand.SetStyleBook(std::make_shared<const TStyleBook>("book", QList<TStandStyle>{style}));
        TFrameStand::SetAnimationDurationScale(0.05);
        TFrameInfo *info = stand.NewFrame<TTestFrame>(parent.get(), "row");
        info->Show();
        // Waits for the fade-in to end and drop its effect, so the hiding starts from a fully
        // shown row.
        QTRY_VERIFY(info->Stand()->graphicsEffect() == nullptr); // faded in
        bool then = false;
        info->Hide([&] { then = true; });
        QVERIFY(info->IsVisible());
        QVERIFY(!then);
        QTRY_VERIFY(then);
        QVERIFY(!info->IsVisible());
        // Shown again, it fades in from transparent.
        info->Show();
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(info->Stand()->graphicsEffect());
        // The finished fade-out must not leave its end state behind: a new effect starts low and
        // runs up again.
        QVERIFY(effect && effect->opacity() < 1);
    }

    void containerNeverShows()
    {
        // Asking the container to show must have no result: it is a holder for the stands, not a
        // window for the user.
        container->show();
        QVERIFY(!container->isVisible());
        QCOMPARE(container->windowTitle(), QString("Form1"));
        QCOMPARE(container->size(), QSize(824, 478));
        const QList<TFrameStand *> stands = container->findChildren<TFrameStand *>();
        QCOMPARE(stands.size(), 7);
        for (TFrameStand *stand : stands) {
            QCOMPARE(stand->AnimationShow(), QString("OnShow*"));
            QCOMPARE(stand->AnimationHide(), QString("OnHide*"));
        }
        // No style book at all, which is why the user cards get the plain layout and no fade.
        QCOMPARE(container->frmstndUsersList()->StyleBook(), nullptr);
        QCOMPARE(container->FrameStandDialogs()->StyleBook()->Name(), QString("StyleBookDialogs"));
        // Written in lower case, unlike the style "lightBox" it leads to, so this default works
        // only because the lookup ignores case.
        QCOMPARE(container->frameStandLightBoxDeleteList()->DefaultStyleName(), QString("lightbox"));
        QCOMPARE(container->FrameStandHub()->DefaultStyleName(), QString("framestand"));
    }

    void headerFrame()
    {
        TfraHeader header;
        header.show();
        QCOMPARE(header.size(), QSize(824, 623));
        auto *bar = header.findChild<QWidget *>("rctnglHeader");
        QCOMPARE(bar->geometry(), QRect(0, 0, 824, 58));
        auto *title = header.findChild<QLabel *>("lblHeader");
        QCOMPARE(title->text(), QString("Usuários"));
        QCOMPARE(title->font().pixelSize(), 36);
        QCOMPARE(title->palette().color(QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(title->mapTo(bar, QPoint()).x(), 20);
        // Left and right parts fill the bar exactly: 569 + 255 = 824.
        QCOMPARE(header.findChild<QWidget *>("lytHeaderLeft")->width(), 569);
        QCOMPARE(header.findChild<QWidget *>("lytHeaderRight")->geometry(), QRect(569, 0, 255, 58));
        // A derived screen's body goes below the header.
        auto *body = new QWidget(&header);
        // The stretch of 1 gives the body all the height the bar leaves, 623 - 58 = 565, and the
        // bar must keep its 58.
        header.ContentLayout()->addWidget(body, 1);
        QTRY_COMPARE(body->geometry(), QRect(0, 58, 824, 623 - 58));
        QCOMPARE(bar->geometry(), QRect(0, 0, 824, 58));
    }

    // Each sheet pulls at the height from another level and in another way: a minimum of 80 on the
    // edit, a maximum of 20 on the form, a minimum of 60 with thick borders on the application.
    // The edit must stay at 42 against all of them.
    void loginEditKeepsItsHeight_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("sheet");
        QTest::newRow("no style sheet") << "none" << "";
        QTest::newRow("own sheet") << "edit" << "min-height: 80px; padding: 20px; font-size: 30px;";
        QTest::newRow("form sheet") << "form" << "QLineEdit { max-height: 20px; height: 10px; }";
        QTest::newRow("application sheet") << "app" << "QLineEdit { min-height: 60px; border: 9px solid red; }";
    }
    void loginEditKeepsItsHeight()
    {
        QFETCH(QString, where);
        QFETCH(QString, sheet);
        QWidget form;
        auto *column = new QVBoxLayout(&form);
        auto *edit = new uFMXTEditAdjustHeight::TEdit(&form);
        edit->setObjectName("edtUserName");
        column->addWidget(edit);
        column->addWidget(new QLineEdit(&form));
        if (where == "edit")
            edit->setStyleSheet(sheet);
        if (where == "form")
            form.setStyleSheet(sheet);
        if (where == "app")
            qApp->setStyleSheet(sheet);
        form.resize(300, 300);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(edit->height(), 42);
        // The hint must agree with the real height, or a layout would reserve the wrong space for
        // the edit.
        QCOMPARE(edit->sizeHint().height(), 42);
        // Taking the application sheet away restyles the widgets once more, and the edit has to
        // hold its height through that as well.
        qApp->setStyleSheet(QString());
        QCOMPARE(edit->height(), 42);
    }

    // Writes pictures of the looks when CALVOR_SCREENSHOT_DIR is set.
    void screenshots()
    {
        // Without the variable the test is skipped, not failed, so ordinary runs write no files.
        const QString dir = qEnvironmentVariable("CALVOR_SCREENSHOT_DIR");
        if (dir.isEmpty())
            QSKIP("CALVOR_SCREENSHOT_DIR not set");
        QDir().mkpath(dir);
        const QStringList styles = {"lightBoxAddUser", "lightBoxDeleteUser", "lightBoxAddCalvor",
                                    "lightBoxDeleteCalvor", "lightBoxSettings"};
        for (const QString &style : styles) {
            TFrameInfo *info = ShowLightBox(container->FrameStandDialogs(), style);
            QTest::qWait(20);
            QVERIFY(parent->grab().save(dir + "/" + style + ".png"));
            // Closed before the next turn, so that each picture holds one box and one veil.
            info->Close();
        }
        TFrameInfo *dialog = container->FrameStandHub()->NewFrame<QWidget>(parent.get(), "Dialog");
        dialog->Frame()->setStyleSheet("background: white; border-radius: 7px;");
        dialog->Frame()->setAttribute(Qt::WA_StyledBackground);
        dialog->Show();
        QVERIFY(parent->grab().save(dir + "/Dialog.png"));
        dialog->Close();
        container->frameStandLightBoxDeleteList()->SetDefaultParent(parent.get());
        // Left open, since the next picture is taken of a separate header window; cleanup removes
        // this box.
        container->frameStandLightBoxDeleteList()->NewFrame<TTestFrame>()->Show();
        QVERIFY(parent->grab().save(dir + "/lightBox.png"));
        TfraHeader header;
        header.setAutoFillBackground(true);
        QPalette palette = header.palette();
        // The header's title is white, so the picture needs the main window's dark colour behind
        // it to be readable.
        palette.setColor(QPalette::Window, QColor(0x26, 0x2A, 0x33));
        header.setPalette(palette);
        header.show();
        QVERIFY(header.grab().save(dir + "/fraHeader.png"));
    }
};

// Runs the private slots in the order of their declaration, with init and cleanup around each test
// and each data row.
QTEST_MAIN(tst_FrameStand)
#include "tst_FrameStand.moc"
