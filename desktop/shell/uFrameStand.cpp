/*
 * Wraps a frame in a styled stand, puts it over or into a parent widget, and fades it in and out.
 * Use looks up the style and makes a TFrameInfo, which builds the stand, binds its buttons,
 * inserts the frame and places the result. After that Show, Hide and Close drive the info, and
 * FClosed marks its end, whether it was closed or its parent destroyed the stand. TFrameStand
 * lists the open infos, and each one leaves the list through Forget. The duration scale and the
 * error display are shared by all stands.
 */
#include "uFrameStand.h"

#include "uExceptions.h"
#include "uGuardedCall.h"
#include "uStandWidgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLayout>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QVBoxLayout>
#include <QtDebug>

namespace {

// Multiplies each fade's duration: at 0.5 a fade of 200 ms takes 100. At 0 fades are skipped and
// the end value is set at once.
qreal gDurationScale = 1;

std::function<void(const QString &)> &ErrorDisplay()
{
    static std::function<void(const QString &)> display;
    return display;
}

// The opacity effect of a widget, made on demand; nullptr when the widget
// already carries another effect (a shadow), which cannot be combined.
QGraphicsOpacityEffect *OpacityEffectOf(QWidget *widget, bool create)
{
    QGraphicsEffect *effect = widget->graphicsEffect();
    if (auto *opacity = qobject_cast<QGraphicsOpacityEffect *>(effect))
        return opacity;
    if (effect || !create)
        return nullptr;
    auto *opacity = new QGraphicsOpacityEffect(widget);
    widget->setGraphicsEffect(opacity);
    return opacity;
}

// A stand on a plain backdrop fades under a cover (TStandFadeCover) rather
// than through an opacity effect; made on demand.
TStandFadeCover *FadeCoverOf(QWidget *stand, bool create)
{
    const QWidget *parent = stand->parentWidget();
    if (!parent || !parent->property(StandPlainBackdrop).toBool())
        return nullptr;
    // Direct children only: a stand nested deeper inside may have a cover of its own.
    if (auto *cover = stand->findChild<TStandFadeCover *>(QString(), Qt::FindDirectChildrenOnly))
        return cover;
    return create ? new TStandFadeCover(stand) : nullptr;
}

// What a stand's fade animates: its cover's or its effect's opacity.
QObject *FadeTargetOf(QWidget *stand)
{
    if (TStandFadeCover *cover = FadeCoverOf(stand, true))
        return cover;
    return OpacityEffectOf(stand, true);
}

// Fully opaque widgets drop their effect: it would only cost painting time.
void SetOpacity(QWidget *widget, qreal opacity)
{
    // Full opacity makes no new cover, but one that exists is still told to clear.
    if (TStandFadeCover *cover = FadeCoverOf(widget, opacity < 1)) {
        cover->SetOpacity(opacity);
        return;
    }
    if (opacity >= 1) {
        if (OpacityEffectOf(widget, false))
            widget->setGraphicsEffect(nullptr);
        return;
    }
    if (QGraphicsOpacityEffect *effect = OpacityEffectOf(widget, true))
        effect->setOpacity(opacity);
}

// A style's starting opacity comes as an effect; a stand placed on a plain
// backdrop takes it under its cover instead.
void MoveOpacityToCover(QWidget *stand)
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(stand->graphicsEffect());
    if (!effect)
        return;
    // Read before the next line, which deletes the effect.
    const qreal opacity = effect->opacity();
    stand->setGraphicsEffect(nullptr);
    SetOpacity(stand, opacity);
}

bool CanGrow(QSizePolicy::Policy policy)
{
    // Fixed and Maximum lack the flag; the other policies may take more than their size hint.
    return policy & QSizePolicy::GrowFlag;
}

} // namespace

// ---------------------------------------------------------------------------

void TCommonActions::Add(const QString &pattern, TStandAction handler)
{
    for (auto &entry : FEntries) {
        if (entry.first.compare(pattern, Qt::CaseInsensitive) == 0) {
            // Replaced in place, so the pattern keeps its rank in Find's search order.
            entry.second = std::move(handler);
            return;
        }
    }
    FEntries.append({pattern, std::move(handler)});
}

void TCommonActions::Remove(const QString &pattern)
{
    FEntries.removeIf([&](const auto &entry) {
        return entry.first.compare(pattern, Qt::CaseInsensitive) == 0;
    });
}

TStandAction TCommonActions::Find(const QString &styleName) const
{
    // The first match in order of adding wins: with "btn*" added before "btnClose", a button named
    // btnClose gets the handler of "btn*".
    for (const auto &entry : FEntries)
        if (Matches(entry.first, styleName))
            return entry.second;
    return {};
}

