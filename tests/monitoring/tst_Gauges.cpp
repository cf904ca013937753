/*
 * Checks the square and the round gauge at two levels. Tables of values go through the free
 * functions that compute angles, labels, layouts and repaint steps; the widgets themselves are
 * then made, written to and watched until their needles rest. One rule shapes many of the widget
 * tests: a value written while the needle moves is stored but does not redirect it, so a test
 * waits for rest before it writes the value it wants shown. The default animation duration is
 * shared by all gauges of a class, so tests shorten it for themselves and cleanup puts it back.
 * The last test lays both kinds out on one panel and saves a picture.
 */
#include "SteppedAnimations.h"
#include "TestScreenshot.h"
#include "VeskCircularGaugeUnit.h"
#include "VeskSquaredGaugeUnit.h"
#include "uNeedleStep.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLocale>
#include <QPainter>
#include <QTest>
#include <QVariantAnimation>

#include <cmath>
#include <memory>
#include <limits>

// Lets the two types travel through the QVariant behind QTest's columns.
Q_DECLARE_METATYPE(TTicksType)
Q_DECLARE_METATYPE(std::optional<float>)

namespace {

// NaN compares false with everything, so a limit written with < or > can let it through; the
// tables state where it must end up.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Allows a thousandth of a pixel, since points found through sine and cosine seldom match to the
// last bit.
bool Near(QPointF A, QPointF B)
{
    return QLineF(A, B).length() < 1e-3;
}

// Needle moves short enough for a test, long enough to write during them
// on a busy machine.
constexpr int kMoveMs = 400;
// Waits for needle moves far longer than they take.
constexpr int kSettleMs = 20000;

} // namespace

class tst_Gauges : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each row of each test. The labels are compared as text, and 0.5 would be written
    // 0,5 under a locale with a decimal comma.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // Runs after failed rows too, so a test that returns early does not leave its short duration
    // to the next one.
    void cleanup()
    {
        TVeskSquaredGauge::setDefaultAnimationDuration(TVeskSquaredGauge::DefaultAnimationMs);
        TVeskCircularGauge::setDefaultAnimationDuration(TVeskCircularGauge::DefaultAnimationMs);
    }

    // QTest runs a slot once for every row that the slot of the same name ending in _data adds.
    void defaultPicturesAreCompiledIn_data();
    void defaultPicturesAreCompiledIn();

    void squaredNeedleAngle_data();
    void squaredNeedleAngle();
    void squaredLabels_data();
    void squaredLabels();
    void squaredScaleMarks_data();
    void squaredScaleMarks();
    void squaredScaleFollowsTheSize();
    void squaredGaugeDefaults();
    void squaredMoveIgnoresWritesWhileRunning();
    void squaredValueMaxSetsTheNeedleAtOnce();
    void squaredTicksRebuildTheScale();
    void squaredGaugePaintsItself();
    void squaredPaintAheadLeavesTheFaceToItsPaint();

    void circularValue_data();
    void circularValue();
    void circularNeedleAngle_data();
    void circularNeedleAngle();
    void circularGaugeDefaults();
    void circularMoveIgnoresWritesWhileRunning();
    void circularRangeWithoutExtentKeepsTheNeedle();
    void circularCapStaysCentred();

    void needleStepDegrees_data();
    void needleStepDegrees();
    void needleMovesRepaintAsTheTipMoves_data();
    void needleMovesRepaintAsTheTipMoves();

    void screenshots();
};

void tst_Gauges::defaultPicturesAreCompiledIn_data()
{
    QTest::addColumn<QString>("path");
    for (const char *name : {"FrameDefault", "NeedleDefault", "LogoDefault", "ScaleTypeDefault",
                             "gauge_dial_pressure", "gauge_dial_rpm", "gauge_dial_temperature",
                             "gauge_needle_round"})
        QTest::newRow(name) << QStringLiteral(":/images/%1.svg").arg(QLatin1String(name));
}

void tst_Gauges::defaultPicturesAreCompiledIn()
{
    QFETCH(QString, path);
    // The picture is asked after loading whether it holds anything, so a resource path that leads
    // nowhere shows up here and not as a blank gauge.
    TGaugePicture picture;
    picture.Load(path);
    QVERIFY2(!picture.IsNull(), qPrintable(path));
}

