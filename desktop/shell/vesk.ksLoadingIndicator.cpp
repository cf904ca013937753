#include "vesk.ksLoadingIndicator.h"

#include "uThemes.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>

namespace {

constexpr int kArcTopWithCaption = 15;
constexpr int kArcTopCentred = 30;

} // namespace

int LoadingArcTop(bool captionVisible, const QString &caption)
{
    return captionVisible && !caption.isEmpty() ? kArcTopWithCaption : kArcTopCentred;
}

int LoadingBoxWidth(bool captionVisible, const QString &caption, int captionWidth)
{
    constexpr int kCaptionPadding = 12;
    const int box = TVeskksLoadingIndicatorObject::BoxSize;
    if (!captionVisible || caption.isEmpty() || captionWidth <= box - 4)
        return box;
    return captionWidth + 2 * kCaptionPadding;
}

// ---------------------------------------------------------------------------

TVeskksLoadingIndicatorArc::TVeskksLoadingIndicatorArc(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("FArc");
    setFixedSize(Diameter, Diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TVeskksLoadingIndicatorArc::setRotationAngle(qreal degrees)
{
    FRotationAngle = degrees;
    update();
}

void TVeskksLoadingIndicatorArc::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    painter.translate(centre);
    painter.rotate(FRotationAngle);
    painter.translate(-centre);

    // The gradient turns with the arc: its white head leads, its black tail
    // melts into the box.
    const qreal inset = StrokeThickness / 2;
    const QRectF circle = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QLinearGradient gradient(circle.topLeft(), circle.bottomLeft());
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, Qt::black);
    painter.setPen(QPen(QBrush(gradient), StrokeThickness, Qt::SolidLine, Qt::FlatCap));
    // Qt counts angles counter-clockwise in sixteenths of a degree.
    painter.drawArc(circle, qRound(-StartAngle * 16), qRound(-SweepAngle * 16));
}

// ---------------------------------------------------------------------------

TVeskksLoadingIndicatorObject::TVeskksLoadingIndicatorObject(QWidget *parent)
    : QWidget(parent)
    , FLabel(new QLabel(this))
    , FArc(new TVeskksLoadingIndicatorArc(this))
    , FTimer(new QTimer(this))
{
    setObjectName("FIndicator");
    setProperty(KeepsOwnLookProperty, true);
    setFixedSize(BoxSize, BoxSize);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setVisible(false);

    // The caption keeps its own look whatever theme the form wears.
    FLabel->setObjectName("FLabel");
    FLabel->setAlignment(Qt::AlignCenter);
    FLabel->setStyleSheet("QLabel { font-family: \"Segoe UI\", \"Noto Sans\", \"DejaVu Sans\"; color: #FFFFFF; "
                          "font-size: 14px; background: transparent; border: none; }");

    FTimer->setObjectName("FTimer");
    FTimer->setInterval(TimerIntervalMs);
    connect(FTimer, &QTimer::timeout, this, &TVeskksLoadingIndicatorObject::Tick);
    SetCaption(true, QStringLiteral("LOADING..."));
}

void TVeskksLoadingIndicatorObject::SetCaption(bool visible, const QString &text)
{
    FLabel->setText(text);
    FLabel->setVisible(visible);
    FLabel->ensurePolished();
    const int width = LoadingBoxWidth(visible, text, FLabel->fontMetrics().horizontalAdvance(text));
    setFixedSize(width, BoxSize);
    FLabel->setGeometry(0, BoxSize - LabelHeight, width, LabelHeight);
    FArc->move((width - TVeskksLoadingIndicatorArc::Diameter) / 2, LoadingArcTop(visible, text));
}

void TVeskksLoadingIndicatorObject::StartAnimation() { FTimer->start(); }
void TVeskksLoadingIndicatorObject::StopAnimation() { FTimer->stop(); }
bool TVeskksLoadingIndicatorObject::IsAnimating() const { return FTimer->isActive(); }

void TVeskksLoadingIndicatorObject::Tick()
{
    // One turn per 36 ticks; kept within one turn.
    qreal angle = FArc->RotationAngle() + DegreesPerTick;
    if (angle >= 360)
        angle -= 360;
    FArc->setRotationAngle(angle);
}

void TVeskksLoadingIndicatorObject::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRoundedRect(QRectF(rect()), 10, 10);
}

// ---------------------------------------------------------------------------

TVeskksLoadingIndicatorVeil::TVeskksLoadingIndicatorVeil(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("FModalBackground");
    setProperty(KeepsOwnLookProperty, true);
    setAttribute(Qt::WA_NoSystemBackground);
    setVisible(false);
    SetModal(false);
}

void TVeskksLoadingIndicatorVeil::SetModal(bool modal)
{
    FModal = modal;
    setAttribute(Qt::WA_TransparentForMouseEvents, !modal);
}

void TVeskksLoadingIndicatorVeil::SetFade(bool fade)
{
    FFade = fade;
    update();
}

void TVeskksLoadingIndicatorVeil::paintEvent(QPaintEvent *)
{
    if (!FFade)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 128));
}

bool TVeskksLoadingIndicatorVeil::event(QEvent *event)
{
    if (FModal) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            event->accept();
            return true;
        default:
            break;
        }
    }
    return QWidget::event(event);
}

// ---------------------------------------------------------------------------