bool TCommonActions::Matches(const QString &pattern, const QString &styleName)
{
    // Without this a widget with no name would match "*".
    if (styleName.isEmpty())
        return false;
    // "close*" matches "CloseAll" and also "close" itself, since the rest may be empty.
    if (pattern.endsWith(QLatin1Char('*')))
        return styleName.startsWith(pattern.chopped(1), Qt::CaseInsensitive);
    return styleName.compare(pattern, Qt::CaseInsensitive) == 0;
}

// ---------------------------------------------------------------------------

TFrameInfo::TFrameInfo(TFrameStand *owner, QWidget *frame, QWidget *parent, const TStandStyle *style)
    : QObject(owner)
    , FOwner(owner)
    , FFrame(frame)
    , FParent(parent)
    , FStyle(style)
    , FStyleBook(owner->StyleBook())
{
    Build();
}

TFrameInfo::~TFrameInfo()
{
    // A closed stand already has its own deletion queued. An open one is disconnected first, or
    // its destroyed signal would call StandDestroyed on this half-destroyed object.
    if (FStand && !FClosed) {
        FStand->disconnect(this);
        delete FStand.data();
    }
}

void TFrameInfo::Build()
{
    FStand = BuildStandStyle(FStyle);
    // Set before the opacity is moved: the choice between cover and effect reads the stand's
    // parent.
    FStand->setParent(FParent);
    if (FParent && FParent->property(StandPlainBackdrop).toBool()) {
        MoveOpacityToCover(FStand);
        if (auto *root = qobject_cast<TStandRoot *>(FStand.data()))
            root->SetPaintsBackdrop(true);
    }
    BindCommonActions();
    Insert();
    Place();
    // The stand is a child of the parent widget and can be deleted with it at any time; this
    // signal is how the info learns of it.
    connect(FStand, &QObject::destroyed, this, &TFrameInfo::StandDestroyed);
}

void TFrameInfo::BindCommonActions()
{
    // Only the style's own buttons: the frame is not inside yet.
    const auto buttons = FStand->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        // Looked up once and copied into the connection: a later Add or Remove does not reach
        // stands already built.
        TStandAction action = FOwner->CommonActions().Find(button->objectName());
        if (action)
            connect(button, &QAbstractButton::clicked, this, [this, action] { RunAction(action); });
    }
}

void TFrameInfo::Insert()
{
    QWidget *container = StandContainerOf(FStand);
    QLayout *layout = container->layout();
    if (!layout) {
        layout = new QVBoxLayout(container);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    FFrame->setParent(container);
    // A frame that cannot grow keeps its size at the top, centred.
    Qt::Alignment alignment;
    // A Preferred frame gets no alignment and fills the container; one that is Fixed both ways
    // ends up at the top, centred.
    if (!CanGrow(FFrame->sizePolicy().verticalPolicy()))
        alignment |= Qt::AlignTop;
    if (!CanGrow(FFrame->sizePolicy().horizontalPolicy()))
        alignment |= Qt::AlignHCenter;
    layout->addWidget(FFrame);
    layout->setAlignment(FFrame, alignment);
    FFrame->show();
    // Frames without the interface give null here and are simply not told.
    if (auto *aware = dynamic_cast<IStandFrame *>(FFrame.data()))
        aware->SetFrameInfo(this);
}

// Runs when the stand is built, at each Show and at each resize of the parent. A plain or Layout
// stand joins the parent's layout if the owner asks for that and there is one; otherwise the
// geometry is set by hand. Kinds other than Layout cover the whole parent whatever their Align
// says.
void TFrameInfo::Place()
{
    if (!FStand || !FParent)
        return;
    const bool plain = !FStyle;
    const bool layoutStyle = plain || FStyle->Kind == TStandKind::Layout;
    const TStandAlign align = layoutStyle && !plain ? FStyle->Align : TStandAlign::Contents;
    const QSize size = plain ? QSize() : FStyle->Size;

    if (FOwner->UseParentLayout() && layoutStyle && FParent->layout()) {
        // Added only once. From then on the layout follows the parent's size, so no event filter
        // is needed.
        if (!FInParentLayout) {
            FInParentLayout = true;
            if (align == TStandAlign::Center && size.isValid())
                FStand->setFixedSize(size);
            if (align == TStandAlign::Top && size.isValid()) {
                FStand->setFixedHeight(size.height());
                FStand->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            }
            FParent->layout()->addWidget(FStand);
        }
        return;
    }

    FParent->removeEventFilter(this);
    FParent->installEventFilter(this);
    if (plain)
        static_cast<TStandRoot *>(FStand.data())->SetClickThrough(true);

    const QRect area = FParent->rect();
    switch (align) {
    case TStandAlign::Contents:
        FStand->setGeometry(area);
        break;
    case TStandAlign::Center: {
        // A box of 300 x 200 in a parent of 800 x 600 lands at 250, 200. Without a valid size it
        // covers the parent.
        QRect box(QPoint(), size.isValid() ? size : area.size());
        box.moveCenter(area.center());
        FStand->setGeometry(box);
        break;
    }
    case TStandAlign::Top:
        FStand->setGeometry(0, 0, area.width(), size.isValid() ? size.height() : area.height());
        break;
    }
}

bool TFrameInfo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FParent && event->type() == QEvent::Resize && !FClosed)
        Place();
    return QObject::eventFilter(watched, event);
}

