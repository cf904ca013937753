#pragma once
// The genset removal list: shown on the stand frameStandLightBoxDeleteList
// (its "lightBox" style, header "Remover Calvor"), one TfraDeleteInfo row per
// genset on the stand FrameStandDeleteCalvor. A row's "Remover" passes the
// genset's identifier on to the list's OnClick.
//
//   TFrameInfo *info = FrameStandContainer->frameStandLightBoxDeleteList()->NewFrame<TfraGensetList>();
//   TfraGensetList *list = info->FrameAs<TfraGensetList>();
//   list->Init(entries);
//   list->setOnClick([this](qint32 id) { OnRemove(id); });
//   info->Show();

#include "Calvor.Desktop.Genset.delete.info.h"
#include "Calvor.Gensets.ListInfo.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QScrollArea;
class TFrameStand;

class TfraGensetList : public QWidget
{
    Q_OBJECT
public:
    // The rows go on RowStand, by default the container form's
    // FrameStandDeleteCalvor.
    explicit TfraGensetList(QWidget *parent = nullptr, TFrameStand *RowStand = nullptr);
    // Hides and closes every row frame of the row stand.
    ~TfraGensetList() override;

    // One row per entry, in list order.
    void Init(const QList<TGensetInfo> &GensetInfoList);
    TRemoveGenset OnClick() const { return FOnClick; }
    void setOnClick(TRemoveGenset OnClick) { FOnClick = std::move(OnClick); }

    // The rows shown, in order.
    QList<TfraDeleteInfo *> Rows() const;

private:
    TFrameStand *RowStand() const;

    QPointer<TFrameStand> FRowStand;
    TRemoveGenset FOnClick;

    QScrollArea *FVertScrollBox2 = nullptr;
    QWidget *FGridLayout2 = nullptr;
};
