#include "EventCounts.h"
#include "uPageStack.h"

#include <QAccessible>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A page with a line edit that takes the keyboard, of the given size hint.
QWidget *NewPage(const QString &Name, QSize Hint)
{
    auto *page = new QWidget;
    page->setObjectName(Name);
    auto *layout = new QVBoxLayout(page);
    auto *edit = new QLineEdit(page);
    edit->setObjectName(Name + QStringLiteral("Edit"));
    edit->setMinimumSize(Hint);
    layout->addWidget(edit);
    return page;
}

// A line edit ("outside") above a stack of pages of the given names, each
// with a line edit of its own, on Window.
TPageStack *StackUnderAnEdit(QWidget &Window, const QStringList &Names)
{
    auto *layout = new QVBoxLayout(&Window);
    auto *outside = new QLineEdit(&Window);
    outside->setObjectName("outside");
    auto *stack = new TPageStack(&Window);
    layout->addWidget(outside);
    layout->addWidget(stack);
    for (const QString &name : Names)
        stack->AddPage(NewPage(name, QSize(50, 20)));
    return stack;
}

} // namespace

class tst_PageStack : public QObject
{
    Q_OBJECT

private slots:
    void onePageShowsAtATime()
    {
        QWidget window;
        auto *stack = new TPageStack(&window);
        QWidget *first = NewPage("first", QSize(50, 20));
        QWidget *second = NewPage("second", QSize(300, 200));
        QWidget *third = NewPage("third", QSize(80, 40));
        for (QWidget *page : {first, second, third})
            stack->AddPage(page);
        window.resize(500, 400);
        stack->setGeometry(0, 0, 500, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(stack->CurrentPage(), first);
        QVERIFY(first->isVisible() && !second->isVisible() && !third->isVisible());
        // As large as the largest page, hidden ones included.
        QVERIFY(stack->sizeHint().width() >= 300 && stack->sizeHint().height() >= 200);

        QSignalSpy changed(stack, &TPageStack::CurrentChanged);
        stack->SetCurrentPage(third);
        QCOMPARE(stack->CurrentPage(), third);
        QVERIFY(!first->isVisible() && !second->isVisible() && third->isVisible());
        QCOMPARE(third->geometry(), stack->rect());
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().value<QWidget *>(), third);

        // The page shown already, or one that is not the stack's: nothing.
        stack->SetCurrentPage(third);
        QWidget stranger;
        stack->SetCurrentPage(&stranger);
        stack->SetCurrentPage(nullptr);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(stack->CurrentPage(), third);

        // A page shown after the stack changed size takes the new size.
        stack->setGeometry(0, 0, 420, 330);
        stack->SetCurrentPage(second);
        QTRY_COMPARE(second->geometry(), stack->rect());
    }

    // The new page's first paint waits for the timers due when the page
    // changed, instead of coming before them in the same pass of the event
    // loop as the change; afterwards the window repaints as usual.
    void theNewPagePaintsAfterTheTimersDue()
    {
        QWidget window;
        auto *stack = new TPageStack(&window);
        QWidget *first = NewPage("first", QSize(50, 20));
        QWidget *second = NewPage("second", QSize(50, 20));
        stack->AddPage(first);
        stack->AddPage(second);
        window.resize(300, 200);
        stack->setGeometry(0, 0, 300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TPaintCount paints(second);

        int paintsWhenTheTimerRan = -1;
        QTimer due;
        due.setSingleShot(true);
        due.setInterval(0);
        connect(&due, &QTimer::timeout, this, [&] { paintsWhenTheTimerRan = paints.Count; });
        due.start();
        stack->SetCurrentPage(second);
        QTRY_VERIFY(paints.Count > 0);
        QCOMPARE(paintsWhenTheTimerRan, 0);

        const int before = paints.Count;
        second->update();
        QTRY_VERIFY(paints.Count > before);

        // Back and forth before the loop runs: one paint, of the page shown.
        TPaintCount firstPaints(first);
        stack->SetCurrentPage(first);
        stack->SetCurrentPage(second);
        const int shown = paints.Count;
        QTRY_VERIFY(paints.Count > shown);
        QCOMPARE(firstPaints.Count, 0);
    }

    // A page kept under another stays shown, covered, while that one shows:
    // it is not painted, the Tab key passes over it, and it is neither
    // hidden nor shown again on the way back; any other page hides it. Also
    // when a style sheet paints the upper page's background (which turns
    // its own filling off as the page is polished).
    void aPageKeptUnderAnotherStaysShownCovered_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::newRow("palette") << QString();
        QTest::newRow("style sheet") << QStringLiteral("#upper { background-color: #1B1E24; }");
    }

