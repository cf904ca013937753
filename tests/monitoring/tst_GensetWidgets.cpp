/*
 * Checks the generator panel's widgets under Qt Test, from segment readouts and lamps up to the
 * command buttons and the hour meter, by their state, colours, text and painted pixels. Many tests
 * are table driven: a function ending in _data fills rows, and the function of the same name runs
 * once for each row and fetches its columns. Drawing tests paint the same thing in two ways and
 * compare the images, exactly or within a tolerance. Blink tests mostly call the tick handlers
 * directly, so they don't depend on real time. The message handler and the segment picture switch
 * are set through free or static functions and outlive a test, so the tests that change them put
 * them back.
 */
#include "Calvor.Desktop.Genset.Button.Motor.h"
#include "Calvor.Desktop.Genset.Button.Switch.h"
#include "Calvor.Desktop.Genset.Display.HourMeter.h"
#include "Calvor.Desktop.Genset.HourMeter.h"
#include "Frame.Genset.Button.h"
#include "Frame.Genset.Display.h"
#include "Frame.Genset.Led.h"
#include "Frame.Genset.Value.h"
#include "Frame.genset.threephase.h"
#include "uMessageNotifier.h"
#include "uOutOfSight.h"
#include "uPageStack.h"
#include "uCardLook.h"
#include "uSegmentGauge.h"
#include "uShapes.h"

#include <QDir>
#include <QFile>
#include <QGraphicsEffect>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

// Lets the enum travel through the QVariant based test tables: addColumn<TButtonType> and
// QFETCH(TButtonType, ...) in the double button tests don't compile without it.
Q_DECLARE_METATYPE(TButtonType)

namespace {

// The LED word with the given bits set.
TControllerLeds Leds(std::initializer_list<int> Bits)
{
    // The word has 16 bits, so only bits 0 to 15 can be set; the cast drops anything above.
    // Leds({1, 8}) gives 0x0002 | 0x0100 = 0x0102, and an empty list gives 0.
    quint16 word = 0;
    for (int bit : Bits)
        word |= quint16(1u << bit);
    return TControllerLeds(word);
}

// Shows a widget in a window of its own and waits until it is on screen.
template <typename T>
std::unique_ptr<T> Shown(std::unique_ptr<T> Widget, QSize Size)
{
    // The size is set before the window is shown, so that the first layout and the first paint
    // already use it.
    Widget->resize(Size);
    Widget->show();
    // A window that is not exposed in time only leaves a warning in the log. The test goes on, and
    // its own checks decide whether it passes.
    if (!QTest::qWaitForWindowExposed(Widget.get()))
        qWarning("window not exposed");
    return Widget;
}

// Clicks a point of a half the way the pointer would: on whatever widget
// lies on top there.
void ClickHalf(QWidget *Half)
{
    // childAt looks through nested children too and skips hidden ones and those transparent for
    // mouse events, so the result is the widget that would really get the click. It is null where
    // no child lies under the centre, and then the half itself is clicked.
    const QPoint centre = Half->rect().center();
    QWidget *target = Half->childAt(centre);
    if (!target)
        target = Half;
    // The click position has to be in the target's own coordinates. The centre of the half is
    // therefore mapped down to the target, which works because the target is the half itself or
    // one of its descendants.
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(Half, centre));
}

// The shape as its paint draws it onto the window (from a picture of it
// made once, copied pixel for pixel), or drawn afresh: under a turn too
// small to move a pixel, which no picture is copied for.
QImage DrawnShape(QWidget &Shape, bool Afresh)
{
    QImage image(Shape.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    // The turn is in degrees. Over a shape 40 pixels wide it shifts the far edge by about 40 *
    // 0.0000017 = 0.00007 pixels, so the look stays the same, but the transform is no longer a
    // plain shift.
    if (Afresh)
        painter.rotate(0.0001);
    // With DrawChildren alone the widget's window background is left out, so the pixels the shape
    // does not cover stay black and add nothing to the sums in InkOf.
    Shape.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// How much of each colour a picture holds, over all its pixels.
struct Ink
{
    // Sums of channel values from 0 to 255, one for each pixel. A picture's total says how much
    // was drawn but not where, so two pictures whose edges fall half a pixel apart still have
    // about the same ink.
    double Red = 0, Green = 0, Blue = 0;
};

Ink InkOf(const QImage &Picture)
{
    Ink ink;
    for (int y = 0; y < Picture.height(); ++y)
        for (int x = 0; x < Picture.width(); ++x) {
            const QRgb pixel = Picture.pixel(x, y);
            ink.Red += qRed(pixel);
            ink.Green += qGreen(pixel);
            ink.Blue += qBlue(pixel);
        }
    return ink;
}

// Within Share of each other, or both about none.
bool Near(double A, double B, double Share)
{
    // The floor of 255, one fully lit pixel, keeps the share meaningful near zero. With a share of
    // 0.05, 0 against 10 passes because 10 <= 12.75, while 1000 against 1060 fails because 60 >
    // 53.
    return std::abs(A - B) <= Share * std::max({A, B, 255.0});
}

// Where the two pictures differ: the first pixel and how many, or empty.
QString FirstDifference(const QImage &A, const QImage &B)
{
    // Checked first, because the loops below read both pictures at the coordinates of A and would
    // leave B if it were smaller.
    if (A.size() != B.size())
        return QStringLiteral("sizes differ");
    // The increment sits behind the colour comparison, so it counts differing pixels only, and the
    // text is written at the first of them. The scan goes row by row, so that is the topmost one
    // and, within its row, the leftmost.
    int count = 0;
    QString first;
    for (int y = 0; y < A.height(); ++y)
        for (int x = 0; x < A.width(); ++x)
            if (A.pixel(x, y) != B.pixel(x, y) && count++ == 0)
                first = QStringLiteral("at %1,%2: %3 against %4")
                            .arg(x).arg(y).arg(A.pixel(x, y), 8, 16).arg(B.pixel(x, y), 8, 16);
    // An empty string means that the pictures are equal. Callers test isEmpty() and use the text
    // as the failure message.
    return count ? QStringLiteral("%1 pixels differ, first %2").arg(count).arg(first) : QString();
}

// Drops the blanks that pad a short number to the readout's width, such as " 42" for a readout of
// three cells. Used where the padding is not what the test is about; segmentText checks it
// exactly.
QString Trimmed(const TSegmentGauge *Gauge)
{
    return Gauge->Text().trimmed();
}

} // namespace

// Qt Test finds the tests by their private slots and pairs a test with its table by the _data
// suffix, so both names of a pair have to change together. The class has no fields, so no test
// hands state to another through it.
class tst_GensetWidgets : public QObject
{
    Q_OBJECT

private slots:
    void imagesAreCompiledIn_data();
    void imagesAreCompiledIn();

    void outOfSight_data();
    void outOfSight();

    void segmentText_data();
    void segmentText();
    void segmentPicturesLookAsDrawnSegments_data();
    void segmentPicturesLookAsDrawnSegments();
    void shapePicturesLookAsDrawnShapes_data();
    void shapePicturesLookAsDrawnShapes();
    void sharedShapePicturesKeepEachLook();
    void roundedFillsLookAsTraced_data();
    void roundedFillsLookAsTraced();
    void cardPanelLooksAsTraced_data();
    void cardPanelLooksAsTraced();
    void plainLabelsLookAsLabels_data();
    void plainLabelsLookAsLabels();

    void ledStates_data();
    void ledStates();
    void ledBlinkSequence_data();
    void ledBlinkSequence();
    void ledBlinksOnItsOwnTimer();
    void ledTimerStartsWithFirstUse();
    void ledTimerRunsOnlyWhileBlinking();
    void blinkRestsOutOfSight_data();
    void blinkRestsOutOfSight();
    void ledLampKeepsTenPercentMargins();

    void display_data();
    void display();
    void displayMaximum();

    void value_data();
    void value();

    void threePhase_data();
    void threePhase();
    void threePhaseShowOneAfterUpdate();

    void modeButton();
    void handlerErrorsStayInTheButton();
    void modeButtonLed_data();
    void modeButtonLed();

    void doubleButtonRules_data();
    void doubleButtonRules();
    void doubleButtonClicks_data();
    void doubleButtonClicks();
    void doubleButtonLedBlinks();
    void blinkingPausesOutOfSight();
    void doubleButtonVariantsImages();
    void framesOnABackdropDimAsThroughAnEffect();

    void hourMeter_data();
    void hourMeter();

    void screenshots();
};

void tst_GensetWidgets::imagesAreCompiledIn_data()
{
    // The column names and types here must match the QFETCH lines of the test; a mismatch shows up
    // only at run time. The same holds for the other tables.
    QTest::addColumn<QString>("path");
    QTest::newRow("unavailable") << QString::fromLatin1(kImgParameterUnavailable);
    QTest::newRow("motor start") << ":/images/motor_start.svg";
    QTest::newRow("motor stop") << ":/images/motor_stop.svg";
    QTest::newRow("switch close") << ":/images/switch_close.svg";
    QTest::newRow("switch open") << ":/images/switch_open.svg";
}

void tst_GensetWidgets::imagesAreCompiledIn()
{
    QFETCH(QString, path);
    // Paths that start with ":/" are looked up in the resources linked into the program, so the
    // check fails when an image is absent from the resource list even if the file lies on disk.
    QVERIFY2(QFile::exists(path), qPrintable(path));
}

// Where a widget lies decides whether it is out of sight: in a window on
// screen, hidden, scrolled out of its view or on a covered page; a widget in
// no shown window is in sight.
void tst_GensetWidgets::outOfSight_data()
{
    // The strings in this column are matched by the conditions in outOfSight(). A new row needs a
    // branch there; a string that matches none of them is set up just like "top".
    QTest::addColumn<QString>("place");
    QTest::addColumn<bool>("outOfSight");
    QTest::newRow("in the view") << "top" << false;
    QTest::newRow("partly in the view") << "edge" << false;
    QTest::newRow("scrolled out") << "below" << true;
    QTest::newRow("scrolled past") << "above" << true;
    QTest::newRow("hidden") << "hidden" << true;
    QTest::newRow("its page hidden") << "other page" << true;
    QTest::newRow("on the covered page") << "covered" << true;
    QTest::newRow("the window itself") << "window" << false;
    QTest::newRow("in a window not shown") << "unshown" << false;
    QTest::newRow("hidden in a window not shown") << "unshown hidden" << false;
}

void tst_GensetWidgets::outOfSight()
{
    QFETCH(QString, place);
    QWidget window;
    window.resize(300, 200);
    auto *pages = new TPageStack(&window);
    pages->setGeometry(0, 0, 300, 200);
    auto *view = new QScrollArea;
    auto *content = new QWidget;
    // The content is 2000 pixels high in a view of about 200, so the bar can scroll by roughly
    // 1800. A target at 1500 then lies below the view at the start, and above it once the bar
    // stands at 1800.
    content->setFixedSize(280, 2000);
    auto *target = new QWidget(content);
    target->setGeometry(10, 10, 100, 50);
    view->setWidget(content);
    auto *other = new QWidget;
    pages->AddPage(view);
    pages->AddPage(other);
    if (place == "below" || place == "above")
        target->move(10, 1500);
    if (place == "hidden" || place == "unshown hidden")
        target->hide();
    if (place == "other page")
        pages->SetCurrentPage(other);
    if (place == "covered") {
        // Set before the page changes, so that the switch already takes it into account. The
        // "other page" row makes the same switch without this call, so the two rows cover two
        // different ways for a page to go out of sight.
        pages->KeepShownUnder(view, other);
        pages->SetCurrentPage(other);
    }
    // The two rows that start with "unshown" leave the window closed. The second of them also
    // hides the target and still expects it to count as in sight, so being hidden matters only in
    // a window that is shown.
    if (!place.startsWith("unshown")) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // Scrolled only now, because a scroll bar clamps its value to its range, and the range follows
    // from the layout the view gets when it is shown.
    if (place == "above")
        view->verticalScrollBar()->setValue(1800);
    if (place == "edge") // its top 5 pixels in the view
        target->move(10, view->viewport()->height() - 5);
    // Makes sure that the "in sight" answer is not reached by accident, with a target that Qt
    // itself does not regard as visible.
    if (place == "edge" || place == "top")
        QVERIFY(target->isVisible());
    QTEST(IsOutOfSight(place == "window" ? &window : target), "outOfSight");
}

void tst_GensetWidgets::segmentText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("max");
    QTest::addColumn<int>("precision");
    QTest::addColumn<bool>("point");
    QTest::addColumn<bool>("leadingZeros");
    QTest::addColumn<QString>("text");

    // The number of cells follows from the digits of the maximum: 999 gives three, so 42 is padded
    // with one blank. The padding is part of the expected text.
    QTest::newRow("three cells for 999") << 42.0 << 999.0 << 0 << false << false << " 42";
    QTest::newRow("rounded to whole") << 998.9 << 999.0 << 0 << false << false << "999";
    QTest::newRow("zero") << 0.0 << 999.0 << 0 << false << false << "  0";
    QTest::newRow("held at max") << 1500.0 << 999.0 << 0 << false << false << "999";
    QTest::newRow("negative shows 0") << -5.0 << 999.0 << 0 << false << false << "  0";
    // A NaN compares false with everything, so clamping it between 0 and the maximum by
    // comparisons alone can let it through. The row fixes the result as 0.
    QTest::newRow("nan shows 0") << qQNaN() << 999.0 << 0 << false << false << "  0";
    QTest::newRow("four cells for 3000") << 1500.0 << 3000.0 << 0 << false << false << "1500";
    // Three whole cells for 999, the point and two decimals: 1.56 becomes two blanks followed by
    // "1.56". The next row asks for the same two decimals without the point; the precision is then
    // ignored and 1.56 is rounded to 2.
    QTest::newRow("two decimals") << 1.56 << 999.0 << 2 << true << false << "  1.56";
    QTest::newRow("decimals need the point") << 1.56 << 999.0 << 2 << false << false << "  2";
    QTest::newRow("one decimal") << 12.7 << 35.0 << 1 << true << false << "12.7";
    QTest::newRow("leading zeros") << 1.0 << 99999.0 << 0 << false << true << "00001";
    QTest::newRow("minutes") << 5.0 << 99.0 << 0 << false << true << "05";
}

