#pragma once
// A device row of the user details: one genset's name and the switch that
// says whether the shown user may see it. A change of the switch disables
// the row (hourglass cursor) and runs OnChange, which saves the choice; the
// owner calls EndChange() when the save has answered or its wait ended.

#include "Calvor.Gensets.ListInfo.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>

class QLabel;

// An on/off switch: a rounded track with a sliding knob.
class TToggleSwitch : public QAbstractButton
{
    Q_OBJECT
public:
    explicit TToggleSwitch(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {44, 22}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

class TfraModemDetail : public QWidget
{
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(TfraModemDetail *Sender)>;

    static constexpr int ItemWidth = 370;
    static constexpr int ItemHeight = 37;

    explicit TfraModemDetail(QWidget *parent = nullptr);

    // Keeps the entry; the name shows it, and the switch the signed-in
    // user's own right to see it until the owner sets it.
    void Init(const TGensetInfo &GensetInfo);
    qint32 GetID() const;
    const TGensetInfo &CalvorInfo() const { return FCalvorInfo; }

    // Sets the switch without running OnChange.
    void SetCanView(bool on);
    bool CanView() const;

    void setOnChange(TNotifyEvent handler) { FOnChange = std::move(handler); }
    // Enables the row again and restores the cursor.
    void EndChange();
    bool IsChanging() const { return FChanging; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void SwitchToggled();

    TGensetInfo FCalvorInfo;
    TNotifyEvent FOnChange;
    bool FSetting = false;
    bool FChanging = false;

    QLabel *FlblName = nullptr;
    QLabel *FimgCalvor = nullptr;
    TToggleSwitch *FswtchCanThisUserView = nullptr;
    QWidget *FRectangle1 = nullptr;
};
