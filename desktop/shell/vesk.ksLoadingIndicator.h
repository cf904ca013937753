#pragma once
// The busy overlay: while a long operation runs it lays a veil over the whole
// form (optionally catching all input and darkening the form) and shows a
// small black box with a spinning arc and a caption in the middle.
//
//   ksLoadingIndicator1->LoadingText()->setText("Carregando...");
//   ksLoadingIndicator1->setIsModal(true);
//   ksLoadingIndicator1->ShowLoading();
//   RunAfterPaint(ksLoadingIndicator1->Indicator(), this, [this] { // uAfterPaint.h
//       ... start the work; when it ends (also on failure):
//       ksLoadingIndicator1->HideLoading();
//   });
//
// The caption and the flags are read by ShowLoading; changes take effect at
// the next ShowLoading. The spinner turns only while the event loop runs.

#include "vesk.ksTypes.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QTimer;

// The arc's top inside the box: centred (30) without a caption, moved up
// (15) to leave room for a visible, non-empty caption under it.
int LoadingArcTop(bool captionVisible, const QString &caption);
// The box is 100 wide; a caption too long for that widens it so that it can
// be read on one line (the arc stays centred above it).
int LoadingBoxWidth(bool captionVisible, const QString &caption, int captionWidth);

// The spinning arc: a half circle painted with a white-to-black gradient that
// turns with its rotation angle.
class TVeskksLoadingIndicatorArc : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Diameter = 40;
    static constexpr qreal StartAngle = 90;  // degrees, clockwise from 3 o'clock
    static constexpr qreal SweepAngle = 180; // degrees, clockwise
    static constexpr qreal StrokeThickness = 3;

    explicit TVeskksLoadingIndicatorArc(QWidget *parent = nullptr);

    qreal RotationAngle() const { return FRotationAngle; }
    void setRotationAngle(qreal degrees);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal FRotationAngle = 0;
};

// The black box with the arc and the caption.
class TVeskksLoadingIndicatorObject : public QWidget
{
    Q_OBJECT
public:
    static constexpr int BoxSize = 100;
    static constexpr int ArcLeft = 30; // in a box of the design width
    static constexpr int LabelHeight = 30;
    static constexpr int TimerIntervalMs = 25;
    static constexpr qreal DegreesPerTick = 10;

    explicit TVeskksLoadingIndicatorObject(QWidget *parent = nullptr);

    // Shows the caption (when visible) and places the arc for it.
    void SetCaption(bool visible, const QString &text);

    void StartAnimation();
    void StopAnimation();
    bool IsAnimating() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void Tick();

    QLabel *FLabel = nullptr;
    TVeskksLoadingIndicatorArc *FArc = nullptr;
    QTimer *FTimer = nullptr;
};

// The veil over the form. Modal, it takes every mouse event meant for the
// form; otherwise it lets everything through. Darkening paints it black at
// half opacity.
class TVeskksLoadingIndicatorVeil : public QWidget
{
    Q_OBJECT
public:
    explicit TVeskksLoadingIndicatorVeil(QWidget *parent = nullptr);

    void SetModal(bool modal);
    bool IsModal() const { return FModal; }
    void SetFade(bool fade);
    bool IsFaded() const { return FFade; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    bool FModal = false;
    bool FFade = false;
};

// The caption settings of the overlay.
class TVeskksLoadingIndicatorLabel : public QObject
{
    Q_OBJECT
public:
    explicit TVeskksLoadingIndicatorLabel(QObject *owner)
        : QObject(owner)
    {
    }

    QString Text() const { return FText; }
    void setText(const QString &text) { FText = text; }
    bool Visible() const { return FVisible; }
    void setVisible(bool visible) { FVisible = visible; }

private:
    QString FText = QStringLiteral("LOADING...");
    bool FVisible = true;
};

class TVeskksLoadingIndicator : public TVeskksComponent
{
    Q_OBJECT
public:
    // The overlay works on the form (top-level window) of its owner.
    explicit TVeskksLoadingIndicator(QWidget *AOwner);
    // Modal, it also takes away the keys meant for the form while shown.
    // Takes the overlay off the form when it is still shown.
    ~TVeskksLoadingIndicator() override;

    TVeskksLoadingIndicatorLabel *LoadingText() const { return FLoadingText; }
    bool IsModal() const { return FShowModal; }
    void setIsModal(bool modal) { FShowModal = modal; }
    bool FadeBackground() const { return FFadeBackground; }
    void setFadeBackground(bool fade) { FFadeBackground = fade; }
    bool IsVisible() const { return FVisible; }
    // Covers only the owner widget (a screen inside the window), not its
    // form: the rest of the window stays usable while the owner waits. Read
    // by ShowLoading and Prepare.
    bool CoversOwnerOnly() const { return FCoversOwnerOnly; }
    void setCoversOwnerOnly(bool ownerOnly) { FCoversOwnerOnly = ownerOnly; }

    void ShowLoading();
    // The veil and the box stay inside the form, hidden and set aside, for
    // the next wait (the keyboard focus and the form's tab order are left
    // as they are).
    // Harmless while hidden.
    void HideLoading();
    // Puts the box and the veil, hidden, on the owner's form as a wait
    // leaves them, ahead of the first wait: a form that styles what is
    // added to it (the main window's theme) does so then, not while the
    // first wait starts. Nothing before the owner's form is made (it shows)
    // or while shown.
    void Prepare();

    // The box and the veil (for those who look at them).
    TVeskksLoadingIndicatorObject *Indicator() const { return FIndicator; }
    TVeskksLoadingIndicatorVeil *ModalBackground() const { return FModalBackground; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The box and the veil, made again when the form they were on took
    // them with it.
    void MakeParts();
    // Puts the hidden box and veil aside on their form.
    void Park();
    void PlaceOn(QWidget *form);
    static bool IsKeyboardEvent(const QEvent *event);
    // What the overlay covers: the owner's form, or the owner alone.
    QWidget *CoveredWidget() const;

    QPointer<TVeskksLoadingIndicatorObject> FIndicator;
    TVeskksLoadingIndicatorLabel *FLoadingText;
    QPointer<TVeskksLoadingIndicatorVeil> FModalBackground;
    bool FVisible = false;
    bool FShowModal = false;
    bool FFadeBackground = false;
    bool FCoversOwnerOnly = false;

    QPointer<QWidget> FOwnerWidget;
    QPointer<QWidget> FForm;
    // Holds the box and the veil, hidden, between waits.
    QPointer<QWidget> FParked;
    // Modal and shown: the keys meant for the form are taken away.
    bool FBlockingKeys = false;
};