void tst_GensetWidgets::segmentText()
{
    QFETCH(double, value);
    TSegmentFormat format;
    QFETCH(double, max);
    QFETCH(int, precision);
    QFETCH(bool, point);
    QFETCH(bool, leadingZeros);
    format.Max = max;
    format.PrecisionDigits = precision;
    format.DecimalPointVisible = point;
    format.LeadingZeros = leadingZeros;
    // Compared without trimming, so a change in the number of cells fails here even when the
    // digits are right.
    QTEST(SegmentGaugeText(value, format), "text");
}

void tst_GensetWidgets::segmentPicturesLookAsDrawnSegments_data()
{
    QTest::addColumn<QList<double>>("values"); // shown in turn by one readout
    QTest::addColumn<double>("max");
    QTest::addColumn<bool>("point");
    QTest::addColumn<QColor>("center");
    QTest::addColumn<bool>("plate");
    QTest::addColumn<QSize>("size");
    const QColor plain = QColor::fromRgba(0xFF23B3FF);
    // The steps differ in one digit, go back to an earlier value and then change all the digits. A
    // stored cell picture used for the wrong digit would show in one of them.
    QTest::newRow("digits, then others") << QList<double>{42, 43, 42, 907} << 999.0 << false << plain << true
                                         << QSize(80, 34);
    QTest::newRow("decimal point") << QList<double>{12.7, 3.4} << 35.0 << true << plain << true << QSize(77, 31);
    QTest::newRow("lit segments with a lighter middle")
        << QList<double>{1500, 88} << 3000.0 << false << QColor(Qt::white) << true << QSize(101, 40);
    QTest::newRow("no plate, odd size") << QList<double>{5, 59} << 99.0 << false << plain << false << QSize(37, 23);
    // The value lies above the maximum, so the test switches the segments off and compares the
    // look of an unlit readout.
    QTest::newRow("above the maximum: segments off") << QList<double>{230} << 200.0 << false << plain << true
                                                     << QSize(80, 34);
}

void tst_GensetWidgets::segmentPicturesLookAsDrawnSegments()
{
    QFETCH(QList<double>, values);
    QFETCH(double, max);
    QFETCH(bool, point);
    QFETCH(QColor, center);
    QFETCH(bool, plate);
    QFETCH(QSize, size);
    TSegmentGauge gauge;
    gauge.setMax(max);
    // One decimal is asked for in all rows, but it takes effect only in the row with the point.
    // The others show whole numbers, as segmentText lays down for a hidden point.
    gauge.setPrecisionDigits(1);
    gauge.setDecimalPointVisible(point);
    gauge.setSegmentCenterColor(center);
    gauge.setPlateVisible(plate);
    gauge.resize(size);
    // Grabs the gauge with the cell pictures on or off. The switch is not a property of this
    // gauge, so it is set back to on at once and a failing comparison later cannot leave it off
    // for the tests that follow.
    const auto drawn = [&gauge](bool pictures) {
        SetSegmentCellPictures(pictures);
        QImage image = gauge.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        SetSegmentCellPictures(true);
        return image;
    };
    for (double value : values) {
        gauge.setValue(value);
        // Here a value equal to the maximum would keep its segments lit. TfraDisplay draws the
        // line differently and switches them off at the maximum itself, as the display() rows
        // show.
        gauge.setSegmentsEnabled(value <= max);
        const QImage pictures = drawn(true);
        const QImage again = drawn(true); // from the pictures made by the first paint
        const QImage segments = drawn(false);
        // Painting twice from pictures has to agree to the last bit. Only the comparison with
        // segments drawn afresh, further down, is allowed a tolerance.
        QCOMPARE(again, pictures);
        QCOMPARE(pictures.size(), segments.size());
        // The cells' places are kept to a quarter of a pixel: edges may
        // differ a little, nothing else.
        int worst = 0;
        for (int y = 0; y < segments.height(); ++y)
            for (int x = 0; x < segments.width(); ++x) {
                // The largest difference of a single channel over the whole image, alpha included.
                // A red of 35 against 80 gives 45 and still passes the limit of 48; one channel
                // off by 49 in a single pixel fails the value.
                const QRgb a = pictures.pixel(x, y), b = segments.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            }
        QVERIFY2(worst <= 48, qPrintable(QStringLiteral("value %1: a pixel differs by %2").arg(value).arg(worst)));
    }
}

void tst_GensetWidgets::shapePicturesLookAsDrawnShapes_data()
{
    QTest::addColumn<QString>("source"); // empty: a lamp
    QTest::addColumn<QColor>("colour");  // the lamp's fill, or the picture's tint
    QTest::addColumn<double>("softEdge");
    QTest::addColumn<QSize>("size");
    QTest::newRow("lamp") << QString() << QColor(Qt::green) << 0.0 << QSize(32, 24);
    QTest::newRow("lamp with a soft edge") << QString() << QColor(Qt::red) << 3.0 << QSize(41, 41);
    // The default QColor is invalid and stands for "no tint": the test calls setTint only when the
    // colour is valid.
    QTest::newRow("picture") << ":/images/motor_start.svg" << QColor() << 0.0 << QSize(48, 40);
    QTest::newRow("tinted picture, odd size") << ":/images/switch_open.svg" << QColor(Qt::yellow) << 0.0
                                              << QSize(37, 29);
}

void tst_GensetWidgets::shapePicturesLookAsDrawnShapes()
{
    QFETCH(QString, source);
    QFETCH(QColor, colour);
    QFETCH(double, softEdge);
    QFETCH(QSize, size);
    std::unique_ptr<QWidget> shape;
    // The setters belong to the concrete shape types, so each branch fills in its own type first
    // and then moves the ownership to the common QWidget pointer that the rest of the test uses.
    if (source.isEmpty()) {
        auto lamp = std::make_unique<TShapeCircle>();
        lamp->setFill(colour);
        lamp->setSoftEdge(softEdge);
        shape = std::move(lamp);
    } else {
        auto image = std::make_unique<TShapeImage>();
        image->setSource(source);
        if (colour.isValid())
            image->setTint(colour);
        shape = std::move(image);
    }
    shape->resize(size);
    // The order matters: the first drawing makes the picture, and the next line draws again from
    // it and has to match exactly. Only then is the shape drawn without a picture.
    const QImage copied = DrawnShape(*shape, false);
    QCOMPARE(DrawnShape(*shape, false), copied); // from the picture the first paint made
    const QImage afresh = DrawnShape(*shape, true);
    // Copied to the pixel grid instead of resampled, up to half a pixel
    // away: the same ink of each colour, where edges may fall otherwise.
    const Ink a = InkOf(copied), b = InkOf(afresh);
    // Without this check two black images would pass, since Near accepts two sums of zero.
    QVERIFY(a.Red + a.Green + a.Blue > 0);
    QVERIFY2(Near(a.Red, b.Red, 0.05) && Near(a.Green, b.Green, 0.05) && Near(a.Blue, b.Blue, 0.05),
             qPrintable(QStringLiteral("ink %1/%2/%3 against %4/%5/%6")
                            .arg(a.Red).arg(a.Green).arg(a.Blue).arg(b.Red).arg(b.Green).arg(b.Blue)));
}

