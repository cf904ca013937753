#pragma once
// The genset card's look drawn by its own widgets (body, header bar, header
// and clock buttons, the clear-faults button, the fault list's rows) and
// given to its labels through palette and font. A list shows hundreds of
// cards: a style sheet would cost each of their widgets kilobytes and a
// polish pass.
//
// A card placed under a themed form (a style sheet above it, as in the
// parameterization screen) takes the same colours and sizes as a style
// sheet of its own, CardThemedStyleSheet(), which the theme cannot
// override.

#include "uShapes.h"

#include <QColor>
#include <QLabel>
#include <QPushButton>
#include <QRegion>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QWidget>

class QListWidget;

// The card's colours.
namespace CardLook {
inline const QColor Body = QColor::fromRgb(0x262626);
inline const QColor Line = QColor::fromRgb(0x34373D);
inline const QColor HeaderBar = QColor::fromRgb(0x1E1F22);
inline const QColor ButtonHover = QColor::fromRgb(0x34373D);
inline const QColor ButtonChecked = QColor::fromRgb(0x2E3B47);
inline const QColor Text = QColor::fromRgb(0xECEFF4);
inline const QColor ClearFails = QColor::fromRgb(0x5A5A5A);
inline const QColor ClearFailsHover = QColor::fromRgb(0x6E6E6E);
inline const QColor ClearFailsDisabled = QColor::fromRgb(0x3A3A3A);
inline const QColor ClearFailsDisabledText = QColor::fromRgb(0x8A8A8A);
inline const QColor FaultRowLine = QColor::fromRgb(0x303030);
constexpr int CornerRadius = 8;
}

// How one named label of the card looks.
struct TCardLabelLook
{
    const char *Name;   // object name
    QColor Color;
    int PixelSize = 0;  // 0: the card's size
    bool Bold = false;
};

// Every named label of a card that has a look of its own.
const QList<TCardLabelLook> &CardLabelLooks();
// Gives the labels of a card their looks, and the card its font family and
// text colour.
void ApplyCardLook(QWidget *Card);
// The same looks (and the painted widgets' colours) as a style sheet, for a
// card under a themed form.
QString CardThemedStyleSheet();

// The card's clock text ("Data e hora: ..."), new with every block. A
// label sized by its text asks its card to lay out again for each new
// text: every second, on every card in sight. This one keeps a fixed size
// that fits any clock text of its font (and grows, once, for a text that
// does not fit), so a new text only repaints it.
class TCardClockLabel : public TPlainLabel
{
public:
    explicit TCardClockLabel(QWidget *Parent);
    void ShowText(const QString &Text);

protected:
    void changeEvent(QEvent *Event) override;

private:
    // Fixes the size to hold Text and the widest clock text; it shrinks
    // only when Refit (a new font).
    void Fit(const QString &Text, bool Refit);
    // The widest clock text's advance in the font, measured at each Refit
    // (ten digits and a text, for every new text otherwise).
    int FWidestAdvance = 0;
};

// Whether Area of a card body of BodySize lies where the panel is its plain
// colour (inside its border and clear of its rounded corners).
bool CardBodyInteriorHolds(const QSize &BodySize, const QRect &Area);

// Where a card body of BodySize paints every pixel opaquely: all but the
// squares of its rounded corners.
QRegion CardBodyOpaqueArea(const QSize &BodySize);

// The card's body: a rounded panel with a thin border.
class TCardBody : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *Event) override;
};

// The header bar: rounded at the top, a line below.
class TCardHeader : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *Event) override;
};

// A flat icon button that tints under the pointer and while checked.
class TCardToolButton : public QToolButton
{
public:
    TCardToolButton(QWidget *Parent, double CornerRadius);

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    double FCornerRadius;
};

// The "Limpar falhas" button.
class TCardPushButton : public QPushButton
{
public:
    TCardPushButton(const QString &Text, QWidget *Parent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *Event) override;
};

// The fault list's rows: icon and white name, indented, a line below.
class TFaultRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override;
};

// The fault list without frame or background, with its rows' delegate.
void ApplyFaultListLook(QListWidget *List);