bool TFrameInfo::IsVisible() const
{
    // Judged relative to the parent: a shown stand counts as visible even while the parent's
    // window is hidden.
    return FStand && !FClosed && FStand->isVisibleTo(FParent);
}

void TFrameInfo::Show()
{
    if (FClosed || !FStand)
        return;
    if (auto *aware = dynamic_cast<IStandFrame *>(FFrame.data()))
        aware->BeforeShow();
    if (FClosed) // BeforeShow may close the frame
        return;
    StopAnimations();
    Place();

    const QList<TStandAnimation> animations = AnimationsMatching(FOwner->AnimationShow());
    // Set before show(), so the first paint already has the fade's starting value and the frame
    // does not flash up opaque.
    SetOpacity(FStand, animations.isEmpty() ? (FStyle ? FStyle->Opacity : 1.0)
                                            : animations.first().StartValue);
    if (!FInParentLayout)
        FStand->raise();
    FStand->show();
    FocusFrame();
    RunAnimations(animations, {});
    emit Shown();
}

// Calls then at once on a closed frame, otherwise when the fade has ended. A Show, Close or second
// Hide during the fade stops it, and the pending then is dropped with it.
void TFrameInfo::Hide(std::function<void()> then)
{
    if (FClosed || !FStand) {
        if (then)
            then();
        return;
    }
    StopAnimations();
    QPointer<TFrameInfo> self(this);
    RunAnimations(AnimationsMatching(FOwner->AnimationHide()), [self, then] {
        if (self && self->FStand && !self->FClosed) {
            self->FStand->hide();
            emit self->Hidden();
        }
        if (then)
            then();
    });
}

void TFrameInfo::Close()
{
    if (FClosed)
        return;
    // Set first, so that a handler set off by the steps below finds the frame closed and a nested
    // Close returns at once.
    FClosed = true;
    StopAnimations();
    FOwner->Forget(this);
    if (FParent)
        FParent->removeEventFilter(this);
    if (FStand) {
        // The info reports its own end here; the stand's later deletion must not bring in
        // StandDestroyed as well.
        FStand->disconnect(this);
        FStand->hide();
        // Out of the parent now (layouts and child lists no longer see it),
        // deleted once the handler that closed it has returned.
        FStand->setParent(nullptr);
        FStand->deleteLater();
    }
    // Deferred like the stand, because Close may be called from an action handler that still runs
    // on this object.
    deleteLater();
}

void TFrameInfo::StandDestroyed()
{
    // The parent took the stand with it.
    if (FClosed)
        return;
    FClosed = true;
    FOwner->Forget(this);
    deleteLater();
}

// Moves the keyboard focus into a stand that is neither plain nor of the Layout kind, unless the
// focus is inside already. The first enabled, visible child that accepts Tab gets it, in child
// order and not in tab order; failing that, the stand itself.
void TFrameInfo::FocusFrame()
{
    if (!FStyle || FStyle->Kind == TStandKind::Layout || !FFrame)
        return;
    QWidget *focus = QApplication::focusWidget();
    if (focus && FStand->isAncestorOf(focus))
        return;
    const auto children = FFrame->findChildren<QWidget *>();
    for (QWidget *child : children) {
        if ((child->focusPolicy() & Qt::TabFocus) && child->isEnabled() && child->isVisibleTo(FFrame)) {
            child->setFocus(Qt::PopupFocusReason);
            return;
        }
    }
    FStand->setFocus(Qt::PopupFocusReason);
}

// Keeps the style's order, which matters: Show starts from the first match's StartValue, and a
// fade ends on the last one's StopValue.
QList<TStandAnimation> TFrameInfo::AnimationsMatching(const QString &pattern) const
{
    QList<TStandAnimation> found;
    if (FStyle)
        for (const TStandAnimation &animation : FStyle->Animations)
            if (TCommonActions::Matches(pattern, animation.Name))
                found.append(animation);
    return found;
}