void tst_GensetWidgets::sharedShapePicturesKeepEachLook()
{
    // Lamps and pictures of one size side by side, each its own colour, and
    // one that changes colour: none shows another's look.
    const QSize size(30, 30);
    // All four have the same size, and the two images share one source as well. Only the colour or
    // tint tells them apart, so a picture looked up without regard to colour would show up as the
    // wrong look.
    TShapeCircle red, green;
    red.setFill(Qt::red);
    green.setFill(Qt::green);
    TShapeImage plain, tinted;
    plain.setSource(":/images/motor_stop.svg");
    tinted.setSource(":/images/motor_stop.svg");
    tinted.setTint(QColor(Qt::blue));
    for (QWidget *shape : std::initializer_list<QWidget *>{&red, &green, &plain, &tinted})
        shape->resize(size);
    // Pixel 15,15 is the middle of a shape of 30 by 30, far enough from the edge for the plain
    // fill colour to show there.
    const auto centre = [&](QWidget &Shape) { return QColor(DrawnShape(Shape, false).pixel(15, 15)); };
    QVERIFY(centre(red).red() > 200 && centre(red).green() < 60);
    QVERIFY(centre(green).green() > 200 && centre(green).red() < 60);
    // Changes to a colour that a shape of the same size has already been drawn in. The result must
    // be the red lamp's look, pixel for pixel, and not the green picture made before.
    green.setFill(Qt::red);
    QVERIFY(centre(green).red() > 200 && centre(green).green() < 60);
    QCOMPARE(DrawnShape(green, false), DrawnShape(red, false));
    const QImage tintedLook = DrawnShape(tinted, false);
    QVERIFY(tintedLook != DrawnShape(plain, false));
    // Taking the tint away has to bring back the untinted look exactly, so the tinted picture must
    // not have replaced the plain one.
    tinted.setTint(std::nullopt);
    QCOMPARE(DrawnShape(tinted, false), DrawnShape(plain, false));
}

void tst_GensetWidgets::roundedFillsLookAsTraced_data()
{
    // Each seed is a row of its own, so a failure names the seed and that row can be run alone to
    // get the same drawing again.
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 40; ++seed)
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

void tst_GensetWidgets::roundedFillsLookAsTraced()
{
    // Rounded fills of every kind the cards draw (whole-pixel boxes, boxes
    // half a pixel in, opaque and translucent colours, fills on fills,
    // repeated from the shared picture), at whole-pixel offsets and else,
    // on both kinds of window surface: a fill copied from its picture
    // shows the very pixels of the fill traced in place.
    QFETCH(quint32, seed);
    // All sizes, colours and shifts come from this one generator. A call added or removed anywhere
    // below changes what each seed draws after that point.
    QRandomGenerator random(seed);
    const auto colour = [&](bool Translucent) {
        // The translucent alpha runs from 20 to 239, so such a fill is neither quite invisible nor
        // quite opaque.
        return QColor::fromRgb(random.bounded(256), random.bounded(256), random.bounded(256),
                               Translucent ? 20 + random.bounded(220) : 255);
    };
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        QImage traced(120, 90, format);
        traced.fill(colour(false));
        // Both images start from the same background. QImage shares its data until one side is
        // written to, so the two painters still end up with separate pixels.
        QImage copied = traced;
        QPainter tracing(&traced);
        QPainter copying(&copied);
        QStringList drawn;
        for (int i = 0; i < 12; ++i) {
            // The left edge is 0 to 59, in some cases plus a half, the top 0 to 49, the width 4 to
            // 59 and the height 4 to 39. With a shift of up to 7 a box can reach x = 59.5 + 59 + 7
            // = 125.5 in an image 120 wide, so fills cut off by the edge are covered too.
            const QRectF box(random.bounded(60) + (random.bounded(2) ? 0.5 : 0.0), random.bounded(50),
                             4 + random.bounded(56), 4 + random.bounded(36));
            // Half a pixel is taken off on all four sides, which is where the fill lies under an
            // outline one pixel wide. The smallest box of 4 by 4 becomes 3 by 3.
            const QRectF shape = random.bounded(2) ? box.adjusted(0.5, 0.5, -0.5, -0.5) : box;
            // The radius runs from 0 to 12 in steps of a half. It can be larger than half the box
            // side, so square corners and fully rounded ends both occur.
            const double radius = random.bounded(25) * 0.5;
            const QColor fill = colour(random.bounded(3) == 0);
            // A whole-pixel shift, or a scale the copy may not take.
            const QPointF shift(random.bounded(8), random.bounded(8));
            // About one fill in five is scaled. Such a fill cannot be a pixel for pixel copy of
            // the unscaled picture, and it still has to match the traced one exactly.
            const double scale = random.bounded(5) == 0 ? 1.25 : 1.0;
            // Fills lie on top of each other and the images are compared only after all twelve, so
            // the failure message needs the whole list and not just the last shape.
            drawn << QStringLiteral("(%1,%2 %3x%4 r%5 %6 +%7,%8 x%9)")
                         .arg(shape.x()).arg(shape.y()).arg(shape.width()).arg(shape.height())
                         .arg(radius).arg(fill.name(QColor::HexArgb)).arg(shift.x()).arg(shift.y()).arg(scale);
            // Both painters get the same transform, and restoring it after each fill keeps shifts
            // and scales from adding up.
            for (QPainter *painter : {&tracing, &copying}) {
                painter->save();
                painter->translate(shift);
                painter->scale(scale, scale);
            }
            // Only the tracing painter is given the antialiasing hint. The copying one is handed
            // over without it, so FillRoundedRect has to produce smooth corners by itself.
            tracing.setRenderHint(QPainter::Antialiasing);
            tracing.setPen(Qt::NoPen);
            tracing.setBrush(fill);
            tracing.drawRoundedRect(shape, radius, radius);
            FillRoundedRect(copying, shape, radius, fill);
            for (QPainter *painter : {&tracing, &copying})
                painter->restore();
        }
        // Both painters are ended before their images are read and before the next format starts
        // with new ones.
        tracing.end();
        copying.end();
        const QString difference = FirstDifference(copied, traced);
        QVERIFY2(difference.isEmpty(), qPrintable(difference + QStringLiteral(" after ") + drawn.join(' ')));
    }
}

void tst_GensetWidgets::cardPanelLooksAsTraced_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<QColor>("backdrop");
    QTest::newRow("a list's card") << QSize(440, 486) << QPoint(0, 0) << QColor::fromRgb(0x1B1D22);
    QTest::newRow("moved, on a light backdrop") << QSize(440, 486) << QPoint(7, 3) << QColor(Qt::white);
    QTest::newRow("odd size") << QSize(301, 157) << QPoint(1, 2) << QColor::fromRgb(0x804020);
    QTest::newRow("too small to cut") << QSize(30, 25) << QPoint(2, 2) << QColor::fromRgb(0x204080);
}

void tst_GensetWidgets::cardPanelLooksAsTraced()
{
    // The card's body, painted whole and in parts (a readout's repaint, a
    // strip along a corner), shows what tracing its rounded panel gives.
    QFETCH(QSize, size);
    QFETCH(QPoint, offset);
    QFETCH(QColor, backdrop);
    // The 12 extra pixels each way leave room for the largest offset of 7 and a strip of backdrop
    // beyond the panel, where paint that spills over would be seen.
    QImage traced(size + QSize(12, 12), QImage::Format_RGB32);
    traced.fill(backdrop);
    {
        QPainter painter(&traced);
        painter.setRenderHint(QPainter::Antialiasing);
        // The outline is one pixel wide and centred on the path. With the path half a pixel inside
        // the box it covers exactly the outermost row and column of pixels.
        painter.setPen(QPen(CardLook::Line, 1));
        painter.setBrush(CardLook::Body);
        painter.drawRoundedRect(QRectF(QRect(offset, size)).adjusted(0.5, 0.5, -0.5, -0.5), CardLook::CornerRadius,
                                CardLook::CornerRadius);
    }
    // The parent makes the body a child widget instead of a window of its own. It is never shown;
    // render() paints it straight into the image.
    QWidget holder;
    auto *body = new TCardBody(&holder);
    body->setGeometry(QRect(offset, size));
    // The whole panel, a strip along the top with both upper corners, a small patch in the middle
    // and the lower right corner. For the size of 440 by 486 the patch starts at 146,162. Partial
    // paints have to give the same pixels as the whole one.
    const QList<QRect> parts = {QRect(QPoint(0, 0), size), QRect(0, 0, size.width(), 14),
                                QRect(size.width() / 3, size.height() / 3, 9, 7),
                                QRect(size.width() - 12, size.height() - 20, 12, 20)};
    for (const QRect &part : parts) {
        QImage painted(traced.size(), QImage::Format_RGB32);
        painted.fill(backdrop);
        QImage expected = painted;
        // Rendering places the top left of the region at the given target offset, so the part's
        // own position has to be added to the card's. The empty flags leave out the window
        // background and the children.
        body->render(&painted, offset + part.topLeft(), QRegion(part), QWidget::RenderFlags());
        // The expected image is backdrop everywhere except for the part, which is taken from the
        // traced panel. Paint outside the requested part is therefore a failure as well. The
        // painter is a temporary and has finished by the end of the statement.
        QPainter(&expected).drawImage(QRect(offset + part.topLeft(), part.size()), traced,
                                      QRect(offset + part.topLeft(), part.size()));
        const QString difference = FirstDifference(painted, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("part %1,%2 %3x%4: ")
                                                      .arg(part.x()).arg(part.y()).arg(part.width())
                                                      .arg(part.height()) + difference));
    }
}

void tst_GensetWidgets::plainLabelsLookAsLabels_data()
{
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("enabled");
    // The alignments are held as plain ints to fit the table's column and are turned back into
    // Qt::Alignment in the test.
    const QList<QPair<const char *, int>> alignments = {
        {"centre", int(Qt::AlignCenter)},
        {"left", int(Qt::AlignLeft | Qt::AlignVCenter)},
        {"top", int(Qt::AlignHCenter | Qt::AlignTop)},
        {"bottom right", int(Qt::AlignRight | Qt::AlignBottom)},
    };
    // Five font sizes, two weights, four alignments and four sizes make 160 rows. The labels 41
    // pixels wide are the disabled ones, so the greyed look is tested at that width only.
    for (const int pixelSize : {11, 12, 13, 15, 18})
        for (const bool bold : {false, true})
            for (const auto &[name, alignment] : alignments)
                for (const QSize size : {QSize(120, 17), QSize(97, 22), QSize(41, 15), QSize(201, 31)})
                    QTest::newRow(qPrintable(QStringLiteral("%1px%2 %3 %4x%5")
                                                 .arg(pixelSize)
                                                 .arg(bold ? " bold" : "")
                                                 .arg(QLatin1String(name))
                                                 .arg(size.width())
                                                 .arg(size.height())))
                        << pixelSize << bold << alignment << size << (size.width() != 41);
}