    void aPageKeptUnderAnotherStaysShownCovered()
    {
        QFETCH(QString, sheet);
        QWidget window;
        TPageStack *stack = StackUnderAnEdit(window, {"lower", "upper", "other"});
        window.setStyleSheet(sheet);
        auto *outside = window.findChild<QLineEdit *>("outside");
        QWidget *lower = window.findChild<QWidget *>("lower");
        QWidget *upper = window.findChild<QWidget *>("upper");
        QWidget *other = window.findChild<QWidget *>("other");
        stack->KeepShownUnder(lower, upper);
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        auto *lowerEdit = lower->findChild<QLineEdit *>();
        auto *upperEdit = upper->findChild<QLineEdit *>();
        int lowerShowsAndHides = 0;
        TEventCount showsAndHides(lower, {QEvent::Show, QEvent::Hide}, lowerShowsAndHides);

        lowerEdit->setFocus();
        QTRY_VERIFY(lowerEdit->hasFocus());
        stack->SetCurrentPage(upper);
        QCOMPARE(stack->CurrentPage(), upper);
        QCOMPARE(stack->CoveredPage(), lower);
        QVERIFY(lower->isVisible() && upper->isVisible() && !other->isVisible());
        QVERIFY(stack->IsCovered(lowerEdit) && !stack->IsCovered(upperEdit) && !stack->IsCovered(outside));
        QTRY_VERIFY(upperEdit->hasFocus());
        QCOMPARE(lowerShowsAndHides, 0);

        // Only the page over it paints.
        TPaintCount lowerPaints(lowerEdit);
        TPaintCount upperPaints(upperEdit);
        lowerEdit->update();
        upperEdit->update();
        QTRY_VERIFY(upperPaints.Count > 0);
        QCOMPARE(lowerPaints.Count, 0);

        // Tab and Shift+Tab from the upper page: round to the edit outside,
        // past the covered one, which lies between them in the chain.
        QCOMPARE(stack->TabTarget(true), outside);
        outside->setFocus();
        QTRY_VERIFY(outside->hasFocus());
        QCOMPARE(stack->TabTarget(true), upperEdit);
        QCOMPARE(stack->TabTarget(false), upperEdit);

        // Back: the upper page goes, the lower one is shown as it was.
        stack->SetCurrentPage(lower);
        QCOMPARE(stack->CurrentPage(), lower);
        QVERIFY(!stack->CoveredPage());
        QVERIFY(lower->isVisible() && !upper->isVisible());
        QVERIFY(!stack->IsCovered(lowerEdit));
        QVERIFY(!stack->TabTarget(true)); // Qt's own choice again
        QTRY_VERIFY(lowerPaints.Count > 0);
        QCOMPARE(lowerShowsAndHides, 0);

        // Covered again, then another page: both go.
        stack->SetCurrentPage(upper);
        stack->SetCurrentPage(other);
        QVERIFY(!lower->isVisible() && !upper->isVisible() && other->isVisible());
        QVERIFY(!stack->CoveredPage());
        QCOMPARE(lowerShowsAndHides, 1);

        // Only from the lower page: the upper one shown from elsewhere hides
        // the page before it.
        stack->SetCurrentPage(upper);
        QVERIFY(!other->isVisible() && !stack->CoveredPage());
    }

    // Two pages each kept under the other: back and forth between them
    // neither is hidden or shown again, the one on top is all that paints
    // and takes the keyboard; a third page hides both.
    void twoPagesKeptUnderEachOtherStayShown()
    {
        QWidget window;
        TPageStack *stack = StackUnderAnEdit(window, {"list", "screen", "other"});
        window.setStyleSheet(QStringLiteral("#list, #screen { background-color: #1B1E24; }"));
        QWidget *list = window.findChild<QWidget *>("list");
        QWidget *screen = window.findChild<QWidget *>("screen");
        QWidget *other = window.findChild<QWidget *>("other");
        stack->KeepShownUnder(list, screen);
        stack->KeepShownUnder(screen, list);
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        auto *listEdit = list->findChild<QLineEdit *>();
        auto *screenEdit = screen->findChild<QLineEdit *>();
        stack->SetCurrentPage(screen);
        int showsAndHides = 0;
        TEventCount listShowsAndHides(list, {QEvent::Show, QEvent::Hide}, showsAndHides);
        TEventCount screenShowsAndHides(screen, {QEvent::Show, QEvent::Hide}, showsAndHides);
        TPaintCount listPaints(listEdit);
        TPaintCount screenPaints(screenEdit);
        const QPoint middle = listEdit->mapTo(&window, listEdit->rect().center());

        for (QWidget *page : {list, screen, list, screen}) {
            QWidget *under = page == list ? screen : list;
            auto *pageEdit = page->findChild<QLineEdit *>();
            auto *underEdit = under->findChild<QLineEdit *>();
            const QString step = QStringLiteral("on %1").arg(page->objectName());
            stack->SetCurrentPage(page);
            QCOMPARE(stack->CurrentPage(), page);
            QCOMPARE(stack->CoveredPage(), under);
            QVERIFY2(page->isVisible() && under->isVisible(), qPrintable(step));
            QVERIFY(stack->IsCovered(underEdit) && !stack->IsCovered(pageEdit));
            QVERIFY2(page->isAncestorOf(window.childAt(middle)), qPrintable(step));
            // A screen reader sees the page on top only.
            QAccessibleInterface *pageSeen = QAccessible::queryAccessibleInterface(page);
            QAccessibleInterface *underSeen = QAccessible::queryAccessibleInterface(under);
            QVERIFY(pageSeen && underSeen);
            QVERIFY2(!pageSeen->state().invisible && pageSeen->childCount() > 0, qPrintable(step));
            QVERIFY2(underSeen->state().invisible && underSeen->childCount() == 0, qPrintable(step));
            QCOMPARE(underSeen->child(0), nullptr);
            pageEdit->setFocus();
            QTRY_VERIFY(pageEdit->hasFocus());
            QCOMPARE(stack->TabTarget(true), window.findChild<QLineEdit *>("outside"));
            listPaints.Count = screenPaints.Count = 0;
            TPaintCount &onTop = page == list ? listPaints : screenPaints;
            TPaintCount &covered = page == list ? screenPaints : listPaints;
            QTRY_VERIFY2(onTop.Count > 0, qPrintable(step));
            underEdit->update();
            pageEdit->update();
            const int shown = onTop.Count;
            QTRY_VERIFY2(onTop.Count > shown, qPrintable(step));
            QCOMPARE(covered.Count, 0);
        }
        QCOMPARE(showsAndHides, 0);

        stack->SetCurrentPage(other);
        QVERIFY(!list->isVisible() && !screen->isVisible() && !stack->CoveredPage());
    }

