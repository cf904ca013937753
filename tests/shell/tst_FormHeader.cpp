/*
 * Builds the form header in a bare 300 by 480 form, once with the back circle and once without,
 * and measures where its parts land. Positions are mapped into the form's coordinates, so the
 * header's inner nesting does not matter to the checks.
 */
#include "uFormHeader.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

// The sign-in and new-account forms' header keeps the brand in the middle
// of the form whether its back circle shows or not, and the circles in the
// top corners.
class tst_FormHeader : public QObject
{
    Q_OBJECT

private slots:
    void brandStaysInTheMiddle_data()
    {
        QTest::addColumn<bool>("backShown");
        QTest::newRow("back shown (the reset tab)") << true;
        QTest::newRow("back hidden (sign-in, new account)") << false;
    }

    void brandStaysInTheMiddle()
    {
        QFETCH(bool, backShown);
        QWidget form;
        form.setFixedSize(300, 480);
        auto *column = new QVBoxLayout(&form);
        // The top margin of 11 is where the circles' expected top of 11 comes from: they sit at
        // the header's upper edge.
        column->setContentsMargins(0, 11, 0, 0);
        const TFormHeader header = BuildFormHeader(&form);
        column->addWidget(header.Header);
        column->addStretch(1);
        header.Back->setVisible(backShown);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        QCOMPARE(header.Header->objectName(), QStringLiteral("lytHeader"));
        QCOMPARE(header.Header->height(), 110);
        QCOMPARE(form.findChild<QToolButton *>("btnBack"), header.Back);
        QCOMPARE(form.findChild<QToolButton *>("btnCancel"), header.Cancel);
        QCOMPARE(form.findChild<QLabel *>("lblCalvor")->text(), QStringLiteral("calvor"));

        // The logo and the name together, centred on the form.
        const QRect logo(header.Logo->mapTo(&form, QPoint(0, 0)), header.Logo->size());
        const QRect name(header.Brand->mapTo(&form, QPoint(0, 0)), header.Brand->size());
        // QRect::right() is the last pixel inside, hence the + 1. Edges at 90 and 209 give (90 +
        // 209 + 1) / 2 = 150, half of 300.
        const int brandMiddle = (logo.left() + name.right() + 1) / 2;
        QVERIFY2(qAbs(brandMiddle - form.width() / 2) <= 1,
                 qPrintable(QStringLiteral("brand middle %1 of %2").arg(brandMiddle).arg(form.width())));
        const QRect cancel(header.Cancel->mapTo(&form, QPoint(0, 0)), header.Cancel->size());
        // The last pixel of the form is 299, so 10 free pixels put the circle's right edge at 289.
        QCOMPARE(cancel.right(), form.width() - 1 - 10);
        QCOMPARE(cancel.top(), 11);
        if (backShown) {
            const QRect back(header.Back->mapTo(&form, QPoint(0, 0)), header.Back->size());
            QCOMPARE(back.left(), 10);
            QCOMPARE(back.top(), 11);
        }
    }
};

QTEST_MAIN(tst_FormHeader)
#include "tst_FormHeader.moc"