void tst_Gauges::squaredNeedleAngle_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<float>("max");
    QTest::addColumn<float>("angle");

    // The scale spans 90 degrees from 0 to the maximum, so the angle is value / max * 90, held
    // between -5 and 92.
    QTest::newRow("zero") << 0.0f << 300.0f << 0.0f;
    QTest::newRow("half") << 150.0f << 300.0f << 45.0f;
    QTest::newRow("maximum points up") << 300.0f << 300.0f << 90.0f;
    // 306 / 300 * 90 = 91.8, past the end of the scale but short of the stop at 92.
    QTest::newRow("just inside the overshoot") << 306.0f << 300.0f << 91.8f;
    // Would be 120 degrees without the stop.
    QTest::newRow("above stops at 92") << 400.0f << 300.0f << 92.0f;
    QTest::newRow("infinite stops at 92") << kInf << 300.0f << 92.0f;
    // Not a number counts as too high here, while the round gauge takes it as its minimum (see
    // circularValue_data).
    QTest::newRow("not a number stops at 92") << kNaN << 300.0f << 92.0f;
    // -10 / 300 * 90 = -3, inside the lower stop.
    QTest::newRow("slightly negative") << -10.0f << 300.0f << -3.0f;
    QTest::newRow("below stops at -5") << -100.0f << 300.0f << -5.0f;
    QTest::newRow("minus infinity stops at -5") << -kInf << 300.0f << -5.0f;
    // A maximum of 0 gives nothing to divide by, so the needle rests at 0 whatever the value is.
    QTest::newRow("maximum 0 rests at 0") << 120.0f << 0.0f << 0.0f;
    QTest::newRow("maximum 0, not a number") << kNaN << 0.0f << 0.0f;
}

void tst_Gauges::squaredNeedleAngle()
{
    QFETCH(float, value);
    QFETCH(float, max);
    QFETCH(float, angle);
    // For floats QCOMPARE allows a small relative error, so 91.8 need not match bit for bit.
    QCOMPARE(SquaredGaugeNeedleAngle(value, max), angle);
}

void tst_Gauges::squaredLabels_data()
{
    QTest::addColumn<float>("max");
    QTest::addColumn<TTicksType>("ticks");
    QTest::addColumn<QStringList>("labels");

    // Label i is i * max / (count - 1): seven labels leave six gaps, and 300 / 6 = 50.
    QTest::newRow("300, seven") << 300.0f << tkSeven << QStringList{"0", "50", "100", "150", "200", "250", "300"};
    QTest::newRow("250, six") << 250.0f << tkSix << QStringList{"0", "50", "100", "150", "200", "250"};
    QTest::newRow("125, six") << 125.0f << tkSix << QStringList{"0", "25", "50", "75", "100", "125"};
    QTest::newRow("750, six") << 750.0f << tkSix << QStringList{"0", "150", "300", "450", "600", "750"};
    // A maximum of 0 still gets its full number of labels, each 0.
    QTest::newRow("0, seven") << 0.0f << tkSeven << QStringList{"0", "0", "0", "0", "0", "0", "0"};
    QTest::newRow("15, six: decimals") << 15.0f << tkSix << QStringList{"0", "3", "6", "9", "12", "15"};
    // Steps of 0.5 print decimals where they are needed: 1 and 2 stay without a trailing .0.
    QTest::newRow("2.5, six: decimals") << 2.5f << tkSix << QStringList{"0", "0.5", "1", "1.5", "2", "2.5"};
}

void tst_Gauges::squaredLabels()
{
    QFETCH(float, max);
    QFETCH(TTicksType, ticks);
    // QTEST compares with the named column, which saves fetching it.
    QTEST(SquaredGaugeLabels(max, SquaredGaugeTickCount(ticks)), "labels");
}

void tst_Gauges::squaredScaleMarks_data()
{
    QTest::addColumn<TTicksType>("ticks");
    QTest::addColumn<int>("labels");
    QTest::addColumn<int>("minor");

    // Four minor ticks stand between neighbouring labels: 6 gaps * 4 = 24, and with the 7 major
    // ticks 31 marks. Six labels give 5 * 4 = 20 and 26.
    QTest::newRow("seven: 31 marks") << tkSeven << 7 << 24;
    QTest::newRow("six: 26 marks") << tkSix << 6 << 20;
}