void tst_GensetWidgets::plainLabelsLookAsLabels()
{
    // The card's captions drawn from the kept layout show what QLabel
    // shows, as the text, the font or the state change.
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    QFETCH(int, alignment);
    QFETCH(QSize, size);
    QFETCH(bool, enabled);
    QLabel label;
    TPlainLabel plain;
    // Returns an empty string when both labels look the same, otherwise the step and the first
    // difference. The plain label's picture goes first, so the message reads as its pixel against
    // QLabel's.
    const auto same = [&](const QString &Step) {
        QImage a(size, QImage::Format_RGB32), b(size, QImage::Format_RGB32);
        // Both images start from the same opaque colour and the label's own background is not
        // drawn, so smoothed text edges blend with the same pixels on both sides.
        a.fill(CardLook::Body);
        b.fill(CardLook::Body);
        label.render(&a, QPoint(), QRegion(), QWidget::DrawChildren);
        plain.render(&b, QPoint(), QRegion(), QWidget::DrawChildren);
        const QString difference = FirstDifference(b, a);
        return difference.isEmpty() ? QString() : Step + QStringLiteral(": ") + difference;
    };
    // Both labels get the same set-up through the common base type. The cast is needed because the
    // elements of the braced list must have one type.
    for (QLabel *shown : {&label, static_cast<QLabel *>(&plain)}) {
        QFont font = shown->font();
        font.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")});
        font.setPixelSize(pixelSize);
        font.setBold(bold);
        shown->setFont(font);
        shown->setAlignment(Qt::Alignment(alignment));
        shown->resize(size);
        shown->setEnabled(enabled);
        SetLabelLook(shown, kValueCaptionColor);
    }
    // Covers accents, a single character, a text too long for the narrow widths and an empty text
    // followed by another one. The same two labels show them in turn, so a layout kept from the
    // previous text would be noticed.
    const QStringList texts = {QStringLiteral("Temperatura (ºC)"), QStringLiteral("MOTOR"), QStringLiteral(":"),
                               QStringLiteral("Data e hora: 18/12/26 - 04:36:33"), QStringLiteral("Automático"),
                               QStringLiteral("Gerador 001 com um nome longo demais"), QString(),
                               QStringLiteral("Pressão (bar)")};
    for (const QString &text : texts) {
        label.setText(text);
        plain.setText(text);
        const QString difference = same(QStringLiteral("\"%1\"").arg(text));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
    // A new font and a new colour after the text was laid out.
    for (QLabel *shown : {&label, static_cast<QLabel *>(&plain)}) {
        QFont font = shown->font();
        // The text is left as it is, so the plain label has to drop its kept layout because of the
        // font alone. Setting a new text here would hide a layout that was not renewed.
        font.setPixelSize(pixelSize + 3);
        shown->setFont(font);
        SetLabelLook(shown, Qt::white);
    }
    const QString difference = same(QStringLiteral("a new font"));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void tst_GensetWidgets::ledStates_data()
{
    // The state is stored as an int, since TLedState is not declared as a meta type here, and is
    // cast back in the test.
    QTest::addColumn<int>("state");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("off") << int(LED_OFF) << QColor::fromRgba(0xFF808080);
    QTest::newRow("on") << int(LED_ON) << QColor::fromRgba(0xFF00FF00);
}

void tst_GensetWidgets::ledStates()
{
    QFETCH(int, state);
    TfraLedVesk led;
    // Child widgets are found by their object names in this and later tests, so renaming one in
    // its frame makes the lookup return null and the test fail.
    auto *lamp = led.findChild<TShapeCircle *>("CircleLed");
    QVERIFY(lamp);
    QCOMPARE(lamp->Fill(), QColor(Qt::black)); // as drawn, before any state
    led.setLed_State(TLedState(state));
    QCOMPARE(led.Led_State(), TLedState(state));
    QTEST(lamp->Fill(), "colour");
    // A tick without blinking keeps the state's colour.
    led.FTimerTimer();
    QTEST(lamp->Fill(), "colour");
}

void tst_GensetWidgets::ledBlinkSequence_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QList<QColor>>("sequence"); // colour after each tick; StopBlink after the fourth

    const QColor lime = QColor::fromRgba(0xFF00FF00);
    const QColor black = QColor::fromRgba(0xFF000000);
    const QColor grey = QColor::fromRgba(0xFF808080);
    // The first tick lights the lamp and the second darkens it, whatever the state. The blink is
    // stopped after the fourth tick, and the fifth shows the steady colour: lime for on, grey for
    // off.
    QTest::newRow("blinking while on, back to lime") << int(LED_ON) << QList<QColor>{lime, black, lime, black, lime};
    QTest::newRow("blinking while off, back to grey") << int(LED_OFF) << QList<QColor>{lime, black, lime, black, grey};
}

void tst_GensetWidgets::ledBlinkSequence()
{
    QFETCH(int, state);
    QFETCH(QList<QColor>, sequence);
    TfraLedVesk led;
    led.setLed_State(TLedState(state));
    led.StartBlink();
    QVERIFY(led.Has_To_Blink());
    // The ticks are made by hand, and the loop does not return to the event loop, so the LED's
    // real timer cannot slip one in between.
    for (int tick = 0; tick < sequence.size(); ++tick) {
        // Index 4 is the fifth tick. StopBlink alone is not expected to change the colour; the
        // tick after it does.
        if (tick == 4)
            led.StopBlink();
        led.FTimerTimer();
        QCOMPARE(led.LedColor(), sequence[tick]);
    }
}

void tst_GensetWidgets::ledBlinksOnItsOwnTimer()
{
    TfraLedVesk led;
    led.setLed_State(LED_ON);
    led.setInterval_MilliSeconds(10);
    led.StartBlink();
    // Waits for the dark colour first. The LED starts out lime because it is on, so waiting for
    // lime first would pass without a single tick.
    QTRY_COMPARE(led.LedColor(), QColor::fromRgba(0xFF000000));
    QTRY_COMPARE(led.LedColor(), QColor::fromRgba(0xFF00FF00));
    led.StopBlink();
    // Three intervals of 10 ms, time enough for the tick that ends the blink to arrive through the
    // event loop.
    QTest::qWait(30);
    QCOMPARE(led.LedColor(), QColor::fromRgba(0xFF00FF00));
}

void tst_GensetWidgets::ledTimerStartsWithFirstUse()
{
    TfraLedVesk led;
    QVERIFY(!led.BlinkTimer());
    led.setHas_To_Show_Problem(true);
    // The default interval is 500 ms. By the time it has been read the timer exists, which is what
    // the next line relies on.
    QCOMPARE(led.Interval_MilliSeconds(), quint32(500));
    QVERIFY(led.BlinkTimer());
    QVERIFY(!led.Has_To_Show_Problem()); // cleared when the timer is made
    // Now that the timer exists the flag stays as it is set, and StopBlink does not touch it
    // either.
    led.setHas_To_Show_Problem(true);
    led.StopBlink();
    QVERIFY(led.Has_To_Show_Problem()); // stored only
}

void tst_GensetWidgets::ledTimerRunsOnlyWhileBlinking()
{
    TfraLedVesk led;
    led.setLed_State(LED_ON);
    // Setting a state is enough to make the timer, but it stays stopped until a blink begins.
    QVERIFY(led.BlinkTimer() && !led.BlinkTimer()->isActive());
    led.StartBlink();
    QVERIFY(led.BlinkTimer()->isActive());
    led.StartBlink(); // again, as every reply does: the timer keeps its phase
    QVERIFY(led.BlinkTimer()->isActive());
    led.FTimerTimer();
    led.FTimerTimer();
    QCOMPARE(led.LedColor(), QColor::fromRgba(0xFF000000)); // the dark phase
    led.StopBlink();
    QVERIFY(led.BlinkTimer()->isActive()); // one more tick brings the state's colour back
    led.FTimerTimer();
    QCOMPARE(led.LedColor(), QColor::fromRgba(0xFF00FF00));
    // The tick that restores the steady colour also stops the timer, so an LED that does not blink
    // costs no further wake-ups.
    QVERIFY(!led.BlinkTimer()->isActive());
}

// A blinking LED scrolled out of view: its tick stops the timer, blocks that
// go on blinking leave it stopped, and the LED's paint once it is scrolled
// back starts it again. A block that ends the blink meanwhile ends it for
// good: the round LED still takes its last tick, for its state's colour.
void tst_GensetWidgets::blinkRestsOutOfSight_data()
{
    QTest::addColumn<bool>("roundLed"); // else a double button's LED
    QTest::addColumn<bool>("endsWhileAway");
    QTest::newRow("round LED") << true << false;
    QTest::newRow("round LED, blink ended while away") << true << true;
    QTest::newRow("double button") << false << false;
    QTest::newRow("double button, blink ended while away") << false << true;
}

void tst_GensetWidgets::blinkRestsOutOfSight()
{
    QFETCH(bool, roundLed);
    QFETCH(bool, endsWhileAway);
    QWidget window;
    window.resize(300, 200);
    auto *view = new QScrollArea(&window);
    view->setGeometry(0, 0, 300, 200);
    auto *content = new QWidget;
    content->setFixedSize(280, 2000);
    view->setWidget(content);
    auto *led = new TfraLedVesk(content);
    led->setGeometry(10, 10, 20, 20);
    auto *button = new TfraGensetDoubleButtonMotor(content);
    button->setGeometry(40, 10, 150, 74);
    // Init makes the button's timer, so LedTimer() has something to return from here on. The two
    // empty handlers do no harm, as the test does not click.
    button->Init(BT_MOTOR, QStringLiteral("MOTOR"), {}, {}, CMD_START_ENGINE, CMD_STOP_ENGINE);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QTimer *timer = roundLed ? led->BlinkTimer() : button->LedTimer();
    // Starts or ends the blink in the way each kind does it: by method calls for the round LED, by
    // a new controller word for the button. Word {1, 7} blinks and {1, 8} shows a steady light.
    const auto blink = [&](bool On) {
        if (roundLed)
            On ? led->StartBlink() : led->StopBlink();
        else
            button->Update(On ? Leds({1, 7}) : Leds({1, 8}), false); // starting, or running
    };
    const auto tick = [&] { roundLed ? led->FTimerTimer() : button->FTimerTimer(); };
    const auto colour = [&] { return roundLed ? led->LedColor() : button->rctnglLED()->Fill(); };
    if (roundLed)
        led->setLed_State(LED_ON);
    blink(true);
    // Fetched a second time because the round LED makes its timer only with its first use. The
    // pointer taken above, before any state was set, is null for that LED.
    timer = roundLed ? led->BlinkTimer() : button->LedTimer();
    QVERIFY(timer->isActive());
    tick();
    QVERIFY(timer->isActive()); // in sight it blinks on

    // Both lamps lie in the top 84 pixels of the content, so scrolling to 1800 leaves them far
    // above the view while they remain shown as far as Qt is concerned.
    view->verticalScrollBar()->setValue(1800);
    const QColor away = colour();
    // The first tick out of sight stops the timer and leaves the colour alone. The phase is kept
    // for the return.
    tick();
    QVERIFY(!timer->isActive());
    QCOMPARE(colour(), away);
    blink(true); // the next block still blinks
    QVERIFY(!timer->isActive());

    if (endsWhileAway) {
        // The two kinds differ here. The button takes its steady colour from the update itself and
        // its timer stays stopped, while the round LED starts its timer for one more tick.
        blink(false);
        if (roundLed) {
            QVERIFY(timer->isActive()); // its last tick
            tick();
            QCOMPARE(colour(), QColor(kLedColorOn));
        }
        QVERIFY(!timer->isActive());
        view->verticalScrollBar()->setValue(0);
        // repaint() paints before it returns, so a paint that started the timer would be caught by
        // the next line. The other branch waits in the event loop for the paint instead.
        content->repaint(); // painted at once: nothing starts the timer again
        QVERIFY(!timer->isActive());
    } else {
        view->verticalScrollBar()->setValue(0);
        QTRY_VERIFY(timer->isActive());
    }
}

void tst_GensetWidgets::ledLampKeepsTenPercentMargins()
{
    TfraLedVesk led;
    led.resize(40, 30);
    // Called directly because a widget that has not been shown does not receive its resize event
    // yet.
    led.FrameResize();
    auto *lamp = led.findChild<TShapeCircle *>("CircleLed");
    auto *border = led.findChild<TShapeCircle *>("CircleBorder");
    QCOMPARE(border->geometry(), QRect(0, 0, 40, 30));
    // A tenth on each side: 40 wide gives a margin of 4 and a lamp of 40 - 8 = 32, and 30 high
    // gives a margin of 3 and a lamp of 30 - 6 = 24.
    QCOMPARE(lamp->geometry(), QRect(4, 3, 32, 24));
}

void tst_GensetWidgets::display_data()
{
    QTest::addColumn<float>("max");
    QTest::addColumn<float>("value");
    QTest::addColumn<bool>("segmentsOn");
    QTest::addColumn<QString>("text");

    QTest::newRow("at the maximum the segments are off") << 999.0f << 999.0f << false << "999";
    // 998.9 is shown as 999 but keeps its segments lit, so the limit is tested on the value itself
    // and not on the rounded number in the readout.
    QTest::newRow("just below stays on") << 999.0f << 998.9f << true << "999";
    QTest::newRow("above the maximum") << 999.0f << 1500.0f << false << "999";
    QTest::newRow("ordinary value") << 999.0f << 87.0f << true << "87";
    QTest::newRow("speed range") << 3000.0f << 1500.0f << true << "1500";
    QTest::newRow("temperature out of range") << 200.0f << 230.0f << false << "200";
}

void tst_GensetWidgets::display()
{
    QFETCH(float, max);
    QFETCH(float, value);
    TfraDisplay display;
    auto *gauge = display.findChild<TSegmentGauge *>("Display");
    QVERIFY(gauge);
    QCOMPARE(gauge->BackgroundColor(), QColor::fromRgba(0xFF2C2C2C));
    QCOMPARE(gauge->SegmentColor(), QColor::fromRgba(0xFF23B3FF));
    QCOMPARE(gauge->SegmentCenterColor(), QColor::fromRgba(0xFF23B3FF));
    QVERIFY(!gauge->DecimalPointVisible());
    // The maximum goes first, since a value is judged against the one in force: 230 is out of
    // range for 200 but would be fine for the default of 999.
    display.setMax_Value(max);
    display.setValue(value);
    QTEST(display.Enabled(), "segmentsOn");
    QTEST(gauge->SegmentsEnabled(), "segmentsOn");
    QTEST(Trimmed(gauge), "text");
    // A later value in range switches them on again.
    display.setValue(1);
    QVERIFY(gauge->SegmentsEnabled());
}

void tst_GensetWidgets::displayMaximum()
{
    TfraDisplay display;
    QCOMPARE(display.Max_Value(), 999.0f);
    // Set on the inner readout, past the frame, and still read back through it. The frame
    // therefore must not keep a copy of the maximum.
    display.Display()->setMax(35);
    QCOMPARE(display.Max_Value(), 35.0f); // read from the readout
    // The frame's setEnabled switches only the segments. Enabled() is the state of the segments,
    // while isEnabled() remains Qt's own state of the widget.
    display.setEnabled(false);
    QVERIFY(!display.Display()->SegmentsEnabled());
    QVERIFY(display.isEnabled()); // the widget itself stays usable
}

void tst_GensetWidgets::value_data()
{
    QTest::addColumn<float>("scale");
    QTest::addColumn<quint32>("value");
    QTest::addColumn<bool>("point");
    QTest::addColumn<int>("precision");
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("segmentsOn");

    QTest::newRow("scale 1") << 1.0f << 87u << false << 0 << true << "87" << true;
    // The raw value is multiplied by the scale: 156 * 0.01 = 1.56. A scale of 0.01 switches the
    // point on with two decimals and the fixed precision off; the scales 1 and 2 give whole
    // numbers.
    QTest::newRow("pressure 1.56 bar") << 0.01f << 156u << true << 2 << false << "1.56" << true;
    QTest::newRow("pressure 9.99 bar") << 0.01f << 999u << true << 2 << false << "9.99" << true;
    QTest::newRow("scale 2") << 2.0f << 100u << false << 0 << true << "200" << true;
    // The range applies to the scaled value: 1200 * 1 is above the default maximum of 999, so the
    // text is held at 999 and the segments go off.
    QTest::newRow("out of range") << 1.0f << 1200u << false << 0 << true << "999" << false;
}

void tst_GensetWidgets::value()
{
    QFETCH(float, scale);
    QFETCH(quint32, value);
    TfraValue frame;
    QCOMPARE(frame.Scale(), 1.0f);
    auto *label = frame.findChild<QLabel *>("lblValueName");
    auto *image = frame.findChild<TShapeImage *>("img_parameter_unavailable");
    auto *display = frame.findChild<TfraDisplay *>("fraDisplay1");
    QVERIFY(label && image && display);
    QVERIFY(image->isHidden());
    QCOMPARE(label->alignment(), Qt::AlignCenter);

    frame.setLabelText(QStringLiteral("Pressão (bar)"));
    frame.setScale(scale);
    frame.setValue(value);
    QCOMPARE(label->text(), QStringLiteral("Pressão (bar)"));
    QTEST(display->Display()->DecimalPointVisible(), "point");
    QTEST(display->Display()->PrecisionDigits(), "precision");
    QTEST(display->Display()->PrecisionFixed(), "fixed");
    QTEST(Trimmed(display->Display()), "text");
    QTEST(display->Display()->SegmentsEnabled(), "segmentsOn");
    QVERIFY(image->isHidden()); // only the owner shows it
}

void tst_GensetWidgets::threePhase_data()
{
    QTest::addColumn<bool>("singlePhase");
    QTest::addColumn<bool>("ledOn");
    QTest::addColumn<bool>("blinking");
    QTest::addColumn<QColor>("ledColour");

    QTest::newRow("three-phase, LED on") << false << true << false << QColor::fromRgba(0xFF00FF00);
    QTest::newRow("three-phase, LED off") << false << false << false << QColor::fromRgba(0xFF808080);
    // The colour is the one before any tick. The blink starts from the LED's off state, so the
    // lamp is still grey although it is already set to blink.
    QTest::newRow("single-phase, blinking") << true << false << true << QColor::fromRgba(0xFF808080);
}

void tst_GensetWidgets::threePhase()
{
    QFETCH(bool, singlePhase);
    QFETCH(bool, ledOn);
    QFETCH(bool, blinking);
    TfraThreePhase row;
    QCOMPARE(row.findChild<QLabel *>("lblValueName")->text(), QStringLiteral("GMG (V)"));
    auto *led = row.findChild<TfraLedVesk *>("fraLedVesk1");
    auto *a = row.findChild<TfraDisplay *>("fraDisplayA");
    auto *b = row.findChild<TfraDisplay *>("fraDisplayB");
    auto *c = row.findChild<TfraDisplay *>("fraDisplayC");
    QVERIFY(led && a && b && c);

    // The arguments are the three readings, then LED on, blinking and single-phase. The readings
    // are shown as whole numbers, so 221.4 appears as 221.
    row.UpdateThree(220, 221.4f, 1000, ledOn, blinking, singlePhase);
    QTEST(led->LedColor(), "ledColour");
    QCOMPARE(led->Has_To_Blink(), blinking);
    QCOMPARE(Trimmed(a->Display()), QStringLiteral("220"));
    QCOMPARE(Trimmed(b->Display()), QStringLiteral("221"));
    QVERIFY(!c->Enabled()); // 1000 is beyond the readout
    QVERIFY(!a->isHidden());
    // isHidden() reports whether a widget was hidden explicitly. isVisible() would be false for
    // all three here, since the row itself is not on screen.
    QCOMPARE(b->isHidden(), singlePhase);
    QCOMPARE(c->isHidden(), singlePhase);

    // Blinking stops with the next update that does not ask for it.
    row.UpdateThree(0, 0, 0, true, false, false);
    // Blinking is set anew by each update, so an owner has no separate call to make to end it.
    QVERIFY(!led->Has_To_Blink());
}

void tst_GensetWidgets::threePhaseShowOneAfterUpdate()
{
    TfraThreePhase row;
    row.UpdateThree(1, 2, 3, true, false, true);
    QVERIFY(row.fraDisplayB()->isHidden() && row.fraDisplayC()->isHidden());
    // The readouts B and C come back without another update, so showing them does not depend on
    // new readings.
    row.ShowOne(false);
    QVERIFY(!row.fraDisplayB()->isHidden() && !row.fraDisplayC()->isHidden());
    row.ShowOne(true);
    QVERIFY(row.fraDisplayB()->isHidden() && row.fraDisplayC()->isHidden());
}

void tst_GensetWidgets::modeButton()
{
    // Declared before the button because the handler refers to it; locals are destroyed in reverse
    // order, so the button and its handler go first.
    QList<TDeviceCommand> sent;
    auto button = Shown(std::make_unique<TfraGensetButton>(), QSize(110, 44));
    button->Init(QStringLiteral("Manual"), CMD_MANUAL_MODE, [&](TDeviceCommand c) { sent << c; });
    auto *rect = button->findChild<TShapeRectangle *>("rctnglButton");
    auto *caption = button->findChild<QLabel *>("lblButton");
    QVERIFY(rect && caption);
    QCOMPARE(caption->text(), QStringLiteral("Manual"));
    QCOMPARE(rect->Fill(), QColor::fromRgba(0xFF5A5A5A));
    QCOMPARE(rect->HoverFill(), QColor::fromRgba(0xFF6E6E6E));
    QCOMPARE(rect->cursor().shape(), Qt::PointingHandCursor);

    // The pointer over the button tints it; the colour is read off the
    // painted button, beside the caption.
    const QPoint corner(6, rect->height() / 2);
    QEvent away(QEvent::Leave); // the offscreen pointer may start over the window
    QCoreApplication::sendEvent(rect, &away);
    QCOMPARE(rect->grab().toImage().pixelColor(corner), QColor::fromRgba(0xFF5A5A5A));
    QEnterEvent enter{QPointF(corner), QPointF(corner), QPointF(rect->mapToGlobal(corner))};
    QCoreApplication::sendEvent(rect, &enter);
    QCOMPARE(rect->grab().toImage().pixelColor(corner), QColor::fromRgba(0xFF6E6E6E));

    // Where the caption lies the click still reaches the rectangle.
    QWidget *target = button->childAt(button->rect().center());
    // childAt skips widgets that are transparent for mouse events. The caption has to be one of
    // them, or it would take the click in place of the rectangle.
    QCOMPARE(target, rect);
    QTest::mouseClick(target, Qt::LeftButton, {}, rect->rect().center());
    QCOMPARE(sent, QList<TDeviceCommand>{CMD_MANUAL_MODE});
    // The button stays dimmed after the click has been sent. Only the leave event below brings it
    // back to 1.0, so a button does not look fresh while the pointer still rests on it.
    QCOMPARE(WidgetOpacity(rect), 0.5); // until the pointer leaves
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(rect, &leave);
    QCOMPARE(WidgetOpacity(rect), 1.0);

    // A press that ends outside is no click.
    QTest::mousePress(rect, Qt::LeftButton, {}, rect->rect().center());
    // The release at -5,-5 lies outside the rectangle. The list keeps its single command from the
    // earlier click.
    QTest::mouseRelease(rect, Qt::LeftButton, {}, QPoint(-5, -5));
    QCOMPARE(sent.size(), 1);

    // A disabled button (a basic user's) sends nothing.
    button->setEnabled(false);
    // The click goes to the inner rectangle, while it is the frame around it that is disabled. Qt
    // passes the disabled state down to the children.
    QTest::mouseClick(rect, Qt::LeftButton, {}, rect->rect().center());
    QCOMPARE(sent.size(), 1);
}

void tst_GensetWidgets::handlerErrorsStayInTheButton()
{
    QStringList shown;
    // The handler refers to a local list, so it must be taken out again before this function ends.
    // Each entry joins the kind's number and the text.
    MessageNotifier::SetHandler([&](TMessageKind kind, const QString &text) {
        shown << QString::number(int(kind)) + ":" + text;
        return true;
    });
    auto failing = [](TDeviceCommand) { throw std::runtime_error("falhou"); };

    TfraGensetButton mode;
    mode.Init(QStringLiteral("Teste"), CMD_TEST_MODE, failing);
    mode.rctnglButtonClick();
    TfraGensetDoubleButtonMotor motor;
    motor.Init(BT_MOTOR, QStringLiteral("MOTOR"), failing, failing, CMD_START_ENGINE, CMD_STOP_ENGINE);
    // Manual mode with the engine stopped, which enables the start half. With the half disabled
    // the click would not have to reach the failing handler.
    motor.Update(Leds({1}), false);
    motor.rctnglBtnActivateClick();
    // Removed before the comparison, because a failing QCOMPARE returns from the function and
    // would leave a handler that refers to a dead list.
    MessageNotifier::SetHandler({});

    const QString error = QString::number(int(TMessageKind::Error));
    QCOMPARE(shown, QStringList({error + ":falhou", error + ":falhou"}));
}

void tst_GensetWidgets::modeButtonLed_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("mode active") << true << QColor::fromRgba(0xFF00FF00);
    QTest::newRow("mode inactive") << false << QColor::fromRgba(0xFF808080);
}

