/*
 * Shows a list of two-part rows under a search box that narrows it as the user types. Items go
 * into a flat model, a filter proxy picks the rows that match, and a delegate paints each of these
 * from one set of column positions, sizes and colours. The view sees only the proxy, so a row
 * number on screen is not a position in the stored items until it is mapped back.
 */
#include "uTextDetailListView.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

namespace {

// The magnifier drawn at the left of the search box.
QIcon MagnifierIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x9A, 0xA3, 0xB2), 3, Qt::SolidLine, Qt::RoundCap));
    // The circle has centre 13.5 and radius 7.5, so its lower right edge lies near 18.8 on both
    // axes, and the handle starting at 19 joins it.
    painter.drawEllipse(QRectF(6, 6, 15, 15));
    painter.drawLine(QPointF(19, 19), QPointF(26, 26));
    return QIcon(pixmap);
}

// One part of an item: on one line when it fits, else wrapped at its blanks
// (a date above its time), else cut with an ellipsis.
void DrawPart(QPainter *painter, const QRect &itemRect, int x, int width, int pixelSize, const QColor &colour,
              const QString &text, const QFont &base)
{
    QFont font = base;
    font.setPixelSize(pixelSize);
    painter->setFont(font);
    painter->setPen(colour);
    const int padding = 6;
    // The padding comes off both sides: a width of 100 leaves 88, and one below 12 is held at 0
    // instead of going negative.
    const QRect area(itemRect.left() + x + padding, itemRect.top() + 2, std::max(0, width - 2 * padding),
                     itemRect.height() - 4);
    const QFontMetrics metrics(font);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter;
    if (metrics.horizontalAdvance(text) <= area.width()) {
        painter->drawText(area, flags | Qt::TextSingleLine, text);
        return;
    }
    const QRect wrapped = metrics.boundingRect(area, flags | Qt::TextWordWrap, text);
    // The width is checked as well as the height, because a single word without blanks cannot wrap
    // and may stick out of the column.
    if (wrapped.height() <= area.height() && wrapped.width() <= area.width()) {
        painter->drawText(area, flags | Qt::TextWordWrap, text);
        return;
    }
    painter->drawText(area, flags | Qt::TextSingleLine, metrics.elidedText(text, Qt::ElideRight, area.width()));
}

} // namespace

void TTextDetailListModel::SetItems(const QVector<TListItemTextDetail> &items)
{
    // The reset makes the proxy filter the new items afresh with the search text still in force;
    // the view loses its selection.
    beginResetModel();
    FItems = items;
    endResetModel();
}

int TTextDetailListModel::rowCount(const QModelIndex &parent) const
{
    // Items have no children, so a valid parent gets 0.
    return parent.isValid() ? 0 : int(FItems.size());
}

QVariant TTextDetailListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= FItems.size())
        return {};
    const TListItemTextDetail &item = FItems.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return item.Text;
    case DetailRole:
        return item.Detail;
    case Qt::ToolTipRole:
        // The whole text, for one too long for its place.
        return item.Text;
    default:
        return {};
    }
}

TTextDetailDelegate::TTextDetailDelegate(const TTextDetailAppearance &appearance, QObject *parent)
    : QStyledItemDelegate(parent)
    , FAppearance(appearance)
{
}

void TTextDetailDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // DrawPart leaves its own font and pen set, so the painter's state is put back before the view
    // goes on to the next row.
    painter->save();
    const QRect r = option.rect;
    // Selection wins over hover, and both tints are translucent: alpha 0x40 is about a quarter,
    // 0x0A about 4 percent.
    if (option.state & QStyle::State_Selected)
        painter->fillRect(r, QColor(0x1E, 0x90, 0xFF, 0x40));
    else if (option.state & QStyle::State_MouseOver)
        painter->fillRect(r, QColor(0xFF, 0xFF, 0xFF, 0x0A));
    painter->setPen(QColor(0x2B, 0x30, 0x39));
    painter->drawLine(r.bottomLeft(), r.bottomRight());

    DrawPart(painter, r, FAppearance.DetailX, FAppearance.DetailWidth, FAppearance.DetailPixelSize,
             FAppearance.DetailColor, index.data(TTextDetailListModel::DetailRole).toString(), option.font);
    DrawPart(painter, r, FAppearance.TextX, FAppearance.TextWidth, FAppearance.TextPixelSize,
             FAppearance.TextColor, index.data(Qt::DisplayRole).toString(), option.font);
    painter->restore();
}

QSize TTextDetailDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // The width reaches to the right edge of the text column. The size is the same for every
    // index, which the view's uniform item sizes rely on.
    return QSize(FAppearance.TextX + FAppearance.TextWidth, FAppearance.ItemHeight);
}

TTextDetailListView::TTextDetailListView(const TTextDetailAppearance &appearance, QWidget *parent)
    : QWidget(parent)
    , FModel(new TTextDetailListModel(this))
    , FFilter(new QSortFilterProxyModel(this))
{
    FFilter->setSourceModel(FModel);
    // Only the main text is searched; the detail is not.
    FFilter->setFilterRole(Qt::DisplayRole);
    FFilter->setFilterCaseSensitivity(Qt::CaseInsensitive);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    FSearchBox = new QLineEdit(this);
    FSearchBox->setObjectName("SearchBox");
    FSearchBox->setClearButtonEnabled(true);
    FSearchBox->addAction(MagnifierIcon(), QLineEdit::LeadingPosition);
    // The typed text is matched literally, so a dot finds a dot, and an empty box lets every row
    // through.
    connect(FSearchBox, &QLineEdit::textChanged, FFilter, &QSortFilterProxyModel::setFilterFixedString);
    column->addWidget(FSearchBox);

    FView = new QListView(this);
    FView->setObjectName("ListView");
    FView->setModel(FFilter);
    // The view does not take ownership of a delegate, so the parent argument is what frees it.
    FView->setItemDelegate(new TTextDetailDelegate(appearance, FView));
    FView->setUniformItemSizes(true);
    FView->setSelectionMode(QAbstractItemView::SingleSelection);
    FView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    FView->setMouseTracking(true);
    column->addWidget(FView, 1);
}

void TTextDetailListView::SetItems(const QVector<TListItemTextDetail> &items)
{
    FModel->SetItems(items);
}

const QVector<TListItemTextDetail> &TTextDetailListView::Items() const
{
    // The full list whatever the search says, as a reference to the model's own vector, whose
    // contents the next SetItems replaces.
    return FModel->Items();
}

int TTextDetailListView::ItemCount() const
{
    return FModel->rowCount();
}

QVector<TListItemTextDetail> TTextDetailListView::VisibleItems() const
{
    QVector<TListItemTextDetail> shown;
    // With three items of which the first and third match, proxy row 1 maps to source row 2.
    for (int row = 0; row < FFilter->rowCount(); ++row)
        shown.append(FModel->Items().at(FFilter->mapToSource(FFilter->index(row, 0)).row()));
    return shown;
}