void tst_Gauges::squaredScaleMarks()
{
    QFETCH(TTicksType, ticks);
    QFETCH(int, labels);
    QFETCH(int, minor);
    const TSquaredGaugeLayout layout =
        SquaredGaugeLayout(QSizeF(326, 326), SquaredGaugeTickCount(ticks), 300, QMarginsF(15, 15, 15, 15));
    QCOMPARE(layout.Labels.size(), labels);
    QCOMPARE(layout.MajorTicks.size(), labels);
    QCOMPARE(layout.MinorTicks.size(), minor);

    // The first mark lies at the needle's tip pointing left, the last straight
    // above the pivot; ticks turn from 0 to 90 degrees towards the pivot.
    const double length = layout.Needle.width();
    QVERIFY(Near(layout.MajorTicks.first().LeftEnd, QPointF(layout.Needle.left(), layout.Pivot.y())));
    QVERIFY(Near(layout.MajorTicks.last().LeftEnd, layout.Pivot - QPointF(0, length)));
    QCOMPARE(layout.MajorTicks.first().Turn, 0.0f);
    QCOMPARE(layout.MajorTicks.last().Turn, 90.0f);
    // Each gap between labels is split in five, so the marks are 90 / (5 * 7 - 5) = 3 degrees
    // apart with seven labels and 90 / 25 = 3.6 with six.
    QCOMPARE(layout.MinorTicks.first().Turn, 90.0f / float(5 * labels - 5));
    for (const auto &tick : layout.MinorTicks)
        QVERIFY(std::abs(QLineF(tick.LeftEnd, layout.Pivot).length() - length) < 1e-3);
    // Labels stand inside the arc.
    QVERIFY(Near(layout.Labels.first().Box.center(), layout.Pivot - QPointF(0.89 * length, 0)));
    // The label's centre lies at 0.89 of the needle's length from the pivot, for the last label
    // straight above it.
    QVERIFY(Near(layout.Labels.last().Box.center(), layout.Pivot - QPointF(0, 0.89 * length)));
    QCOMPARE(layout.Labels.last().Box.size(), QSizeF(62, 28));
}

void tst_Gauges::squaredScaleFollowsTheSize()
{
    const TSquaredGaugeLayout design = SquaredGaugeLayout(QSizeF(326, 326), 7, 300, QMarginsF(15, 15, 15, 15));
    // The design's needle at (40, 270).
    QCOMPARE(qRound(design.Needle.x()), 40);
    QCOMPARE(qRound(design.Needle.y()), 270);
    QCOMPARE(design.UnitFontPixels, 36);
    QCOMPARE(design.LabelFontPixels, 18);
    QCOMPARE(design.TitleFontPixels, 12);
    // The size less the margins: 326 - 15 - 15 = 296.
    QCOMPARE(design.Face, QRectF(15, 15, 296, 296));

    // Halving the width alone shows that the axes scale separately: the needle gets half as long
    // but keeps its thickness. The unit's font shrinks with the width although the height is
    // unchanged.
    const TSquaredGaugeLayout half = SquaredGaugeLayout(QSizeF(163, 326), 7, 300, QMarginsF(15, 15, 15, 15));
    QCOMPARE(half.Needle.width(), design.Needle.width() / 2);
    QCOMPARE(half.Needle.height(), design.Needle.height());
    QCOMPARE(half.Unit, QRectF(12, 47, 48.5, 41));
    QCOMPARE(half.UnitFontPixels, 18);
}

void tst_Gauges::squaredGaugeDefaults()
{
    TVeskSquaredGauge gauge;
    QCOMPARE(gauge.size(), QSize(326, 326));
    QCOMPARE(gauge.ValueMax(), 300.0f);
    QCOMPARE(gauge.Value(), 0.0f);
    QCOMPARE(gauge.Ticks(), tkSeven);
    QCOMPARE(gauge.UnitText(), QStringLiteral("A"));
    QCOMPARE(gauge.Text(), QStringLiteral("Vesk Squared Gauge"));
    QCOMPARE(gauge.NeedleAngle(), 0.0f);
    QCOMPARE(gauge.BackGround().Margins, QMarginsF(15, 15, 15, 15));
    // The animation is reached as a child object, so the test can read its settings without the
    // gauge offering them.
    auto *animation = gauge.findChild<QVariantAnimation *>();
    QVERIFY(animation);
    // CheckNeedleMove counts its frames from this duration; change both together.
    QCOMPARE(animation->duration(), 3000);
    QCOMPARE(animation->easingCurve().type(), QEasingCurve::OutQuad);
    // A new square gauge is at rest, unlike the round one, which starts with a move.
    QVERIFY(!gauge.IsNeedleMoving());
}

