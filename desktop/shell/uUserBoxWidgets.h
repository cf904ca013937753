#pragma once
// The parts the user boxes are built from: an edit framed by a rectangle
// whose stroke and glow tell whether its text is good, the callout that
// points at the edit whose check failed, and the error strip of a refusal.

#include <QColor>
#include <QWidget>

class QGraphicsDropShadowEffect;
class QLabel;
class QLineEdit;
class QToolButton;

// The colours of the live checks.
inline const QColor kCheckRed = QColor(0xFF, 0x00, 0x00);
inline const QColor kCheckGreen = QColor(0x00, 0x80, 0x00);
inline const QColor kGlowAtStart = QColor(0x1E, 0x90, 0xFF); // dodger blue
inline const QColor kStrokeAtRest = QColor(0xE1, 0xDF, 0xDF);

// The rectangle around an edit ("rctngl..."), holding the edit ("edt...")
// and carrying the glow ("glwfct..."), which shows only while the edit has
// the focus.
class TFramedEdit : public QWidget
{
    Q_OBJECT
public:
    TFramedEdit(const QString &baseName, QWidget *parent = nullptr);

    QLineEdit *Edit() const { return FEdit; }
    QGraphicsDropShadowEffect *Glow() const { return FGlow; }
    QColor Stroke() const { return FStroke; }
    QColor GlowColor() const;

    void SetStroke(const QColor &color);
    void SetGlowColor(const QColor &color);
    // Back to the look of a box just opened.
    void ResetLook();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *FEdit;
    QGraphicsDropShadowEffect *FGlow;
    QColor FStroke = kStrokeAtRest;
};

// "CalloutPanel1" with "Label1": a bubble whose tip points up at the edit
// above it.
class TCalloutPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Width = 177;
    static constexpr int Height = 65;
    explicit TCalloutPanel(QWidget *parent = nullptr);

    // Shows message with the tip at the bottom edge of edit (a widget inside
    // this panel's parent), in front of everything else.
    void ShowUnder(QWidget *edit, const QString &message);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *FLabel1 = nullptr;
};

// "lytErrorMessage": a rounded #FFD8CC strip with "lblErrorMessage" and the
// clear button "Button1" that hides it.
class TErrorStrip : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Height = 40;
    explicit TErrorStrip(QWidget *parent = nullptr);

    QLabel *lblErrorMessage() const { return FlblErrorMessage; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *FlblErrorMessage = nullptr;
    QToolButton *FButton1 = nullptr;
};