TVeskksLoadingIndicator::TVeskksLoadingIndicator(QWidget *AOwner)
    : TVeskksComponent(AOwner)
    , FLoadingText(new TVeskksLoadingIndicatorLabel(this))
    , FOwnerWidget(AOwner)
{
    setObjectName("ksLoadingIndicator1");
    MakeParts();
}

TVeskksLoadingIndicator::~TVeskksLoadingIndicator()
{
    // Once shown they are the form's children; deleting them takes them off
    // the form, so a form that outlives its overlay is not left covered.
    if (FForm)
        FForm->removeEventFilter(this);
    if (FBlockingKeys)
        qApp->removeEventFilter(this);
    delete FIndicator.data();
    delete FModalBackground.data();
    delete FParked.data();
}

QWidget *TVeskksLoadingIndicator::CoveredWidget() const
{
    if (!FOwnerWidget)
        return nullptr;
    return FCoversOwnerOnly ? FOwnerWidget.data() : FOwnerWidget->window();
}

void TVeskksLoadingIndicator::ShowLoading()
{
    QWidget *form = CoveredWidget();
    if (!form)
        return;
    MakeParts(); // a form closed before took them with it
    FVisible = true;

    FModalBackground->SetModal(FShowModal);
    FModalBackground->SetFade(FFadeBackground);
    if (FForm && FForm != form)
        FForm->removeEventFilter(this);
    FForm = form;
    // Between waits they stay inside the form (see HideLoading); only a new
    // form takes them off the old one.
    if (FModalBackground->parentWidget() != form)
        FModalBackground->setParent(form);
    if (FIndicator->parentWidget() != form)
        FIndicator->setParent(form);
    form->installEventFilter(this);
    FIndicator->SetCaption(FLoadingText->Visible(), FLoadingText->Text());
    PlaceOn(form);
    FModalBackground->show();
    FModalBackground->raise();
    FIndicator->show();
    FIndicator->raise();
    FIndicator->StartAnimation();

    // The keyboard focus stays where it is (an edit losing it would report
    // an edit as finished); its keys are taken away while the veil is up.
    if (FShowModal != FBlockingKeys) {
        if (FShowModal)
            qApp->installEventFilter(this);
        else
            qApp->removeEventFilter(this);
        FBlockingKeys = FShowModal;
    }
}

void TVeskksLoadingIndicator::HideLoading()
{
    if (FIndicator) {
        FIndicator->StopAnimation();
        FIndicator->hide();
    }
    if (FModalBackground)
        FModalBackground->hide();
    Park();
    if (FForm)
        FForm->removeEventFilter(this);
    FForm = nullptr;
    if (FBlockingKeys) {
        qApp->removeEventFilter(this);
        FBlockingKeys = false;
    }
    FVisible = false;
}

void TVeskksLoadingIndicator::Prepare()
{
    // A window not made yet may still be a screen on its own, before it is
    // placed on its form.
    QWidget *form = CoveredWidget();
    if (!form || !form->window()->testAttribute(Qt::WA_WState_Created) || FVisible)
        return;
    MakeParts();
    FForm = form;
    for (QWidget *part : {static_cast<QWidget *>(FModalBackground.data()), static_cast<QWidget *>(FIndicator.data())})
        if (!form->isAncestorOf(part))
            part->setParent(form);
    Park();
    FForm = nullptr;
}

void TVeskksLoadingIndicator::MakeParts()
{
    if (!FIndicator)
        FIndicator = new TVeskksLoadingIndicatorObject;
    if (!FModalBackground)
        FModalBackground = new TVeskksLoadingIndicatorVeil;
}

void TVeskksLoadingIndicator::Park()
{
    // Taking a widget off a window walks every widget of the window (its
    // focus chain), which on a form of hundreds of cards holds the window
    // for a good part of a second. Hidden, the box and the veil go into a
    // hidden holder on the same form instead: no longer among the form's
    // own children, and a move within one window costs nothing of the kind.
    if (!FForm)
        return;
    if (!FParked || FParked->parentWidget() != FForm) {
        delete FParked.data();
        FParked = new QWidget;
        FParked->setObjectName("ksLoadingIndicatorParked");
        // The box and the veil keep one look wherever they wait.
        FParked->setProperty(KeepsOwnLookProperty, true);
        FParked->setParent(FForm);
        FParked->hide();
    }
    for (QWidget *part : {static_cast<QWidget *>(FModalBackground.data()), static_cast<QWidget *>(FIndicator.data())})
        if (part && part->parentWidget() == FForm)
            part->setParent(FParked);
}

void TVeskksLoadingIndicator::PlaceOn(QWidget *form)
{
    FModalBackground->setGeometry(form->rect());
    QRect box(QPoint(), FIndicator->size());
    box.moveCenter(form->rect().center());
    FIndicator->setGeometry(box);
}

bool TVeskksLoadingIndicator::IsKeyboardEvent(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride: // accepted, it keeps the form's shortcuts from firing
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

bool TVeskksLoadingIndicator::eventFilter(QObject *watched, QEvent *event)
{
    if (FBlockingKeys && FForm && IsKeyboardEvent(event) && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget == FForm || FForm->isAncestorOf(widget)) {
            event->accept();
            return true;
        }
    }
    if (watched == FForm && event->type() == QEvent::Resize && FVisible && FIndicator
        && FModalBackground)
        PlaceOn(FForm);
    return TVeskksComponent::eventFilter(watched, event);
}
