/*
 * Shows a scrolling column of removal rows, one for each genset it is given. The rows are frames
 * made on a separate stand, either the one passed to the constructor or the container form's, and
 * placed inside this widget's scroll area. Init fills the column, a press in a row is passed on to
 * the list's own handler, and the destructor closes the frames again.
 */
#include "Calvor.Desktop.Genset.delete.list.h"

#include "Calvor.FrameStand.h"
#include "uExceptions.h"
#include "uFrameStand.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

const char kListStyle[] = R"(
QScrollArea, QWidget#GridLayout2 { background: transparent; border: none; }
QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }
QScrollBar::handle:vertical { background: #4A4A4A; border-radius: 3px; min-height: 24px; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }
)";

} // namespace

TfraGensetList::TfraGensetList(QWidget *parent, TFrameStand *RowStand)
    : QWidget(parent)
    , FRowStand(RowStand)
{
    setObjectName("fraGensetList");
    setStyleSheet(kListStyle);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 12);

    FVertScrollBox2 = new QScrollArea(this);
    FVertScrollBox2->setObjectName("VertScrollBox2");
    FVertScrollBox2->setWidgetResizable(true);
    FVertScrollBox2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FVertScrollBox2->setFrameShape(QFrame::NoFrame);
    FVertScrollBox2->viewport()->setAutoFillBackground(false);
    column->addWidget(FVertScrollBox2);

    // The rows, one under another: each row is as wide as the list.
    FGridLayout2 = new QWidget;
    FGridLayout2->setObjectName("GridLayout2");
    auto *rows = new QVBoxLayout(FGridLayout2);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    rows->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    FVertScrollBox2->setWidget(FGridLayout2);
}

TfraGensetList::~TfraGensetList()
{
    // Looked up without RowStand(), which throws when there is no stand: an exception leaving a
    // destructor ends the program.
    TFrameStand *stand = FRowStand ? FRowStand.data()
                                   : (FrameStandContainer ? FrameStandContainer->FrameStandDeleteCalvor() : nullptr);
    if (!stand)
        return;
    // The loop relies on Close taking the frame off the stand, so the first one is fetched again
    // on each pass. It empties the whole stand, not just this list's rows.
    while (stand->Count() > 0) {
        TFrameInfo *info = stand->FrameInfos().first();
        info->Hide();
        info->Close();
    }
}

TFrameStand *TfraGensetList::RowStand() const
{
    // FRowStand turns null if its stand is destroyed; the container's stand is then used.
    if (FRowStand)
        return FRowStand;
    if (FrameStandContainer && FrameStandContainer->FrameStandDeleteCalvor())
        return FrameStandContainer->FrameStandDeleteCalvor();
    throw EArgumentNilException(QStringLiteral("TfraGensetList: no stand for the rows"));
}

void TfraGensetList::Init(const QList<TGensetInfo> &GensetInfoList)
{
    // Rows are added to those already there; an empty list adds none.
    TFrameStand *stand = RowStand();
    for (const TGensetInfo &entry : GensetInfoList) {
        TFrameInfo *info = stand->NewFrame<TfraDeleteInfo>(FGridLayout2, QStringLiteral("stand1"));
        auto *row = info->FrameAs<TfraDeleteInfo>();
        row->Init(entry);
        // FOnClick is read at the press, not here, so a handler set after Init still serves these
        // rows.
        row->setOnClick([this](const qint32 Id_Genset) {
            if (FOnClick)
                FOnClick(Id_Genset);
        });
        info->Show();
    }
}

QList<TfraDeleteInfo *> TfraGensetList::Rows() const
{
    QList<TfraDeleteInfo *> rows;
    TFrameStand *stand = FRowStand ? FRowStand.data()
                                   : (FrameStandContainer ? FrameStandContainer->FrameStandDeleteCalvor() : nullptr);
    if (!stand)
        return rows;
    for (TFrameInfo *info : stand->FrameInfos()) {
        auto *row = info->FrameAs<TfraDeleteInfo>();
        // Leaves out frames of another type and rows that sit outside this list.
        if (row && FGridLayout2->isAncestorOf(row))
            rows.append(row);
    }
    return rows;
}
