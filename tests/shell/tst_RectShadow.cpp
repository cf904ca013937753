/*
 * Draws the same bar twice, once with Qt's drop shadow effect and once with TRectShadowEffect, and
 * compares the two pictures pixel by pixel. Bar builds the scene and renders it to an image, and
 * LargestDifference reduces two images to one number that may be at most 2. A second test resizes
 * a bar that has already been drawn, so a shadow kept from the old size would show up.
 */
#include "uRectShadowEffect.h"

#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

// The header bar's shadow, made once per size, looks as Qt's own drop
// shadow of the same bar does.
class tst_RectShadow : public QObject
{
    Q_OBJECT

    // A bar filling its rectangle on a plain background, with the effect.
    struct Bar
    {
        // Declared before bar, whose initializer takes its address. As the parent it also deletes
        // the bar, and the bar deletes its effect.
        QWidget backdrop;
        QWidget *bar;

        Bar(QGraphicsDropShadowEffect *effect, const QPointF &offset, qreal blur, const QSize &size)
            : bar(new QWidget(&backdrop))
        {
            // Leaves room for the shadow on every side: a 150 by 50 bar at (40, 30) ends at x 190
            // and y 80, with 30 pixels free on the right and 60 below.
            backdrop.resize(220, 140);
            Fill(&backdrop, QColor(0x2A, 0x2F, 0x38));
            bar->setGeometry(QRect(QPoint(40, 30), size));
            Fill(bar, QColor(0x14, 0x17, 0x1C));
            effect->setColor(QColor(0, 0, 0, 153));
            effect->setOffset(offset);
            effect->setBlurRadius(blur);
            bar->setGraphicsEffect(effect);
        }
        QImage Picture() { return backdrop.grab().toImage().convertToFormat(QImage::Format_ARGB32); }

        static void Fill(QWidget *widget, const QColor &color)
        {
            QPalette palette = widget->palette();
            palette.setColor(QPalette::Window, color);
            widget->setPalette(palette);
            // A plain child widget does not paint its palette's background without this.
            widget->setAutoFillBackground(true);
        }
    };

    static int LargestDifference(const QImage &a, const QImage &b)
    {
        int largest = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                // Expects images of equal size and leaves alpha out. Pixels (10, 20, 30) and (12,
                // 19, 30) differ by 2.
                const QRgb p = a.pixel(x, y);
                const QRgb q = b.pixel(x, y);
                largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            }
        return largest;
    }

private slots:
    void looksAsQtsShadow_data()
    {
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<qreal>("blur");
        QTest::addColumn<QSize>("bar");
        // A shadow 3 pixels away at 45 degrees: about 2.12 on both axes, which also covers a
        // fractional offset.
        QTest::newRow("header bar") << QPointF(3 * 0.7071, 3 * 0.7071) << qreal(10) << QSize(140, 46);
        QTest::newRow("no blur") << QPointF(4, 4) << qreal(0) << QSize(100, 30);
        QTest::newRow("wide blur, no offset") << QPointF(0, 0) << qreal(20) << QSize(120, 60);
    }
    void looksAsQtsShadow()
    {
        QFETCH(QPointF, offset);
        QFETCH(qreal, blur);
        QFETCH(QSize, bar);
        const QImage qts = Bar(new QGraphicsDropShadowEffect, offset, blur, bar).Picture();
        const QImage ours = Bar(new TRectShadowEffect, offset, blur, bar).Picture();
        QCOMPARE(ours.size(), qts.size());
        const int difference = LargestDifference(ours, qts);
        QVERIFY2(difference <= 2, qPrintable(QString::number(difference)));
    }

    // A new size makes a new shadow.
    void followsTheBarsSize()
    {
        Bar ours(new TRectShadowEffect, QPointF(2, 2), 10, QSize(80, 30));
        // Drawn before the resize, so the effect has already worked at the old size.
        const QImage small = ours.Picture();
        ours.bar->resize(150, 50);
        const QImage qtsLarge = Bar(new QGraphicsDropShadowEffect, QPointF(2, 2), 10, QSize(150, 50)).Picture();
        QVERIFY(LargestDifference(ours.Picture(), qtsLarge) <= 2);
        // Guards the check above: if the two sizes looked alike, a stale shadow would pass it too.
        QVERIFY(LargestDifference(small, qtsLarge) > 2);
    }
};

QTEST_MAIN(tst_RectShadow)
#include "tst_RectShadow.moc"
