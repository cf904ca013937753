/*
 * Checks a push button that paints itself from a table of colours, first as a pure rule and then
 * as real widgets. The rule test feeds a look and the enabled, hovered and checked flags to
 * PanelButtonColors and compares the fill and border it returns. The widget tests put buttons
 * under a style sheet and compare size hints, sampled pixels and the picture with and without the
 * keyboard focus. FullLook and PlainLook supply both kinds of test, so the colour constants serve
 * as input and as expected output.
 */
#include "uPanelButton.h"

#include <QHBoxLayout>
#include <QImage>
#include <QTest>

namespace {

// The seven colours all differ, so a wrong pick between states cannot compare equal by chance.
// Their alpha is FF, which lets the pixel test compare painted pixels with them exactly.
const QColor Fill = QColor::fromRgba(0xFF34373D);
const QColor Border = QColor::fromRgba(0xFF4A4E57);
const QColor Hover = QColor::fromRgba(0xFF41454D);
const QColor CheckedFill = QColor::fromRgba(0xFF2E4A66);
const QColor CheckedBorder = QColor::fromRgba(0xFF3D6C99);
const QColor DisabledFill = QColor::fromRgba(0xFF26282C);
const QColor DisabledBorder = QColor::fromRgba(0xFF30333A);

TPanelButtonLook FullLook()
{
    TPanelButtonLook look;
    look.Fill = Fill;
    look.Border = Border;
    look.HoverFill = Hover;
    look.CheckedFill = CheckedFill;
    look.CheckedBorder = CheckedBorder;
    look.DisabledFill = DisabledFill;
    look.DisabledBorder = DisabledBorder;
    return look;
}

// Sets the plate alone and leaves the state colours as a new look has them; the last row of
// colorsByState relies on that.
TPanelButtonLook PlainLook()
{
    TPanelButtonLook look;
    look.Fill = Fill;
    look.Border = Border;
    return look;
}

// The box the panel's style sheet gives its buttons.
const char *const Sheet = "QPushButton { border: 1px solid transparent; padding: 6px 14px; font-size: 14px; }";

} // namespace

// Data columns need their types known to Qt's metatype system, and the macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(TPanelButtonLook)
Q_DECLARE_METATYPE(TPanelButtonColors)

class tst_PanelButton : public QObject
{
    Q_OBJECT

private slots:
    void colorsByState_data()
    {
        QTest::addColumn<TPanelButtonLook>("look");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<TPanelButtonColors>("colors");
        const TPanelButtonLook full = FullLook();
        const TPanelButtonLook plain = PlainLook();
        QTest::newRow("plain") << full << true << false << false << TPanelButtonColors {Fill, Border};
        QTest::newRow("hovered: the fill only") << full << true << true << false << TPanelButtonColors {Hover, Border};
        QTest::newRow("checked") << full << true << false << true << TPanelButtonColors {CheckedFill, CheckedBorder};
        // From here several flags are set at once, which fixes their precedence: disabled wins
        // over checked, and checked wins over hovered.
        QTest::newRow("checked over hovered")
            << full << true << true << true << TPanelButtonColors {CheckedFill, CheckedBorder};
        QTest::newRow("disabled") << full << false << false << false
                                  << TPanelButtonColors {DisabledFill, DisabledBorder};
        QTest::newRow("disabled over hovered and checked")
            << full << false << true << true << TPanelButtonColors {DisabledFill, DisabledBorder};
        // All three states apply here, yet the look has no colours for them, so the result falls
        // back to Fill and Border.
        QTest::newRow("a look without states keeps its plate")
            << plain << false << true << true << TPanelButtonColors {Fill, Border};
    }

    void colorsByState()
    {
        QFETCH(TPanelButtonLook, look);
        QFETCH(bool, enabled);
        QFETCH(bool, hovered);
        QFETCH(bool, checked);
        QFETCH(TPanelButtonColors, colors);
        QCOMPARE(PanelButtonColors(look, enabled, hovered, checked), colors);
    }