void tst_Gauges::squaredMoveIgnoresWritesWhileRunning()
{
    TVeskSquaredGauge::setDefaultAnimationDuration(kMoveMs);
    TVeskSquaredGauge gauge;
    gauge.setValue(150);
    QVERIFY(gauge.IsNeedleMoving());
    // Written during the move: Value reports 300 at once, but the needle goes on to 150 / 300 * 90
    // = 45.
    gauge.setValue(300);
    QCOMPARE(gauge.Value(), 300.0f);
    QTRY_VERIFY_WITH_TIMEOUT(!gauge.IsNeedleMoving(), kSettleMs);
    QCOMPARE(gauge.NeedleAngle(), 45.0f); // the first target

    // The stored value is not caught up with by itself; it takes another write after the move to
    // bring the needle to 90.
    gauge.setValue(300);
    QVERIFY(gauge.IsNeedleMoving());
    QTRY_VERIFY_WITH_TIMEOUT(!gauge.IsNeedleMoving(), kSettleMs);
    QCOMPARE(gauge.NeedleAngle(), 90.0f);

    // The same value moves again (from where the needle is to where it is).
    gauge.setValue(300);
    QVERIFY(gauge.IsNeedleMoving());
}

void tst_Gauges::squaredValueMaxSetsTheNeedleAtOnce()
{
    // Keeps the default duration on purpose: a short move could end before the checks that it is
    // still running.
    TVeskSquaredGauge gauge;
    gauge.setValue(150);
    QVERIFY(gauge.IsNeedleMoving()); // a 3 s move
    gauge.setValueMax(300);          // unchanged: nothing happens
    QVERIFY(gauge.IsNeedleMoving());

    // A new maximum stops the move and places the needle for the stored value: 150 / 600 * 90 =
    // 22.5.
    gauge.setValueMax(600);
    QVERIFY(!gauge.IsNeedleMoving());
    QCOMPARE(gauge.NeedleAngle(), 22.5f);
    QCOMPARE(gauge.Layout().Labels.last().Text, QStringLiteral("600"));

    gauge.setValueMax(0); // a model whose nominal values are 0
    QCOMPARE(gauge.NeedleAngle(), 0.0f);
    // The target is 0, where the needle already is, yet the write starts a move.
    gauge.setValue(kNaN);
    QVERIFY(gauge.IsNeedleMoving());
}

void tst_Gauges::squaredTicksRebuildTheScale()
{
    TVeskSquaredGauge gauge;
    gauge.setValueMax(125);
    gauge.setTicks(tkSix);
    QCOMPARE(gauge.Layout().Labels.size(), 6);
    // 125 over five gaps gives steps of 25.
    QCOMPARE(gauge.Layout().Labels[1].Text, QStringLiteral("25"));
    QCOMPARE(gauge.Layout().MinorTicks.size(), 20);
    // The gauge is not shown, yet its layout must follow the new size at once.
    gauge.resize(200, 200);
    // The needle's length is 0.7485 of the width: 149.7 pixels here, about 244 at the design size
    // of 326.
    QCOMPARE(gauge.Layout().Needle.width(), 200 * 0.7485);
    gauge.setTicks(tkSeven);
    QCOMPARE(gauge.Layout().MajorTicks.size(), 7);
}

void tst_Gauges::squaredGaugePaintsItself()
{
    TVeskSquaredGauge gauge;
    gauge.setText(QStringLiteral("Rede R-S"));
    gauge.setUnitText(QStringLiteral("V"));
    // One widget: every part is painted, nothing per tick or label.
    QVERIFY(gauge.findChildren<QWidget *>().isEmpty());
    // grab renders the widget without showing it, so no window is waited for.
    const QImage picture = gauge.grab().toImage();
    const TSquaredGaugeLayout &layout = gauge.Layout();
    // The needle lies along the pivot's line, pointing left; the face is light.
    const QColor needle = picture.pixelColor(QPointF(layout.Pivot.x() - layout.Needle.width() / 2,
                                                     layout.Pivot.y()).toPoint());
    // The sample lies halfway along the needle, which points left because the value is still 0.
    // The bounds are wide so that smoothing at the edges does not matter.
    QVERIFY2(needle.red() > 150 && needle.green() < 120, qPrintable(needle.name()));
    const QColor face = picture.pixelColor(layout.Face.center().toPoint() - QPoint(0, 60));
    QVERIFY2(face.lightness() > 180, qPrintable(face.name()));
}

