/*
 * Creates the program's shared frame stands once, as children of a widget that never shows, so Qt
 * deletes them together with it. The initialiser list builds the style books first, because the
 * constructor body then hands each one to its stand through NewStand. Screens reach the stands
 * through the accessors; ResetDialogs prepares the dialog stand for its next user.
 */
#include "Calvor.FrameStand.h"

#include "Calvor.StyleBooks.h"

TFrameStandContainer *FrameStandContainer = nullptr;

TFrameStandContainer::TFrameStandContainer(QWidget *parent)
    : QWidget(parent)
    , StyleBookHub(MakeStyleBookHub())
    , StyleBookDialogs(MakeStyleBookDialogs())
    , stylbkModemsList(MakeStylbkModemsList())
    , stylbkGensetsList(MakeStylbkGensetsList())
    , stylbkDeleteCalvor(MakeStylbkDeleteCalvor())
    , stylbkLightBoxDeleteList(MakeStylbkLightBoxDeleteList())
{
    setObjectName("FrameStandContainer");
    setWindowTitle("Form1");
    resize(824, 478);

    FFrameStandHub = NewStand("FrameStandHub", StyleBookHub, "framestand", false);
    FFrameStandDialogs = NewStand("FrameStandDialogs", StyleBookDialogs, "framestand", false);
    FfrmstndUsersList = NewStand("frmstndUsersList", nullptr, "framestand", true);
    FfrmstndModemsList = NewStand("frmstndModemsList", stylbkModemsList, "framestand", true);
    FfrmstndGensetsList = NewStand("frmstndGensetsList", stylbkGensetsList, "framestand", true);
    FFrameStandDeleteCalvor = NewStand("FrameStandDeleteCalvor", stylbkDeleteCalvor, "framestand", true);
    FframeStandLightBoxDeleteList =
        NewStand("frameStandLightBoxDeleteList", stylbkLightBoxDeleteList, "lightbox", false);
}

TFrameStandContainer::~TFrameStandContainer() = default;

void TFrameStandContainer::setVisible(bool)
{
    // QWidget's show() and hide() both end in this virtual, so dropping the argument is enough to
    // keep the form hidden.
    QWidget::setVisible(false);
}

TFrameStand *TFrameStandContainer::NewStand(const QString &name, TStyleBookPtr book,
                                            const QString &defaultStyle, bool listStand)
{
    auto *stand = new TFrameStand(this);
    stand->setObjectName(name);
    // The book came in by value, so the move gives away only this copy and the container's public
    // member keeps its own share.
    stand->SetStyleBook(std::move(book));
    stand->SetDefaultStyleName(defaultStyle);
    stand->SetAnimationShow("OnShow*");
    stand->SetAnimationHide("OnHide*");
    stand->SetUseParentLayout(listStand);
    return stand;
}

TFrameStand *TFrameStandContainer::ResetDialogs()
{
    FFrameStandDialogs->CommonActions().Clear();
    FFrameStandDialogs->CommonActions().Add(QStringLiteral("Close*"), [](TFrameInfo *info) {
        // Close waits in Hide's callback, so the dialog is still there while it is being hidden.
        info->Hide([info] { info->Close(); });
    });
    return FFrameStandDialogs;
}