    void keepsTheSizeOfAStyledButton()
    {
        QWidget strip;
        strip.setStyleSheet(QString::fromLatin1(Sheet));
        auto *row = new QHBoxLayout(&strip);
        auto *styled = new QPushButton(QStringLiteral("Entradas/Saídas"), &strip);
        // Takes the caption of the styled button, so a difference in size can only come from the
        // class.
        auto *painted = new TPanelButton(styled->text(), FullLook(), &strip);
        row->addWidget(styled);
        row->addWidget(painted);
        // Padding and font of a style sheet take effect when a widget is polished, so this has to
        // come before the hints are read.
        strip.ensurePolished();
        styled->ensurePolished();
        painted->ensurePolished();
        QCOMPARE(painted->sizeHint(), styled->sizeHint());
        QCOMPARE(painted->minimumSizeHint(), styled->minimumSizeHint());
    }

    // The plate, its border and the caption, by the pixels painted.
    void paintsItsLookAndCaption()
    {
        QWidget strip;
        strip.setStyleSheet(QString::fromLatin1(Sheet) + QStringLiteral(" QPushButton { color: #DAA520; }"));
        auto *button = new TPanelButton(QStringLiteral("Manual"), FullLook(), &strip);
        button->setCheckable(true);
        button->resize(100, 32);
        strip.resize(120, 40);

        // grab() renders the widget at once, even though the strip is never shown.
        const auto shot = [&] { return button->grab().toImage().convertToFormat(QImage::Format_RGB32); };
        const int middle = button->height() / 2;
        QImage image = shot();
        // At x = 0 the sample lies on the border; at x = 4 it lies inside it, still left of the
        // caption, which the padding of 14 pixels holds back.
        QCOMPARE(image.pixelColor(0, middle), Border);
        QCOMPARE(image.pixelColor(4, middle), Fill);
        // Counts exact matches only. Smoothed glyph edges blend with the plate and are left out,
        // hence a threshold of 20 and not an exact count.
        const auto pixelsOf = [&](const QImage &Image, const QColor &Color) {
            int count = 0;
            for (int y = 0; y < Image.height(); ++y)
                for (int x = 0; x < Image.width(); ++x)
                    count += Image.pixelColor(x, y) == Color ? 1 : 0;
            return count;
        };
        const QColor sheetColor(0xDA, 0xA5, 0x20);
        const QColor ownColor(Qt::cyan);
        const auto captionPixels = [&](const QImage &Image) { return pixelsOf(Image, ownColor); };
        QVERIFY(pixelsOf(image, sheetColor) > 20); // the palette's, as the sheet sets it
        button->setTextColor(ownColor);
        image = shot();
        QCOMPARE(pixelsOf(image, sheetColor), 0);
        QVERIFY(captionPixels(image) > 20);

        button->setChecked(true);
        image = shot();
        QCOMPARE(image.pixelColor(0, middle), CheckedBorder);
        QCOMPARE(image.pixelColor(4, middle), CheckedFill);

        // The button is still checked here, so this also shows disabled winning over checked in
        // the painting.
        button->setEnabled(false);
        image = shot();
        QCOMPARE(image.pixelColor(0, middle), DisabledBorder);
        QCOMPARE(image.pixelColor(4, middle), DisabledFill);
        QVERIFY(captionPixels(image) > 20); // the caption's colour holds in every state
    }

    // A button the keyboard can reach shows it has the focus, as the style
    // marks it.
    void marksTheKeyboardFocus()
    {
        QWidget window;
        window.setStyleSheet(QString::fromLatin1(Sheet));
        auto *row = new QHBoxLayout(&window);
        auto *first = new TPanelButton(QStringLiteral("Antes"), PlainLook(), &window);
        auto *button = new TPanelButton(QStringLiteral("Atualizar"), PlainLook(), &window);
        row->addWidget(first);
        row->addWidget(button);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The focus starts on the other button, so that Tab brings it to the tested one as a
        // keyboard user would.
        first->setFocus(Qt::TabFocusReason);
        const QImage unfocused = button->grab().toImage();
        QTest::keyClick(first, Qt::Key_Tab);
        QTRY_VERIFY(button->hasFocus());
        QVERIFY(button->grab().toImage() != unfocused);
    }
};

QTEST_MAIN(tst_PanelButton)
#include "tst_PanelButton.moc"