void tst_Gauges::squaredPaintAheadLeavesTheFaceToItsPaint()
{
    // Painted ahead with one register's texts, then given another's: its
    // paint shows the new texts and scale at once, as a gauge's that never
    // painted ahead does, not a face of the first ones standing in.
    const auto showing = [](TVeskSquaredGauge &Gauge, const QString &Text, const QString &Unit, float Max) {
        // Both gauges go through the same four calls, so in the final comparison they differ just
        // in what ahead was given and painted earlier.
        Gauge.resize(323, 325);
        Gauge.setText(Text);
        Gauge.setUnitText(Unit);
        Gauge.setValueMax(Max);
    };
    TVeskSquaredGauge ahead;
    showing(ahead, QStringLiteral("Rede R-S"), QStringLiteral("V"), 500);
    // Somewhere to paint to; its pixels are not looked at.
    QImage canvas(ahead.size(), QImage::Format_ARGB32_Premultiplied);
    {
        // The block ends the painter before the next one opens, as an image takes one active
        // painter at a time.
        QPainter painter(&canvas);
        // Scaled here and unscaled in the next block, so the gauge paints ahead for two different
        // sizes.
        painter.scale(0.8, 0.9);
        static_cast<const IDirectPaint &>(ahead).PaintAhead(painter);
    }
    {
        QPainter painter(&canvas);
        static_cast<const IDirectPaint &>(ahead).PaintAhead(painter);
    }
    showing(ahead, QStringLiteral("GMG kW Total"), QStringLiteral("kW"), 250);
    TVeskSquaredGauge never;
    showing(never, QStringLiteral("GMG kW Total"), QStringLiteral("kW"), 250);
    // Compares whole images, so a single pixel left from the first texts or the old scale fails
    // the test.
    QCOMPARE(ahead.grab().toImage(), never.grab().toImage());
}

void tst_Gauges::circularValue_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<float>("min");
    QTest::addColumn<float>("max");
    QTest::addColumn<float>("held");

    QTest::newRow("inside") << 600.0f << 0.0f << 1200.0f << 600.0f;
    QTest::newRow("above") << 1500.0f << 0.0f << 1200.0f << 1200.0f;
    QTest::newRow("below") << -3.0f << 0.0f << 120.0f << 0.0f;
    QTest::newRow("below a raised minimum") << 5.0f << 10.0f << 110.0f << 10.0f;
    // Not a number becomes the minimum, which the raised minimum of 10 tells apart from a plain 0.
    QTest::newRow("not a number") << kNaN << 10.0f << 110.0f << 10.0f;
    QTest::newRow("infinite") << kInf << 0.0f << 2400.0f << 2400.0f;
}

void tst_Gauges::circularValue()
{
    QFETCH(float, value);
    QFETCH(float, min);
    QFETCH(float, max);
    QTEST(CircularGaugeValue(value, min, max), "held");
}

void tst_Gauges::circularNeedleAngle_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<float>("min");
    QTest::addColumn<float>("max");
    // An empty optional means that there is no angle to give and the needle stays where it is.
    QTest::addColumn<std::optional<float>>("angle");

    QTest::newRow("zero at -30") << 0.0f << 0.0f << 100.0f << std::optional<float>(-30);
    QTest::newRow("maximum at 210") << 100.0f << 0.0f << 100.0f << std::optional<float>(210);
    QTest::newRow("half of 1200 at 90") << 600.0f << 0.0f << 1200.0f << std::optional<float>(90);
    // 60 / (110 - 10) * 240 - 30 = 114. Measured from the minimum, 50 / 100 would give 90.
    QTest::newRow("the value itself, not its distance from the minimum")
        << 60.0f << 10.0f << 110.0f << std::optional<float>(114);
    // Maximum less minimum is 0 here, so no share of the range can be worked out.
    QTest::newRow("no extent: the needle stays") << 50.0f << 50.0f << 50.0f << std::optional<float>();
}

void tst_Gauges::circularNeedleAngle()
{
    QFETCH(float, value);
    QFETCH(float, min);
    QFETCH(float, max);
    // The last three arguments match the defaults of VMinAngle, VMaxAngle and VZeroAngle checked
    // in circularGaugeDefaults.
    QTEST(CircularGaugeNeedleAngle(value, min, max, 0, 240, -30), "angle");
}

