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
    static QImage Picture(QGraphicsDropShadowEffect *effect, const QPointF &offset, qreal blur, const QSize &bar)
    {
        QWidget backdrop;
        backdrop.resize(220, 140);
        QPalette palette = backdrop.palette();
        palette.setColor(QPalette::Window, QColor(0x2A, 0x2F, 0x38));
        backdrop.setPalette(palette);
        backdrop.setAutoFillBackground(true);
        auto *child = new QWidget(&backdrop);
        child->setGeometry(QRect(QPoint(40, 30), bar));
        QPalette barPalette = child->palette();
        barPalette.setColor(QPalette::Window, QColor(0x14, 0x17, 0x1C));
        child->setPalette(barPalette);
        child->setAutoFillBackground(true);
        effect->setColor(QColor(0, 0, 0, 153));
        effect->setOffset(offset);
        effect->setBlurRadius(blur);
        child->setGraphicsEffect(effect);
        return backdrop.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    }

    static int LargestDifference(const QImage &a, const QImage &b)
    {
        int largest = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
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
        QTest::newRow("header bar") << QPointF(3 * 0.7071, 3 * 0.7071) << qreal(10) << QSize(140, 46);
        QTest::newRow("no blur") << QPointF(4, 4) << qreal(0) << QSize(100, 30);
        QTest::newRow("wide blur, no offset") << QPointF(0, 0) << qreal(20) << QSize(120, 60);
    }
    void looksAsQtsShadow()
    {
        QFETCH(QPointF, offset);
        QFETCH(qreal, blur);
        QFETCH(QSize, bar);
        const QImage qts = Picture(new QGraphicsDropShadowEffect, offset, blur, bar);
        const QImage ours = Picture(new TRectShadowEffect, offset, blur, bar);
        QCOMPARE(ours.size(), qts.size());
        const int difference = LargestDifference(ours, qts);
        QVERIFY2(difference <= 2, qPrintable(QString::number(difference)));
    }

    // A new size makes a new shadow.
    void followsTheBarsSize()
    {
        const QImage small = Picture(new TRectShadowEffect, QPointF(2, 2), 10, QSize(80, 30));
        const QImage qtsLarge = Picture(new QGraphicsDropShadowEffect, QPointF(2, 2), 10, QSize(150, 50));
        QWidget backdrop;
        backdrop.resize(220, 140);
        auto *child = new QWidget(&backdrop);
        child->setGeometry(40, 30, 80, 30);
        child->setAutoFillBackground(true);
        auto *effect = new TRectShadowEffect;
        effect->setColor(QColor(0, 0, 0, 153));
        effect->setOffset(2, 2);
        effect->setBlurRadius(10);
        child->setGraphicsEffect(effect);
        (void)backdrop.grab();
        child->resize(150, 50);
        QPalette palette = backdrop.palette();
        palette.setColor(QPalette::Window, QColor(0x2A, 0x2F, 0x38));
        backdrop.setPalette(palette);
        backdrop.setAutoFillBackground(true);
        QPalette barPalette = child->palette();
        barPalette.setColor(QPalette::Window, QColor(0x14, 0x17, 0x1C));
        child->setPalette(barPalette);
        const QImage resized = backdrop.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        QVERIFY(LargestDifference(resized, qtsLarge) <= 2);
        QVERIFY(LargestDifference(small, qtsLarge) > 2);
    }
};

QTEST_MAIN(tst_RectShadow)
#include "tst_RectShadow.moc"