// Calls done before returning when there is nothing to animate, the scale is 0 or no fade target
// exists; otherwise from the group's end. Callers must cope with both.
void TFrameInfo::RunAnimations(const QList<TStandAnimation> &animations, std::function<void()> done)
{
    const qreal scale = TFrameStand::AnimationDurationScale();
    if (animations.isEmpty() || scale <= 0) {
        if (!animations.isEmpty())
            SetOpacity(FStand, animations.last().StopValue);
        if (done)
            done();
        return;
    }
    QObject *target = FadeTargetOf(FStand);
    // The stand carries another kind of effect, so it changes without a fade.
    if (!target) {
        if (done)
            done();
        return;
    }
    auto *group = new QParallelAnimationGroup(this);
    for (const TStandAnimation &animation : animations) {
        auto *step = new QPropertyAnimation(target, "opacity", group);
        step->setStartValue(animation.StartValue);
        step->setEndValue(animation.StopValue);
        // At least 1 ms: a fade of 4 ms at a scale of 0.1 would round to 0.
        step->setDuration(qMax(1, qRound(animation.DurationMs * scale)));
        step->setEasingCurve(animation.Easing);
        group->addAnimation(step);
    }
    const qreal stop = animations.last().StopValue;
    QPointer<QWidget> stand = FStand;
    connect(group, &QAbstractAnimation::finished, this, [stand, stop, done] {
        // Steps of different lengths end at different times, so the final value is set here; at 1
        // this also drops the opacity effect.
        if (stand)
            SetOpacity(stand, stop);
        if (done)
            done();
    });
    FAnimation = group;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void TFrameInfo::StopAnimations()
{
    if (FAnimation) {
        // Stopping deletes it; its end handler does not run.
        FAnimation->disconnect(this);
        FAnimation->stop();
    }
}

void TFrameInfo::RunAction(const TStandAction &action)
{
    // Keep a copy: the handler may replace the stand's table or close us.
    const TStandAction handler = action;
    Guarded::Run([&] { handler(this); }, [](const QString &text) { TFrameStand::ShowError(text); });
}

// ---------------------------------------------------------------------------

TFrameStand::TFrameStand(QObject *owner)
    : QObject(owner)
{
}

TFrameStand::~TFrameStand()
{
    // The frames belong to the stand: their widgets go with it.
    const QList<TFrameInfo *> infos = FFrameInfos;
    FFrameInfos.clear();
    qDeleteAll(infos);
}

// Takes the frame over, even on failure: without a parent it is deleted before the exception. A
// style name that is not found, or no style book, gives a plain stand.
TFrameInfo *TFrameStand::Use(QWidget *frame, QWidget *parent, const QString &styleName)
{
    if (!frame)
        throw EArgumentNilException(QStringLiteral("TFrameStand.Use: no frame given"));
    QWidget *target = parent ? parent : FDefaultParent.data();
    if (!target) {
        delete frame;
        throw EArgumentNilException(QStringLiteral("TFrameStand.Use: no parent given"));
    }
    const QString name = styleName.isEmpty() ? FDefaultStyleName : styleName;
    const TStandStyle *style = FStyleBook ? FStyleBook->FindStyle(name) : nullptr;
    auto *info = new TFrameInfo(this, frame, target, style);
    FFrameInfos.append(info);
    return info;
}

TFrameInfo *TFrameStand::FrameInfoOf(const QWidget *frame) const
{
    for (TFrameInfo *info : FFrameInfos)
        if (info->Frame() == frame)
            return info;
    return nullptr;
}

void TFrameStand::CloseAll()
{
    // Close takes the info off the list through Forget, so the loop reads the first entry afresh
    // until none is left.
    while (!FFrameInfos.isEmpty())
        FFrameInfos.first()->Close();
}

void TFrameStand::Forget(TFrameInfo *info)
{
    FFrameInfos.removeAll(info);
}

void TFrameStand::SetAnimationDurationScale(qreal scale)
{
    // A negative scale counts as 0, which turns fades off.
    gDurationScale = qMax<qreal>(0, scale);
}

qreal TFrameStand::AnimationDurationScale()
{
    return gDurationScale;
}

void TFrameStand::SetErrorDisplay(std::function<void(const QString &)> display)
{
    ErrorDisplay() = std::move(display);
}

void TFrameStand::ShowError(const QString &message)
{
    // With no display set, the message goes to the log.
    if (ErrorDisplay())
        ErrorDisplay()(message);
    else
        qWarning().noquote() << "frame stand action failed:" << message;
}