void tst_Gauges::circularGaugeDefaults()
{
    TVeskCircularGauge gauge;
    QCOMPARE(gauge.size(), QSize(238, 238));
    QCOMPARE(gauge.VMax(), 100.0f);
    QCOMPARE(gauge.VMin(), 0.0f);
    QCOMPARE(gauge.VMaxAngle(), 240.0f);
    QCOMPARE(gauge.VMinAngle(), 0.0f);
    QCOMPARE(gauge.VZeroAngle(), -30.0f);
    QCOMPARE(gauge.gNeedle().WrapMode, TImageWrapMode::Fit);
    QVERIFY(gauge.findChildren<QWidget *>().isEmpty());
    auto *animation = gauge.findChild<QVariantAnimation *>();
    QVERIFY(animation);
    QCOMPARE(animation->duration(), 3000);
    QCOMPARE(animation->easingCurve().type(), QEasingCurve::InOutQuad);
    // Made, it moves the needle to the default value's angle.
    QVERIFY(gauge.IsNeedleMoving());
    // Reads the target from the animation, so the test need not wait out the 3 s move.
    QCOMPARE(animation->endValue().toFloat(), -30.0f);
}

void tst_Gauges::circularMoveIgnoresWritesWhileRunning()
{
    TVeskCircularGauge::setDefaultAnimationDuration(kMoveMs);
    TVeskCircularGauge gauge;
    // The move a new round gauge makes has to end first, or the checks below would see it and not
    // their own.
    QTRY_VERIFY_WITH_TIMEOUT(!gauge.IsNeedleMoving(), kSettleMs);
    QCOMPARE(gauge.NeedleAngle(), -30.0f);

    // The value is still 0, so this move runs from -30 to -30. It serves as the running move that
    // the next write meets.
    gauge.setVMax(1200);
    QVERIFY(gauge.IsNeedleMoving());
    gauge.setValue(1500); // stored held, shown later
    QCOMPARE(gauge.Value(), 1200.0f);
    QTRY_VERIFY_WITH_TIMEOUT(!gauge.IsNeedleMoving(), kSettleMs);
    QCOMPARE(gauge.NeedleAngle(), -30.0f);

    // 600 / 1200 * 240 - 30 = 90.
    gauge.setValue(600);
    QTRY_VERIFY_WITH_TIMEOUT(!gauge.IsNeedleMoving(), kSettleMs);
    QCOMPARE(gauge.NeedleAngle(), 90.0f);
    // The value is held at 1200 before the angle is taken, so the needle stops at 210 and has no
    // overshoot like the square gauge's.
    gauge.setValue(1500);
    QTRY_VERIFY_WITH_TIMEOUT(!gauge.IsNeedleMoving(), kSettleMs);
    QCOMPARE(gauge.NeedleAngle(), 210.0f);
}

void tst_Gauges::circularRangeWithoutExtentKeepsTheNeedle()
{
    TVeskCircularGauge::setDefaultAnimationDuration(kMoveMs);
    TVeskCircularGauge gauge;
    // Set once the first move has begun, hence the wait before the first value is written.
    gauge.setAnimationDuration(0);
    QTRY_VERIFY_WITH_TIMEOUT(!gauge.IsNeedleMoving(), kSettleMs);
    // 50 / 100 * 240 - 30 = 90, an angle that differs from the resting -30, so a needle that fell
    // back would be noticed.
    gauge.setValue(50);
    QTRY_VERIFY_WITH_TIMEOUT(!gauge.IsNeedleMoving(), kSettleMs);
    QCOMPARE(gauge.NeedleAngle(), 90.0f);

    gauge.setVMin(100); // VMax = VMin = 100
    QVERIFY(!gauge.IsNeedleMoving());
    // Held to the one value the range has left, 100, while the needle neither moves nor jumps.
    gauge.setValue(70);
    QVERIFY(!gauge.IsNeedleMoving());
    QCOMPARE(gauge.Value(), 100.0f);
    QCOMPARE(gauge.NeedleAngle(), 90.0f);
}

void tst_Gauges::circularCapStaysCentred()
{
    TVeskCircularGauge gauge;
    gauge.resize(300, 200);
    // The cap is 25 pixels wide around the middle (150, 100), so it begins at 137.5 and 87.5, half
    // pixels kept, although the widget is not square.
    QCOMPARE(gauge.NeedleCenterRect(), QRectF(137.5, 87.5, 25, 25));
}

void tst_Gauges::needleStepDegrees_data()
{
    QTest::addColumn<double>("radius");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<float>("degrees");
    // The step is the angle at which the tip travels half a device pixel: 0.5 / 100 radians is
    // 0.2865 degrees. A ratio of 2 halves it.
    QTest::newRow("a needle of 100 pixels") << 100.0 << 1.0 << 0.2865f;
    QTest::newRow("twice as many device pixels") << 100.0 << 2.0 << 0.1432f;
    QTest::newRow("a ratio below 1 counts as 1") << 100.0 << 0.5 << 0.2865f;
    // Without a length no step can be worked out, and 0 lets each frame through.
    QTest::newRow("no needle: every frame shows") << 0.0 << 1.0 << 0.0f;
}