void tst_GensetWidgets::modeButtonLed()
{
    QFETCH(bool, on);
    TfraGensetButton button;
    auto *led = button.findChild<TShapeRectangle *>("rctnglLED");
    QCOMPARE(led->Fill(), QColor::fromRgba(0xFF808080));
    QVERIFY(!led->graphicsEffect()->isEnabled());
    // Sets the opposite state first, so that the update under test is a real change in both rows,
    // including the one that ends with the LED off.
    button.Update(!on);
    button.Update(on);
    QTEST(led->Fill(), "colour");
    QCOMPARE(led->graphicsEffect()->isEnabled(), on);
    QCOMPARE(led->graphicsEffect()->objectName(), QStringLiteral("GlowEffect1"));
}

void tst_GensetWidgets::doubleButtonRules_data()
{
    QTest::addColumn<TButtonType>("type");
    QTest::addColumn<bool>("nimbra");
    // As the row names use them: 0 automatic, 1 manual, 3 mains breaker closed, 4 genset breaker
    // closed, 6 fault, 7 engine starting, 8 running, 9 genset breaker changing, 10 genset voltage,
    // 11 mains breaker changing, 12 mains present. The L{1, 10, 3} rows differ only in the Nimbra
    // flag, and so do the L{1, 12, 4} rows.
    QTest::addColumn<QList<int>>("bits");
    QTest::addColumn<bool>("activate");
    QTest::addColumn<bool>("deactivate");
    QTest::addColumn<bool>("blinking");
    QTest::addColumn<bool>("on");

    using L = QList<int>;
    // Engine: start while stopped, stop while running and the genset breaker open.
    QTest::newRow("motor, automatic mode") << BT_MOTOR << false << L{0} << false << false << false << false;
    // The only row in which both halves are enabled at once: a stopped engine in manual mode may
    // be started, and the stop command stays available as well.
    QTest::newRow("motor, manual, stopped") << BT_MOTOR << false << L{1} << true << true << false << false;
    QTest::newRow("motor, manual, running") << BT_MOTOR << false << L{1, 8} << false << true << false << true;
    QTest::newRow("motor, starting") << BT_MOTOR << false << L{1, 7} << false << false << true << false;
    QTest::newRow("motor, fault blocks start") << BT_MOTOR << false << L{1, 6} << false << true << false << false;
    QTest::newRow("motor, breaker closed blocks stop")
        << BT_MOTOR << false << L{1, 8, 4} << false << false << false << true;
    QTest::newRow("motor ignores the Nimbra flag") << BT_MOTOR << true << L{1, 8, 4} << false << false << false << true;

    // Genset breaker.
    QTest::newRow("genset, no genset voltage") << BT_GENSET << false << L{1} << false << false << false << false;
    QTest::newRow("genset, open, voltage") << BT_GENSET << false << L{1, 10} << true << false << false << false;
    QTest::newRow("genset, closed") << BT_GENSET << false << L{1, 10, 4} << false << true << false << true;
    QTest::newRow("genset, mains closed interlocks")
        << BT_GENSET << false << L{1, 10, 3} << false << false << false << false;
    QTest::newRow("genset, Nimbra drops the interlock")
        << BT_GENSET << true << L{1, 10, 3} << true << false << false << false;
    QTest::newRow("genset, Nimbra closed with mains closed")
        << BT_GENSET << true << L{1, 10, 4, 3} << false << true << false << true;
    QTest::newRow("genset, changing") << BT_GENSET << false << L{1, 10, 9} << false << false << true << false;
    QTest::newRow("genset, automatic") << BT_GENSET << false << L{10} << false << false << false << false;

    // Mains breaker.
    QTest::newRow("mains, open, mains present") << BT_MAINS << false << L{1, 12} << true << false << false << false;
    QTest::newRow("mains, closed") << BT_MAINS << false << L{1, 12, 3} << false << true << false << true;
    QTest::newRow("mains, genset closed interlocks")
        << BT_MAINS << false << L{1, 12, 4} << false << false << false << false;
    QTest::newRow("mains, Nimbra drops the interlock")
        << BT_MAINS << true << L{1, 12, 4} << true << false << false << false;
    QTest::newRow("mains, no mains") << BT_MAINS << false << L{1} << false << false << false << false;
    QTest::newRow("mains, changing") << BT_MAINS << false << L{1, 12, 11} << false << false << true << false;
    QTest::newRow("mains, Nimbra closed, genset closed")
        << BT_MAINS << true << L{1, 12, 3, 4} << false << true << false << true;
}

