#pragma once
// The deletion confirmation: the frame inside the "lightBoxDeleteCalvor"
// lightbox. The genset is removed only when the server confirms it (a 2xx
// answer without an "error" pair); otherwise the box stays open.
//
//   stand->CommonActions().Add("Delete*", [](TFrameInfo *info) {
//       info->FrameAs<TFrameGensetDelete>()->TryDeleteGenset([info](bool removed) {
//           if (removed) info->Hide();
//       });
//   });
//   TFrameInfo *info = stand->NewFrame<TFrameGensetDelete>(owner, "lightBoxDeleteCalvor");
//   info->FrameAs<TFrameGensetDelete>()->Init(QString::number(id));
//   info->Show();

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class TBusyRequest;

// The genset identifier of the confirmation's decimal text; nullopt when
// the text is no decimal 32-bit integer.
std::optional<qint32> GensetIdOfText(const QString &Calvor_ID);

class TFrameGensetDelete : public QWidget
{
    Q_OBJECT
public:
    static constexpr int DesignWidth = 370;
    static constexpr int DesignHeight = 139;

    explicit TFrameGensetDelete(QWidget *parent = nullptr);

    // Keeps the genset identifier (decimal text).
    void Init(const QString &Calvor_ID);
    QString Calvor_ID() const { return FCalvor_ID; }

    // EmtCheckFailed for an empty identifier, before any request. Otherwise
    // the removal through the request engine with the busy overlay up (no
    // input meanwhile): Done gets true only when the server confirmed it. An
    // identifier that is no number names no genset: false at once, nothing
    // is sent. Done never runs once the box is gone; a call while one runs
    // is ignored.
    using TDeleteDone = std::function<void(bool removed)>;
    void TryDeleteGenset(TDeleteDone Done);
    bool IsDeleting() const;

private:
    QString FCalvor_ID;
    TBusyRequest *FDelete = nullptr;

    QLabel *FLabel1 = nullptr;
};