void tst_Gauges::needleStepDegrees()
{
    QFETCH(double, radius);
    QFETCH(double, ratio);
    QFETCH(float, degrees);
    // The expected degrees are rounded to four places, which the tolerance takes in.
    QVERIFY(std::abs(NeedleStepDegrees(radius, ratio) - degrees) < 1e-3f);
    // Below the step a frame waits, unless it ends the move.
    QCOMPARE(NeedleStepShows(10, 10 + degrees * 0.9f, radius, ratio, false), degrees == 0);
    QVERIFY(NeedleStepShows(10, 10 + degrees * 0.9f, radius, ratio, true));
    // A move downwards counts by its size. The extra 0.001 keeps the change above zero in the row
    // whose step is 0.
    QVERIFY(NeedleStepShows(10, 10 - degrees * 1.1f - 1e-3f, radius, ratio, false));
}

// A move of a degree or two, as between two polls, repaints the needle a
// few times over its 3 s, not on every frame; a long one still repaints on
// most frames; both end exactly on their target.
void tst_Gauges::needleMovesRepaintAsTheTipMoves_data()
{
    QTest::addColumn<bool>("round");
    QTest::addColumn<float>("from");
    QTest::addColumn<float>("to");
    QTest::addColumn<float>("angle");
    QTest::addColumn<bool>("small");
    // 155 / 300 * 90 = 46.5, a degree and a half on from 45.
    QTest::newRow("square, a degree and a half") << false << 150.0f << 155.0f << 46.5f << true;
    QTest::newRow("square, half its scale") << false << 150.0f << 300.0f << 90.0f << false;
    // 610 / 1200 * 240 - 30 = 92, two degrees on from 90.
    QTest::newRow("round, two degrees") << true << 600.0f << 610.0f << 92.0f << true;
    QTest::newRow("round, half its scale") << true << 600.0f << 1200.0f << 210.0f << false;
}

namespace {

// Moves a shown gauge's needle from rest at From to To on the stepped
// clock (installed before the gauge was made), and checks where it comes to
// rest and how often it repainted.
template <typename Gauge>
void CheckNeedleMove(SteppedAnimations &animations, Gauge &gauge, float From, float To, float Angle, bool Small)
{
    // A hidden widget gets no paint events, so there would be nothing to count.
    gauge.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gauge));
    // A frame is taken as 16 ms, which makes 3000 / 16 + 1 = 188 frames for the default move.
    constexpr int frames = 3000 / 16 + 1;
    // Gives a move twice the frames it needs, then reports failure, so a needle that does not come
    // to rest cannot hang the test.
    const auto settle = [&] {
        for (int i = 0; i < 2 * frames && gauge.IsNeedleMoving(); ++i)
            animations.Frames(1);
        return !gauge.IsNeedleMoving();
    };
    QVERIFY(settle()); // a first move the gauge may make on its own
    gauge.setValue(From);
    QVERIFY(settle());

    // Made after the needle has come to rest at From, so the paints of showing the gauge and of
    // the earlier moves are not counted.
    const auto paints = std::make_unique<PaintCounter>(&gauge);
    gauge.setValue(To);
    QVERIFY(gauge.IsNeedleMoving());
    QVERIFY(settle());
    QCOMPARE(gauge.NeedleAngle(), Angle);
    // With 188 frames a small move may repaint at most 47 times and a long one must repaint at
    // least 94 times.
    if (Small)
        QVERIFY2(paints->Count <= frames / 4, qPrintable(QString::number(paints->Count)));
    else
        QVERIFY2(paints->Count >= frames / 2, qPrintable(QString::number(paints->Count)));
    // A small move must still be seen to move, not jump to its end in one paint.
    QVERIFY(paints->Count >= 2);
}

} // namespace

void tst_Gauges::needleMovesRepaintAsTheTipMoves()
{
    QFETCH(bool, round);
    QFETCH(float, from);
    QFETCH(float, to);
    QFETCH(float, angle);
    QFETCH(bool, small);
    // Declared before the gauges, so it is in place when they create their animations and outlives
    // them.
    SteppedAnimations animations;
    if (round) {
        TVeskCircularGauge gauge;
        gauge.setVMax(1200);
        CheckNeedleMove(animations, gauge, from, to, angle, small);
    } else {
        TVeskSquaredGauge gauge;
        // The square gauge keeps its default maximum of 300, which the angles in the table rely
        // on.
        CheckNeedleMove(animations, gauge, from, to, angle, small);
    }
}

