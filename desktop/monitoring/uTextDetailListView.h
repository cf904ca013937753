#pragma once
// A list of items with a text and a detail, each drawn at its own place and
// in its own colour, under a search box that keeps the items whose text
// holds what was typed (letter case ignored).

#include <QAbstractListModel>
#include <QColor>
#include <QString>
#include <QStyledItemDelegate>
#include <QVector>
#include <QWidget>

class QLineEdit;
class QListView;
class QSortFilterProxyModel;

struct TListItemTextDetail
{
    QString Text;
    QString Detail;

    bool operator==(const TListItemTextDetail &) const = default;
};

// Where and how an item's two parts are drawn (x from the item's left).
struct TTextDetailAppearance
{
    QColor TextColor = QColor(0xB4, 0xB4, 0xB4);
    int TextX = 130;
    int TextWidth = 637;
    int TextPixelSize = 14;
    QColor DetailColor = QColor(0x5B, 0x99, 0xF0);
    int DetailX = 0;
    int DetailWidth = 130;
    int DetailPixelSize = 12;
    int ItemHeight = 44;
};

class TTextDetailListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr int DetailRole = Qt::UserRole + 1;

    using QAbstractListModel::QAbstractListModel;

    // Replaces every item at once.
    void SetItems(const QVector<TListItemTextDetail> &items);
    const QVector<TListItemTextDetail> &Items() const { return FItems; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QVector<TListItemTextDetail> FItems;
};

class TTextDetailDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TTextDetailDelegate(const TTextDetailAppearance &appearance, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    TTextDetailAppearance FAppearance;
};

class TTextDetailListView : public QWidget
{
    Q_OBJECT
public:
    explicit TTextDetailListView(const TTextDetailAppearance &appearance = {}, QWidget *parent = nullptr);

    // Replaces every item at once (one reset of the view).
    void SetItems(const QVector<TListItemTextDetail> &items);
    const QVector<TListItemTextDetail> &Items() const;
    int ItemCount() const;
    // The items the search leaves, in list order.
    QVector<TListItemTextDetail> VisibleItems() const;

    QLineEdit *SearchBox() const { return FSearchBox; }
    QListView *View() const { return FView; }

private:
    TTextDetailListModel *FModel;
    QSortFilterProxyModel *FFilter;
    QLineEdit *FSearchBox;
    QListView *FView;
};
