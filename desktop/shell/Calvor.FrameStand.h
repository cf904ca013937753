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

    TFrameStand *FrameStandHub() const { return FFrameStandHub; }
    TFrameStand *FrameStandDialogs() const { return FFrameStandDialogs; }
    TFrameStand *frmstndUsersList() const { return FfrmstndUsersList; }
    TFrameStand *frmstndModemsList() const { return FfrmstndModemsList; }
    TFrameStand *frmstndGensetsList() const { return FfrmstndGensetsList; }
    TFrameStand *FrameStandDeleteCalvor() const { return FFrameStandDeleteCalvor; }
    TFrameStand *frameStandLightBoxDeleteList() const { return FframeStandLightBoxDeleteList; }

    // The dialog stand made ready for a new lightbox: the common actions of
    // the last one cleared, and "Close*" hiding the dialog, then closing it.
    TFrameStand *ResetDialogs();

    TStyleBookPtr StyleBookHub;
    TStyleBookPtr StyleBookDialogs;
    TStyleBookPtr stylbkModemsList;
    TStyleBookPtr stylbkGensetsList;
    TStyleBookPtr stylbkDeleteCalvor;
    TStyleBookPtr stylbkLightBoxDeleteList;

private:
    TFrameStand *NewStand(const QString &name, TStyleBookPtr book, const QString &defaultStyle,
                          bool listStand);

    // Message dialogs ("Dialog").
    TFrameStand *FFrameStandHub = nullptr;
    // Every lightbox dialog and the error toast.
    TFrameStand *FFrameStandDialogs = nullptr;
    // User cards ("stand1"; no style book: plain, no fade).
    TFrameStand *FfrmstndUsersList = nullptr;
    // Device rows of the user details ("Calvor").
    TFrameStand *FfrmstndModemsList = nullptr;
    // Genset cards ("stand1").
    TFrameStand *FfrmstndGensetsList = nullptr;
    // Rows of the genset removal list ("stand1").
    TFrameStand *FFrameStandDeleteCalvor = nullptr;
    // The genset removal list (default style "lightbox").
    TFrameStand *FframeStandLightBoxDeleteList = nullptr;
};

// Set and cleared by the program start-up only.
extern TFrameStandContainer *FrameStandContainer;