void tst_Gauges::screenshots()
{
    // With no duration the needles reach their values without a 3 s wait; cleanup restores the
    // defaults.
    TVeskSquaredGauge::setDefaultAnimationDuration(0);
    TVeskCircularGauge::setDefaultAnimationDuration(0);
    QWidget panel;
    panel.setObjectName("panel");
    // The selector names the panel, so the background does not spread to the gauges inside it as a
    // bare QWidget rule would.
    panel.setStyleSheet("QWidget#panel { background: #262626; }");
    panel.setAttribute(Qt::WA_StyledBackground);
    auto *grid = new QGridLayout(&panel);
    grid->setSpacing(4);

    struct Square
    {
        const char *Title;
        const char *Unit;
        float Max;
        TTicksType Ticks;
        float Value;
    };
    // The last value lies above its maximum to show a needle at its stop: 900 / 750 would be 108
    // degrees.
    const Square squares[] = {
        {"Rede R-S", "V", 300, tkSeven, 221},
        {"GMG L1", "A", 125, tkSix, 80},
        {"S-Total", "kVA", 750, tkSix, 900},
    };
    QList<TVeskSquaredGauge *> squareGauges;
    for (int i = 0; i < 3; ++i) {
        auto *gauge = new TVeskSquaredGauge;
        gauge->setFixedSize(323, 325);
        gauge->setText(QString::fromLatin1(squares[i].Title));
        gauge->setUnitText(QString::fromLatin1(squares[i].Unit));
        gauge->setValueMax(squares[i].Max);
        gauge->setTicks(squares[i].Ticks);
        // No wait is needed before this, since setValueMax places a square gauge's needle without
        // a move.
        gauge->setValue(squares[i].Value);
        // The layout hands the gauge to the panel, which deletes it; the list just points to it
        // for the checks below.
        grid->addWidget(gauge, 0, i);
        squareGauges << gauge;
    }
    struct Round
    {
        const char *Dial;
        float Max;
        float Value;
        int Side;
    };
    const Round rounds[] = {
        {"gauge_dial_pressure", 1200, 420, 238},
        {"gauge_dial_rpm", 2400, 1800, 300},
        {"gauge_dial_temperature", 120, 87, 238},
    };
    QList<TVeskCircularGauge *> roundGauges;
    for (int i = 0; i < 3; ++i) {
        auto *gauge = new TVeskCircularGauge;
        gauge->setFixedSize(rounds[i].Side, rounds[i].Side);
        // Names the picture alone; the other members of the structure take their own defaults.
        gauge->setgFrame({.MultiResBitmap = QStringLiteral(":/images/%1.svg").arg(QLatin1String(rounds[i].Dial))});
        gauge->setgNeedle({.MultiResBitmap = QStringLiteral(":/images/gauge_needle_round.svg")});
        gauge->setVMax(rounds[i].Max);
        // A new round gauge is moving, and setVMax can start a move too. A value written meanwhile
        // would be stored but not shown in the picture.
        QTRY_VERIFY(!gauge->IsNeedleMoving());
        gauge->setValue(rounds[i].Value);
        grid->addWidget(gauge, 1, i, Qt::AlignCenter);
        roundGauges << gauge;
    }
    // Left with its default pictures and range, to show a gauge nobody has set up.
    auto *plain = new TVeskCircularGauge;
    plain->setFixedSize(238, 238);
    grid->addWidget(plain, 0, 3);
    auto *empty = new TVeskSquaredGauge;
    empty->setFixedSize(163, 163);
    // Shows the scale of a model whose nominal values are 0, with 0 at every label.
    empty->setValueMax(0);
    grid->addWidget(empty, 1, 3, Qt::AlignCenter);

    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // The picture is taken with the needles at rest, so it does not depend on how fast the machine
    // is.
    for (auto *gauge : squareGauges)
        QTRY_VERIFY(!gauge->IsNeedleMoving());
    for (auto *gauge : roundGauges)
        QTRY_VERIFY(!gauge->IsNeedleMoving());
    QTRY_VERIFY(!plain->IsNeedleMoving());
    QCOMPARE(squareGauges[2]->NeedleAngle(), 92.0f);
    SaveScreenshot(&panel, QStringLiteral("gauges"));
}

// Widgets need a QApplication, which QTEST_MAIN creates when the widgets module is in use.
QTEST_MAIN(tst_Gauges)
#include "tst_Gauges.moc"
