#pragma once
// The hidden container form that owns every shared frame stand of the
// desktop client and the style books that give the stands their look.

#include "uFrameStand.h"

#include <QWidget>

class TFrameStandContainer : public QWidget
{
    Q_OBJECT
public:
    explicit TFrameStandContainer(QWidget *parent = nullptr);
    ~TFrameStandContainer() override;

    // The form hides itself whenever it is shown: it is never seen.
    void setVisible(bool visible) override;

    // Message dialogs ("Dialog").
    TFrameStand *FrameStandHub;
    // Every lightbox dialog and the error toast.
    TFrameStand *FrameStandDialogs;
    // User cards ("stand1"; no style book: plain, no fade).
    TFrameStand *frmstndUsersList;
    // Device rows of the user details ("Calvor").
    TFrameStand *frmstndModemsList;
    // Genset cards ("stand1").
    TFrameStand *frmstndGensetsList;
    // Rows of the genset removal list ("stand1").
    TFrameStand *FrameStandDeleteCalvor;
    // The genset removal list (default style "lightbox").
    TFrameStand *frameStandLightBoxDeleteList;

    TStyleBookPtr StyleBookHub;
    TStyleBookPtr StyleBookDialogs;
    TStyleBookPtr stylbkModemsList;
    TStyleBookPtr stylbkGensetsList;
    TStyleBookPtr stylbkDeleteCalvor;
    TStyleBookPtr stylbkLightBoxDeleteList;

private:
    TFrameStand *NewStand(const QString &name, TStyleBookPtr book, const QString &defaultStyle,
                          bool listStand);
};

// Set and cleared by the program start-up only.
extern TFrameStandContainer *FrameStandContainer;