void tst_GensetWidgets::doubleButtonRules()
{
    QFETCH(TButtonType, type);
    QFETCH(bool, nimbra);
    QFETCH(QList<int>, bits);
    quint16 word = 0;
    for (int bit : bits)
        word |= quint16(1u << bit);
    // The rules are asked for directly, without a widget. doubleButtonClicks then uses the same
    // function to work out how a button should look.
    const TDoubleButtonState state = DoubleButtonStateOf(type, TControllerLeds(word), nimbra);
    QTEST(state.ActivateEnabled, "activate");
    QTEST(state.DeactivateEnabled, "deactivate");
    QTEST(state.LedBlinking, "blinking");
    QTEST(state.LedOn, "on");
}

void tst_GensetWidgets::doubleButtonClicks_data()
{
    QTest::addColumn<TButtonType>("type");
    QTest::addColumn<int>("activateCode");
    QTest::addColumn<int>("deactivateCode");
    QTest::addColumn<QList<int>>("bits");
    QTest::addColumn<bool>("nimbra");
    QTest::addColumn<QList<int>>("sent"); // after clicking the left, then the right half

    using L = QList<int>;
    QTest::newRow("motor with a fault: stop only") << BT_MOTOR << 5 << 6 << L{1, 6} << false << L{6};
    QTest::newRow("motor manual: both") << BT_MOTOR << 5 << 6 << L{1} << false << L{5, 6};
    QTest::newRow("genset open: close") << BT_GENSET << 7 << 8 << L{1, 10} << false << L{7};
    QTest::newRow("genset closed: open") << BT_GENSET << 7 << 8 << L{1, 10, 4} << false << L{8};
    // Zero is a real command code here, not a sign for "nothing to send". The handler still has to
    // be called with it.
    QTest::newRow("mains closed: open sends 0") << BT_MAINS << 9 << 0 << L{1, 12, 3} << false << L{0};
    QTest::newRow("mains, genset closed: nothing") << BT_MAINS << 9 << 0 << L{1, 12, 4} << false << L{};
    QTest::newRow("mains, genset closed, Nimbra: close") << BT_MAINS << 9 << 0 << L{1, 12, 4} << true << L{9};
    QTest::newRow("automatic mode: nothing") << BT_MAINS << 9 << 0 << L{0, 12, 3} << false << L{};
}

