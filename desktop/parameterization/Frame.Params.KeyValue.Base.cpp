#include "Frame.Params.KeyValue.Base.h"

#include <QBoxLayout>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmapCache>
#include <QResizeEvent>

namespace {

constexpr int kKeyLeftMargin = 4;
constexpr int kReadOnlyRightMargin = 38;
const char *const kAlertImage = ":/images/card_warning.svg";

QWidget *Cell(QWidget *Parent, const char *Name)
{
    auto *cell = new QWidget(Parent);
    cell->setObjectName(QLatin1String(Name));
    return cell;
}

// The alert mark's picture, drawn from its SVG once: a model frame makes
// a hundred rows, and each would parse and render the file again.
QPixmap AlertPixmap()
{
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    const QString key = QStringLiteral("calvor.rowAlert.%1").arg(ratio);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = QIcon(QString::fromLatin1(kAlertImage)).pixmap(22, 22);
        QPixmapCache::insert(key, pixmap);
    }
    return pixmap;
}

} // namespace

TRowLayout RowLayoutFor(int Width)
{
    const int cells = Width / TfraKeyValueBase::ItemWidth;
    if (cells <= 1)
        return {.Height = 2 * TfraKeyValueBase::ItemHeight, .ConfiguredVisible = false};
    if (cells == 2)
        return {.Height = TfraKeyValueBase::ItemHeight, .ConfiguredVisible = false};
    // Three cells or more: one line, the configured value shown. Keeping the
    // last layout from four cells on would leave a row that was once laid out
    // narrow (before its page had its width) tall, with its configured value
    // hidden and its editor under the "Configurado" heading, on the widest
    // screen.
    return {.Height = TfraKeyValueBase::ItemHeight, .ConfiguredVisible = true};
}

TfraKeyValueBase::TfraKeyValueBase(QWidget *Parent, const QString &KeyText)
    : QWidget(Parent)
{
    setAttribute(Qt::WA_StyledBackground, false);
    FGridLayout1 = Cell(this, "GridLayout1");

    FlytKey = Cell(FGridLayout1, "lytKey");
    FfraKeyBase = Cell(FlytKey, "fraKeyBase");
    auto *keyCell = new QHBoxLayout(FlytKey);
    keyCell->setContentsMargins(kKeyLeftMargin, 0, 0, 0);
    keyCell->addWidget(FfraKeyBase);
    FlblKey = new QLabel(KeyText, FfraKeyBase);
    FlblKey->setObjectName(QStringLiteral("lblKey"));
    FlblKey->setWordWrap(true);
    auto *keyBase = new QHBoxLayout(FfraKeyBase);
    keyBase->setContentsMargins(0, 0, 0, 0);
    keyBase->addWidget(FlblKey);

    FlytViewOnly = Cell(FGridLayout1, "lytViewOnly");
    FedtReadOnly = new QLineEdit(FlytViewOnly);
    FedtReadOnly->setObjectName(QStringLiteral("edtReadOnly"));
    FedtReadOnly->setReadOnly(true);
    FedtReadOnly->setFocusPolicy(Qt::NoFocus);
    FedtReadOnly->setAlignment(Qt::AlignCenter);
    auto *viewOnly = new QHBoxLayout(FlytViewOnly);
    viewOnly->setContentsMargins(0, 2, kReadOnlyRightMargin, 2);
    viewOnly->addWidget(FedtReadOnly);
    FlblReadOnlyUnit = new QLabel(FedtReadOnly);
    FlblReadOnlyUnit->setObjectName(QStringLiteral("lblReadOnlyUnit"));
    auto *unit = new QHBoxLayout(FedtReadOnly);
    unit->setContentsMargins(0, 0, 4, 0);
    unit->addStretch();
    unit->addWidget(FlblReadOnlyUnit);

    FlytValue = Cell(FGridLayout1, "lytValue");
    FimgAlert = new QLabel(FlytValue);
    FimgAlert->setObjectName(QStringLiteral("imgAlert"));
    FimgAlert->setFixedWidth(AlertWidth);
    FimgAlert->setAlignment(Qt::AlignCenter);
    FimgAlert->setPixmap(AlertPixmap());
    auto *glow = new QGraphicsDropShadowEffect(FimgAlert);
    glow->setColor(Qt::white);
    glow->setOffset(0, 0);
    glow->setBlurRadius(10);
    FimgAlert->setGraphicsEffect(glow);
    FimgAlert->hide();
    auto *value = new QHBoxLayout(FlytValue);
    value->setContentsMargins(0, 2, 0, 2);
    value->setSpacing(0);
    value->addWidget(FimgAlert);

    // A row starts at its design width, the three cells on one line, as
    // its group lays it out before any layout has given it a width; from
    // four cells' width on a row keeps its layout, so a row first laid out
    // at a widget's default width would stay in the narrow layout on the
    // widest screen.
    resize(DesignWidth, ItemHeight);
    setFixedHeight(ItemHeight);
    PlaceCells();
}

void TfraKeyValueBase::SetEditor(QWidget *Editor)
{
    FEditor = Editor;
    if (Editor->parentWidget() != FlytValue)
        Editor->setParent(FlytValue);
    static_cast<QHBoxLayout *>(FlytValue->layout())->insertWidget(0, Editor, 1);
}

QWidget *TfraKeyValueBase::NewEditorFrame(const QString &Name) const
{
    auto *frame = new QWidget(FlytValue); // made in place: a move into the row would style it twice
    frame->setObjectName(Name);
    return frame;
}

void TfraKeyValueBase::FillEditorFrame(QWidget *Frame, QWidget *Editor, const QMargins &Margins)
{
    auto *layout = new QHBoxLayout(Frame);
    layout->setContentsMargins(Margins);
    layout->addWidget(Editor);
}

void TfraKeyValueBase::SetAlert(bool Shown)
{
    FimgAlert->setVisible(Shown);
}

bool TfraKeyValueBase::AlertShown() const
{
    return !FimgAlert->isHidden();
}

void TfraKeyValueBase::ResizeKeyValue()
{
    GridLayout1Resize();
}

void TfraKeyValueBase::GridLayout1Resize()
{
    const TRowLayout layout = RowLayoutFor(width());
    FConfiguredVisible = layout.ConfiguredVisible;
    if (height() != layout.Height)
        setFixedHeight(layout.Height);
    PlaceCells();
}

void TfraKeyValueBase::PlaceCells()
{
    FGridLayout1->setGeometry(rect());
    FlytViewOnly->setVisible(FConfiguredVisible);
    QWidget *const cells[] = {FlytKey, FConfiguredVisible ? FlytViewOnly : nullptr, FlytValue};
    const int perLine = std::max(1, width() / ItemWidth);
    // A row narrower than one cell narrows its cells rather than cut them off.
    const int cellWidth = std::max(1, std::min(int(ItemWidth), width()));
    int position = 0;
    for (QWidget *cell : cells) {
        if (!cell)
            continue;
        cell->setGeometry(position % perLine * ItemWidth, position / perLine * ItemHeight,
                          cellWidth, ItemHeight);
        ++position;
    }
}

void TfraKeyValueBase::MoveToEndOfParent()
{
    QWidget *parent = parentWidget();
    auto *box = parent ? qobject_cast<QBoxLayout *>(parent->layout()) : nullptr;
    if (!box)
        return;
    const int index = box->indexOf(this);
    if (index == box->count() - 1)
        return;
    box->removeWidget(this);
    box->addWidget(this);
}

void TfraKeyValueBase::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    GridLayout1Resize();
}
