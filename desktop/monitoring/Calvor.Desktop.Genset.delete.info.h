#pragma once
// One row of the genset removal list: the genset's name and a "Remover"
// button that passes the genset's identifier on. Shown on the stand
// FrameStandDeleteCalvor with the style "stand1".

#include "Calvor.Gensets.ListInfo.h"

#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class TShapeImage;
class TShapeRectangle;

// Asks for the removal of the genset of that identifier.
using TRemoveGenset = std::function<void(const qint32 Id_Genset)>;

class TfraDeleteInfo : public QWidget
{
    Q_OBJECT
public:
    static constexpr int DesignWidth = 370;
    static constexpr int DesignHeight = 57;

    explicit TfraDeleteInfo(QWidget *parent = nullptr);

    void Init(const TGensetInfo &Calvor_Info);
    TGensetInfo CalvorInfo() const { return FCalvorInfo; }
    void setOnClick(TRemoveGenset OnClick) { FOnClick = std::move(OnClick); }

    // "Remover": OnClick with the entry's identifier, when assigned.
    void btnRemoveClick();
    void FrameMouseEnter();
    void FrameMouseLeave();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    TGensetInfo FCalvorInfo;
    TRemoveGenset FOnClick;

    TShapeRectangle *FRectangle1 = nullptr;
    QWidget *FlytMain = nullptr;
    TShapeImage *FImage1 = nullptr;
    QLabel *FlblName = nullptr;
    QFrame *FLine1 = nullptr;
    QPushButton *FbtnRemove = nullptr;
};