void tst_GensetWidgets::doubleButtonClicks()
{
    QFETCH(TButtonType, type);
    QFETCH(int, activateCode);
    QFETCH(int, deactivateCode);
    QFETCH(QList<int>, bits);
    QFETCH(bool, nimbra);
    QFETCH(QList<int>, sent);

    // The handlers write to these lists, so they are declared first and outlive the button.
    QList<int> left, right;
    // Shown because ClickHalf looks for the widget under the centre of a half, and the halves need
    // their final geometry for that.
    auto button = Shown(std::make_unique<TfraGensetDoubleButtonSwitch>(), QSize(160, 74));
    button->Init(type, QStringLiteral("REDE"), [&](TDeviceCommand c) { left << int(c); },
                 [&](TDeviceCommand c) { right << int(c); }, TDeviceCommand(activateCode),
                 TDeviceCommand(deactivateCode));
    QCOMPARE(button->findChild<QLabel *>("lblButton")->text(), QStringLiteral("REDE"));
    QCOMPARE(button->rctnglBtnActivate()->Tag(), activateCode);
    QCOMPARE(button->rctnglBtnDeactivate()->Tag(), deactivateCode);

    quint16 word = 0;
    for (int bit : bits)
        word |= quint16(1u << bit);
    button->Update(TControllerLeds(word), nimbra);
    // The expected look comes from the rule function that doubleButtonRules checks row by row. The
    // expected clicks come from this test's own table, so a wrong rule would still be noticed
    // there.
    const TDoubleButtonState state = DoubleButtonStateOf(type, TControllerLeds(word), nimbra);

    // How each half shows whether it may be used.
    struct THalf
    {
        // The object names of the half's container and of its picture, to look both up inside the
        // button.
        const char *Layout, *Image;
        bool Enabled;
    };
    for (const THalf &half : {THalf{"lytActivate", "imgActivate", state.ActivateEnabled},
                              THalf{"lytDeactivate", "imgDeactivate", state.DeactivateEnabled}}) {
        auto *layout = button->findChild<TClientLayout *>(half.Layout);
        auto *image = button->findChild<TShapeImage *>(half.Image);
        QVERIFY(layout && image);
        // A half that may not be used is dimmed to a quarter. Its picture takes the pointer itself
        // and shows the forbidden cursor, while the picture on a usable half lets the click
        // through to what lies beneath.
        QCOMPARE(WidgetOpacity(layout), half.Enabled ? 1.0 : 0.25);
        QCOMPARE(image->HitTest(), !half.Enabled);
        QCOMPARE(image->cursor().shape(), half.Enabled ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
    }

    ClickHalf(button->lytActivate());
    ClickHalf(button->lytDeactivate());
    // The left half is clicked first, and the two lists are joined in that order: {5, 6} means
    // that 5 came from the left and 6 from the right.
    QCOMPARE(left + right, sent);
    // Checks each side by itself as well, since the joined list alone would not tell a code sent
    // through the wrong handler.
    for (int code : left)
        QCOMPARE(code, activateCode);
    for (int code : right)
        QCOMPARE(code, deactivateCode);
}

void tst_GensetWidgets::doubleButtonLedBlinks()
{
    TfraGensetDoubleButtonMotor button;
    // No timer before Init. Init makes it with an interval of 250 ms, twice as fast as the round
    // LED's default of 500, and leaves it stopped.
    QVERIFY(!button.LedTimer());
    button.Init(BT_MOTOR, QStringLiteral("MOTOR"), {}, {}, CMD_START_ENGINE, CMD_STOP_ENGINE);
    QVERIFY(button.LedTimer());
    QCOMPARE(button.LedTimer()->interval(), 250);
    QVERIFY(!button.LedTimer()->isActive());
    auto *led = button.findChild<TShapeRectangle *>("rctnglLED");
    const QColor lime = QColor::fromRgba(0xFF00FF00), grey = QColor::fromRgba(0xFF808080);

    button.Update(Leds({1, 8}), false); // running
    QCOMPARE(led->Fill(), lime);
    QVERIFY(led->graphicsEffect()->isEnabled());
    QVERIFY(!button.LedTimer()->isActive());

    button.Update(Leds({1, 7}), false); // starting: blinks
    QVERIFY(button.LedTimer()->isActive());
    // The blink begins with the dark phase: grey right after the update, lime after the first tick
    // and grey again after the second. The glow is switched together with the colour.
    QCOMPARE(led->Fill(), grey);
    button.FTimerTimer();
    QCOMPARE(led->Fill(), lime);
    QVERIFY(led->graphicsEffect()->isEnabled());
    button.FTimerTimer();
    QCOMPARE(led->Fill(), grey);
    QVERIFY(!led->graphicsEffect()->isEnabled());

    button.Update(Leds({1}), false); // stopped
    // Unlike the round LED, the button needs no further tick: the update that ends the blink stops
    // the timer and sets the colour in one go.
    QVERIFY(!button.LedTimer()->isActive());
    QCOMPARE(led->Fill(), grey);

    // Handlers left empty are never called.
    button.Update(Leds({1}), false);
    // The controller word set just above enables both halves, so these clicks are not held back by
    // a disabled half and do reach the empty handlers.
    button.rctnglBtnActivateClick();
    button.rctnglBtnDeactivateClick();
}

// Lamps out of sight (in a window on screen, on a page not shown) keep
// their blink phase until they can be seen again.
void tst_GensetWidgets::blinkingPausesOutOfSight()
{
    QWidget window;
    window.resize(300, 200);
    auto *page = new QWidget(&window);
    page->resize(300, 200);
    auto *led = new TfraLedVesk(page);
    auto *button = new TfraGensetDoubleButtonMotor(page);
    button->Init(BT_MOTOR, QStringLiteral("MOTOR"), {}, {}, CMD_START_ENGINE, CMD_STOP_ENGINE);
    window.show();
    led->setLed_State(LED_ON);
    led->StartBlink();
    button->Update(Leds({1, 7}), false); // starting: blinks
    auto *buttonLed = button->findChild<TShapeRectangle *>("rctnglLED");
    // Taken after both blinks have started and before any tick, so the lamp is still lime and the
    // button's LED still grey.
    const QColor ledBefore = led->LedColor();
    const QColor buttonBefore = buttonLed->Fill();

    // Only the page is hidden and the window stays open. In a window that is not shown the lamps
    // would count as in sight and go on ticking.
    page->hide();
    led->FTimerTimer();
    button->FTimerTimer();
    QCOMPARE(led->LedColor(), ledBefore);
    QCOMPARE(buttonLed->Fill(), buttonBefore);

    // The phase goes on where it stood: lit, then dark.
    page->show();
    // The ticks made while hidden must not have counted. If one had, this first tick would show
    // black instead of lime.
    led->FTimerTimer();
    button->FTimerTimer();
    QCOMPARE(led->LedColor(), QColor::fromRgba(0xFF00FF00));
    QVERIFY(buttonLed->Fill() != buttonBefore);
    led->FTimerTimer();
    QCOMPARE(led->LedColor(), QColor::fromRgba(0xFF000000));

    // Stopping still brings the steady colour back, in sight or not.
    page->hide();
    // The final tick is carried out even though the page is hidden: it restores lime and stops the
    // timer. Resting here as well would leave the lamp in its dark phase.
    led->StopBlink();
    led->FTimerTimer();
    QCOMPARE(led->LedColor(), QColor::fromRgba(0xFF00FF00));
    QVERIFY(!led->BlinkTimer()->isActive());
}

void tst_GensetWidgets::doubleButtonVariantsImages()
{
    TfraGensetDoubleButtonMotor motor;
    TfraGensetDoubleButtonSwitch breaker;
    QCOMPARE(motor.imgActivate()->Source(), QStringLiteral(":/images/motor_start.svg"));
    QCOMPARE(motor.imgDeactivate()->Source(), QStringLiteral(":/images/motor_stop.svg"));
    QCOMPARE(breaker.imgActivate()->Source(), QStringLiteral(":/images/switch_close.svg"));
    QCOMPARE(breaker.imgDeactivate()->Source(), QStringLiteral(":/images/switch_open.svg"));
    // Until the first update both halves are offered, as drawn.
    QVERIFY(motor.IsActivateEnabled() && motor.IsDeactivateEnabled());
    QVERIFY(!motor.imgActivate()->HitTest());
}

void tst_GensetWidgets::framesOnABackdropDimAsThroughAnEffect()
{
    // A command frame on the card's body, dimmed under a veil of the body's
    // colour, shows what an opacity effect shows, without one.
    const QColor body = QColor::fromRgb(0x262626);
    // Builds a backdrop with a frame, dims the frame in one of the two ways and returns the
    // grabbed picture with the opacity read back. Both values are taken before the return, as the
    // widgets are gone after it.
    const auto dimmed = [&body](bool veil) {
        QWidget backdrop;
        QPalette palette = backdrop.palette();
        palette.setColor(QPalette::Window, body);
        backdrop.setPalette(palette);
        backdrop.setAutoFillBackground(true);
        backdrop.resize(150, 90);
        auto *frame = new TfraGensetDoubleButtonMotor(&backdrop);
        frame->setGeometry(5, 5, 140, 80);
        frame->Update(Leds({}), false);
        if (veil) {
            // The property has to be in place before the opacity is set, because it is what
            // selects the veil over a graphics effect.
            frame->setProperty(DimsOnBackdrop, body);
            // A veil of the backdrop's colour at 0.55 gives the same mix as the frame at 0.45. A
            // channel of 200 over the body's 38 becomes 200 * 0.45 + 38 * 0.55 = 110.9 either way.
            SetWidgetOpacity(frame, 0.45);
            if (frame->graphicsEffect())
                qWarning("the veiled frame has an effect");
        } else {
            // Goes past SetWidgetOpacity on purpose. WidgetOpacity still has to report 0.45, so it
            // must read the opacity from an effect too.
            auto *effect = new QGraphicsOpacityEffect(frame);
            effect->setOpacity(0.45);
            frame->setGraphicsEffect(effect);
        }
        const double opacity = WidgetOpacity(frame);
        return std::make_pair(backdrop.grab().toImage().convertToFormat(QImage::Format_RGB32), opacity);
    };
    const auto [veiled, veiledOpacity] = dimmed(true);
    const auto [throughEffect, effectOpacity] = dimmed(false);
    QCOMPARE(veiledOpacity, 0.45);
    QCOMPARE(effectOpacity, 0.45);
    QCOMPARE(veiled.size(), throughEffect.size());
    int worst = 0;
    for (int y = 0; y < veiled.height(); ++y)
        for (int x = 0; x < veiled.width(); ++x) {
            const QRgb a = veiled.pixel(x, y), b = throughEffect.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    // The two ways round at different steps of the blending, so a channel may be off by up to 3 of
    // 255.
    QVERIFY2(worst <= 3, qPrintable(QStringLiteral("a pixel differs by %1").arg(worst)));
    // Opaque again, the veil is out of the way.
    QWidget backdrop;
    // Dims and undims a second kind of frame. The veil may stay as a child for later use, but it
    // has to be hidden, or it would go on covering the frame.
    auto *frame = new TfraGensetButton(&backdrop);
    frame->setProperty(DimsOnBackdrop, body);
    SetWidgetOpacity(frame, 0.45);
    SetWidgetOpacity(frame, 1.0);
    QCOMPARE(WidgetOpacity(frame), 1.0);
    const auto veils = frame->findChildren<QWidget *>("dimVeil");
    QVERIFY(std::all_of(veils.begin(), veils.end(), [](QWidget *veil) { return veil->isHidden(); }));
}

void tst_GensetWidgets::hourMeter_data()
{
    QTest::addColumn<quint32>("seconds");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("minutes");

    QTest::newRow("zero") << 0u << "00000" << "00";
    QTest::newRow("1 h 1 min 1 s") << 3661u << "00001" << "01";
    QTest::newRow("59 s round down") << 59u << "00000" << "00";
    // Just past the range of 16 bits: 65536 = 18 * 3600 + 12 * 60 + 16, so 18 hours and 12
    // minutes, with 16 seconds left over.
    QTest::newRow("65536 s") << 65536u << "00018" << "12";
    // The last value that fits the five hour cells: 99999 * 3600 + 59 * 60 + 59 = 359999999.
    QTest::newRow("large") << 359999999u << "99999" << "59";
    // The largest 32-bit count: 1193046 hours, 28 minutes and 15 seconds. The hours are held at
    // 99999 while the minutes still show their true 28.
    QTest::newRow("beyond the hours cells") << 4294967295u << "99999" << "28";
}

void tst_GensetWidgets::hourMeter()
{
    QFETCH(quint32, seconds);
    TfraHourMeter frame;
    QCOMPARE(frame.findChild<QLabel *>("lblValueName")->text(), QStringLiteral("Horímetro (h:m)"));
    QVERIFY(frame.findChild<TShapeImage *>("img_parameter_unavailable")->isHidden());
    auto *meter = frame.findChild<TfraDisplayHourMeter *>("fraDisplayHourMeter1");
    QVERIFY(meter);
    auto *hours = meter->findChild<TSegmentGauge *>("ILSegmentGauge1");
    auto *minutes = meter->findChild<TSegmentGauge *>("Display");
    auto *secs = meter->findChild<TSegmentGauge *>("ILSegmentGauge2");
    QVERIFY(hours && minutes && secs);
    // The seconds and the second colon exist but are hidden, and the first colon stays, which
    // leaves the h:m form named in the caption.
    QVERIFY(meter->findChild<QWidget *>("lytSeconds")->isHidden());
    QVERIFY(meter->findChild<QLabel *>("lblColon2")->isHidden());
    QVERIFY(!meter->findChild<QLabel *>("lblColon1")->isHidden());

    meter->setValue(seconds);
    QCOMPARE(meter->Value(), seconds);
    QTEST(hours->Text(), "hours");
    QTEST(minutes->Text(), "minutes");
    const THourMeterParts parts = HourMeterParts(seconds);
    // The parts have to add up to the input again, so no hours may be cut off in HourMeterParts.
    // Only the readout limits them to 99999.
    QCOMPARE(parts.Hours * 3600 + parts.Minutes * 60 + parts.Seconds, seconds);
    // The seconds readout is kept up to date although it is hidden.
    QCOMPARE(secs->Value(), double(qMin<quint32>(parts.Seconds, 99)));
}

// Builds every widget in its main states on the dark card colour, grabs
// each to a PNG (into CALVOR_SCREENSHOT_DIR when set) and checks that
// something was drawn.
void tst_GensetWidgets::screenshots()
{
    // Without the variable the folder is empty and no file is written, but all the widgets are
    // still built, grabbed and checked.
    const QString folder = qEnvironmentVariable("CALVOR_SCREENSHOT_DIR");
    QWidget panel;
    panel.setObjectName("panel");
    // The selector limits the colour to the panel itself; a plain background rule would be
    // inherited by all the widgets on it. The attribute below is there so that a bare QWidget
    // paints a style sheet background.
    panel.setStyleSheet("QWidget#panel { background: #262626; }");
    panel.setAttribute(Qt::WA_StyledBackground);
    auto *grid = new QGridLayout(&panel);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(14);

    QList<QPair<QString, QWidget *>> shots;
    // Fixes the size, places the widget in the grid and notes it under the name its file gets. The
    // layout makes the panel its parent, so the widgets made with new are freed along with the
    // panel.
    auto add = [&](const QString &Name, QWidget *Widget, int Row, int Column, QSize Size) {
        Widget->setFixedSize(Size);
        grid->addWidget(Widget, Row, Column);
        shots << qMakePair(Name, Widget);
    };

    auto *ledOff = new TfraLedVesk;
    ledOff->setLed_State(LED_OFF);
    auto *ledOn = new TfraLedVesk;
    ledOn->setLed_State(LED_ON);
    auto *ledDark = new TfraLedVesk;
    ledDark->setLed_State(LED_ON);
    ledDark->StartBlink();
    ledDark->FTimerTimer();
    ledDark->FTimerTimer(); // the dark phase
    auto *leds = new QWidget;
    auto *ledRow = new QHBoxLayout(leds);
    ledRow->setContentsMargins(0, 0, 0, 0);
    for (auto *led : {ledOff, ledOn, ledDark}) {
        led->setFixedSize(22, 22);
        ledRow->addWidget(led);
    }
    add("led_off_on_blinkdark", leds, 0, 0, QSize(90, 24));

    auto *display = new TfraDisplay;
    display->setValue(87);
    add("display_87", display, 0, 1, QSize(90, 36));
    auto *displayOff = new TfraDisplay;
    // Equal to the default maximum of 999, which is enough to switch the segments off.
    displayOff->setValue(999);
    add("display_out_of_range", displayOff, 0, 2, QSize(90, 36));

    auto *temperature = new TfraValue;
    temperature->setLabelText("Temperatura (ºC)");
    temperature->fraDisplay1()->setMax_Value(200);
    temperature->setValue(87);
    add("value_temperature", temperature, 1, 0, QSize(120, 64));
    auto *pressure = new TfraValue;
    pressure->setLabelText("Pressão (bar)");
    pressure->setScale(0.01f);
    pressure->setValue(156);
    add("value_pressure", pressure, 1, 1, QSize(120, 64));
    auto *unavailable = new TfraValue;
    unavailable->setLabelText("Combustível (%)");
    // The frame does not swap these by itself. Its owner hides the readout and shows the picture,
    // as is done here by hand.
    unavailable->fraDisplay1()->hide();
    unavailable->img_parameter_unavailable()->show();
    add("value_unavailable", unavailable, 1, 2, QSize(120, 64));

    auto *gensetRow = new TfraThreePhase;
    gensetRow->UpdateThree(220, 221, 219, true, false, false);
    add("threephase_gmg", gensetRow, 2, 0, QSize(270, 64));
    auto *mainsRow = new TfraThreePhase;
    mainsRow->lblValueName()->setText("Rede (V)");
    mainsRow->UpdateThree(127, 0, 0, false, false, true);
    add("threephase_single", mainsRow, 2, 1, QSize(270, 64));

    auto *automatic = new TfraGensetButton;
    automatic->Init("Automático", CMD_AUTOMATIC_MODE, {});
    automatic->Update(true);
    add("button_on", automatic, 3, 0, QSize(110, 44));
    auto *manual = new TfraGensetButton;
    manual->Init("Manual", CMD_MANUAL_MODE, {});
    manual->Update(false);
    add("button_off", manual, 3, 1, QSize(110, 44));
    auto *pressed = new TfraGensetButton;
    pressed->Init("Inibido", CMD_INHIBITED_MODE, {});
    // A press without a release or a leave event keeps the button in its pressed look for the
    // picture.
    pressed->rctnglButtonMouseDown();
    add("button_pressed", pressed, 3, 2, QSize(110, 44));

    auto *motor = new TfraGensetDoubleButtonMotor;
    motor->Init(BT_MOTOR, "MOTOR", {}, {}, CMD_START_ENGINE, CMD_STOP_ENGINE);
    motor->Update(Leds({1, 8}), false);
    add("double_motor_running", motor, 4, 0, QSize(160, 74));
    auto *genset = new TfraGensetDoubleButtonSwitch;
    genset->Init(BT_GENSET, "GMG", {}, {}, CMD_CLOSE_GENSET_BREAKER, CMD_OPEN_GENSET_BREAKER);
    genset->Update(Leds({1, 10}), false);
    add("double_genset_open", genset, 4, 1, QSize(160, 74));
    auto *mains = new TfraGensetDoubleButtonSwitch;
    mains->Init(BT_MAINS, "REDE", {}, {}, CMD_CLOSE_MAINS_BREAKER, CMD_OPEN_MAINS_BREAKER);
    // Automatic mode with the mains breaker closed: both halves are disabled while the LED is lit.
    mains->Update(Leds({0, 12, 3}), false);
    add("double_mains_automatic", mains, 4, 2, QSize(160, 74));

    auto *hourMeter = new TfraHourMeter;
    // 1234 hours and 56 minutes, which is 4445760 seconds, shown as 01234 and 56.
    hourMeter->fraDisplayHourMeter1()->setValue(1234 * 3600 + 56 * 60);
    add("hourmeter", hourMeter, 5, 0, QSize(150, 64));

    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // Made before the first save, because QImage::save does not create missing folders.
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    const QImage whole = panel.grab().toImage();
    QVERIFY(!whole.isNull());
    if (!folder.isEmpty())
        QVERIFY(whole.save(folder + "/genset_widgets.png"));
    for (const auto &[name, widget] : shots) {
        // Grabbed from the panel, so that the card colour is behind it.
        const QImage image = panel.grab(widget->geometry()).toImage();
        QVERIFY2(!image.isNull(), qPrintable(name));
        // Something other than the card colour was drawn.
        bool drawn = false;
        // Stops at the first pixel that is not the panel's colour. That colour is written out
        // again here and must stay equal to the one in the style sheet above; otherwise any empty
        // widget would count as drawn.
        for (int y = 0; y < image.height() && !drawn; ++y)
            for (int x = 0; x < image.width() && !drawn; ++x)
                drawn = image.pixelColor(x, y) != QColor(0x26, 0x26, 0x26);
        QVERIFY2(drawn, qPrintable(name));
        if (!folder.isEmpty())
            QVERIFY(image.save(folder + "/" + name + ".png"));
    }
}

// Supplies main() with a QApplication, which widgets need, and runs the slots. The .moc include
// below belongs to it: the Q_OBJECT class is declared in a source file, so its generated code has
// to be compiled in here.
QTEST_MAIN(tst_GensetWidgets)
#include "tst_GensetWidgets.moc"
