#pragma once
// Frame stands: show a frame inside a parent widget, dressed in a named stand
// style (a lightbox with veil, box, header and buttons; a fading list cell;
// or a plain layout), with Show/Hide/Close and the common actions that the
// style's buttons run.
//
//   stand->CommonActions().Clear();
//   stand->CommonActions().Add("Close*", [](TFrameInfo *info) { info->Hide(); });
//   stand->CommonActions().Add("Save*", [](TFrameInfo *info) {
//       if (info->FrameAs<TfraUserNew>()->TryCheck()) info->Hide();
//   });
//   TFrameInfo *info = stand->NewFrame<TfraUserNew>(mainWindow, "lightBoxAddUser");
//   info->Show();

#include "uStandStyle.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <utility>

class QAbstractAnimation;
class TFrameInfo;
class TFrameStand;

// A handler of a common action; it receives the frame whose button was
// clicked. Accepting handlers hide (or close) the frame themselves.
using TStandAction = std::function<void(TFrameInfo *info)>;

// Optional interface of a frame that wants to know its frame information or
// be told just before each Show.
class IStandFrame
{
public:
    virtual ~IStandFrame() = default;
    // Called once, when the stand takes the frame.
    virtual void SetFrameInfo(TFrameInfo *info) { (void)info; }
    // Called by TFrameInfo::Show() before the stand becomes visible.
    virtual void BeforeShow() {}
};

// The common-action table of a stand: name patterns with a trailing "*"
// (prefix match, ignoring case; without "*" the whole name must match),
// first added wins. The table is read when a frame is created, so a later
// Clear() does not change the buttons of frames already on the stand.
class TCommonActions
{
public:
    void Clear() { FEntries.clear(); }
    // Adds the pattern, or replaces the handler of an equal pattern.
    void Add(const QString &pattern, TStandAction handler);
    void Remove(const QString &pattern);
    int Count() const { return int(FEntries.size()); }
    // The handler whose pattern matches the style name, or an empty one.
    TStandAction Find(const QString &styleName) const;

    static bool Matches(const QString &pattern, const QString &styleName);

private:
    QList<std::pair<QString, TStandAction>> FEntries;
};

// One frame on a stand: the frame, the stand widget (the style's root) and
// the parent it was placed in. Owned by its TFrameStand; Close() ends it.
class TFrameInfo : public QObject
{
    Q_OBJECT
public:
    ~TFrameInfo() override;

    QWidget *Frame() const { return FFrame; }
    template <class T> T *FrameAs() const { return qobject_cast<T *>(FFrame.data()); }
    QWidget *Stand() const { return FStand; }
    QWidget *Parent() const { return FParent; }
    TFrameStand *FrameStand() const { return FOwner; }
    // The style the stand found, or an empty text for the plain layout.
    QString StyleName() const { return FStyle ? FStyle->Name : QString(); }
    bool IsVisible() const;
    bool IsClosed() const { return FClosed; }

    // Runs BeforeShow, shows the stand above its siblings and runs the
    // stand's "OnShow*" animations.
    void Show();
    // Runs the "OnHide*" animations, then hides the stand and calls then.
    void Hide(std::function<void()> then = {});
    // Removes the frame from its stand and frees frame and stand widget.
    // Safe from inside the frame's own handlers: the widgets are taken out
    // at once and deleted when control returns to the event loop.
    void Close();

signals:
    void Shown();
    void Hidden();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TFrameStand;
    TFrameInfo(TFrameStand *owner, QWidget *frame, QWidget *parent, const TStandStyle *style);

    void Build();
    void BindCommonActions();
    void Insert();
    void Place();
    void FocusFrame();
    QList<TStandAnimation> AnimationsMatching(const QString &pattern) const;
    void RunAnimations(const QList<TStandAnimation> &animations, std::function<void()> done);
    void StopAnimations();
    void RunAction(const TStandAction &action);
    void StandDestroyed();

    TFrameStand *FOwner;
    QPointer<QWidget> FFrame;
    QPointer<QWidget> FStand;
    QPointer<QWidget> FParent;
    const TStandStyle *FStyle; // lives in the owner's style book
    TStyleBookPtr FStyleBook;  // keeps FStyle alive
    bool FInParentLayout = false;
    bool FClosed = false;
    QPointer<QAbstractAnimation> FAnimation;
};

// A frame stand. Every frame it shows belongs to it until closed.
class TFrameStand : public QObject
{
    Q_OBJECT
public:
    explicit TFrameStand(QObject *owner = nullptr);
    ~TFrameStand() override;

    // The book the stand looks its styles up in (its own only); none gives
    // every frame the plain layout.
    void SetStyleBook(TStyleBookPtr book) { FStyleBook = std::move(book); }
    TStyleBookPtr StyleBook() const { return FStyleBook; }

    // Used when a frame is created without a style name / without a parent.
    void SetDefaultStyleName(const QString &name) { FDefaultStyleName = name; }
    QString DefaultStyleName() const { return FDefaultStyleName; }
    void SetDefaultParent(QWidget *parent) { FDefaultParent = parent; }
    QWidget *DefaultParent() const { return FDefaultParent; }

    // The patterns of the style animations run by Show and Hide.
    void SetAnimationShow(const QString &pattern) { FAnimationShow = pattern; }
    QString AnimationShow() const { return FAnimationShow; }
    void SetAnimationHide(const QString &pattern) { FAnimationHide = pattern; }
    QString AnimationHide() const { return FAnimationHide; }

    // List stands add their frames to the parent's layout when it has one;
    // other stands lay their frames over the parent.
    void SetUseParentLayout(bool on) { FUseParentLayout = on; }
    bool UseParentLayout() const { return FUseParentLayout; }

    TCommonActions &CommonActions() { return FCommonActions; }
    const TCommonActions &CommonActions() const { return FCommonActions; }

    // Creates a T (with the given constructor arguments) on the stand.
    template <class T, class... Args>
    TFrameInfo *NewFrame(QWidget *parent = nullptr, const QString &styleName = {}, Args &&...args)
    {
        return Use(new T(std::forward<Args>(args)...), parent, styleName);
    }
    // Puts a frame made elsewhere on the stand; the stand takes it over.
    // Raises EArgumentNilException without frame, or without parent when
    // the stand has no default parent.
    TFrameInfo *Use(QWidget *frame, QWidget *parent = nullptr, const QString &styleName = {});

    int Count() const { return int(FFrameInfos.size()); }
    // The frames on the stand, in creation order.
    QList<TFrameInfo *> FrameInfos() const { return FFrameInfos; }
    TFrameInfo *FrameInfoOf(const QWidget *frame) const;
    // Closes every frame, first to last.
    void CloseAll();

    // Animation durations are multiplied by this (1 by default); 0 makes
    // every animation jump to its end at once.
    static void SetAnimationDurationScale(qreal scale);
    static qreal AnimationDurationScale();

    // Where an exception escaping a common-action handler is reported; by
    // default a warning in the log.
    static void SetErrorDisplay(std::function<void(const QString &message)> display);
    static void ShowError(const QString &message);

private:
    friend class TFrameInfo;
    void Forget(TFrameInfo *info);

    TStyleBookPtr FStyleBook;
    QString FDefaultStyleName = QStringLiteral("framestand");
    QPointer<QWidget> FDefaultParent;
    QString FAnimationShow = QStringLiteral("OnShow*");
    QString FAnimationHide = QStringLiteral("OnHide*");
    bool FUseParentLayout = false;
    TCommonActions FCommonActions;
    QList<TFrameInfo *> FFrameInfos;
};