    // The page over a covered one is painted alone, whatever gives it its
    // background: nothing of the covered page is painted under it (a style
    // sheet's background would otherwise leave the page counted as not
    // opaque), and it shows its own colour.
    void aCoveringPageIsPaintedAlone_data()
    {
        QTest::addColumn<QString>("windowSheet");
        QTest::addColumn<QString>("pageSheet");
        QTest::addColumn<QColor>("shown");
        QTest::newRow("palette") << QString() << QString() << QColor(0x20, 0x40, 0x60);
        QTest::newRow("its own sheet") << QString() << QStringLiteral("background-color: #1B1E24;")
                                       << QColor(0x1B, 0x1E, 0x24);
        QTest::newRow("the window's sheet, by name")
            << QStringLiteral("QLineEdit { color: #ECEFF4; } #upper { background-color: #305070; }") << QString()
            << QColor(0x30, 0x50, 0x70);
    }

    void aCoveringPageIsPaintedAlone()
    {
        QFETCH(QString, windowSheet);
        QFETCH(QString, pageSheet);
        QFETCH(QColor, shown);
        QWidget window;
        TPageStack *stack = StackUnderAnEdit(window, {"lower", "upper"});
        QWidget *lower = window.findChild<QWidget *>("lower");
        QWidget *upper = window.findChild<QWidget *>("upper");
        QPalette palette = upper->palette();
        palette.setColor(QPalette::Window, QColor(0x20, 0x40, 0x60));
        upper->setPalette(palette);
        upper->setStyleSheet(pageSheet);
        window.setStyleSheet(windowSheet);
        stack->KeepShownUnder(lower, upper);
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        stack->SetCurrentPage(upper);
        QCOMPARE(stack->CoveredPage(), lower);
        auto *lowerEdit = lower->findChild<QLineEdit *>();
        TPaintCount lowerPagePaints(lower);
        TPaintCount lowerEditPaints(lowerEdit);
        TPaintCount upperPaints(upper);

        upper->update();
        QTRY_VERIFY(upperPaints.Count > 0);
        QCOMPARE(lowerPagePaints.Count, 0);
        QCOMPARE(lowerEditPaints.Count, 0);
        // A corner of the page, outside its edit.
        const QImage picture = upper->grab().toImage();
        QCOMPARE(picture.pixelColor(1, picture.height() - 2), shown);
    }

    void theFocusFollowsOntoTheNewPage()
    {
        QWidget window;
        TPageStack *stack = StackUnderAnEdit(window, {"first", "second"});
        auto *outside = window.findChild<QLineEdit *>("outside");
        QWidget *first = window.findChild<QWidget *>("first");
        QWidget *second = window.findChild<QWidget *>("second");
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);

        // On the page that goes: onto the new page's first widget.
        first->findChild<QLineEdit *>()->setFocus();
        QTRY_VERIFY(first->findChild<QLineEdit *>()->hasFocus());
        stack->SetCurrentPage(second);
        QTRY_VERIFY(second->findChild<QLineEdit *>()->hasFocus());

        // Elsewhere: it stays where it is.
        outside->setFocus();
        QTRY_VERIFY(outside->hasFocus());
        stack->SetCurrentPage(first);
        QVERIFY(outside->hasFocus());
    }
};

QTEST_MAIN(tst_PageStack)
#include "tst_PageStack.moc"
