/*
 * Builds a group's title, column header and body, stacks the editor rows in the body and fixes the
 * group's height to its row count. FTemp_Reg_Array grows as rows are made and serves position
 * rules and the password state, while FRegList is gathered from the widget tree by
 * ResizeGroupFrame and drives the height. Until that gathering, resize events leave the height
 * alone. Neither list owns its rows, so a row freed early must leave both.
 */
#include "Frame.Params.Group.Base.h"

#include "Frame.Params.Reg.Factory.h"
#include "Frame.Params.Reg.Stock.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

constexpr int kTitleFontSize = 22;
constexpr int kHeaderItemHeight = 20;
constexpr int kHeaderLabelWidth = 212;
constexpr int kHeaderRightMargin = 38;

// The label's 212 and the right margin of 38 fill the cell's 250 exactly. Without a text the cell
// itself takes the object name and merely holds the column's place.
QWidget *HeaderCell(QWidget *Parent, const char *Name, const QString &Text)
{
    auto *cell = new QWidget(Parent);
    cell->setFixedSize(TfraGroupBase::HeaderItemWidth, kHeaderItemHeight);
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, kHeaderRightMargin, 0);
    if (Text.isEmpty()) {
        cell->setObjectName(QLatin1String(Name));
        return cell;
    }
    auto *label = new QLabel(Text, cell);
    label->setObjectName(QLatin1String(Name));
    label->setFixedWidth(kHeaderLabelWidth);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    layout->addStretch();
    return cell;
}

} // namespace

// For example, 3 rows of 40 with a margin of 4 give 3 * 44 + 25 + 33 + 4 = 194. The header's 25
// are counted even while FrameResize hides it.
int GroupHeight(int RowCount, int RowHeight, int RowTopMargin)
{
    return RowCount * (RowHeight + RowTopMargin) + TfraGroupBase::HeaderHeight
           + TfraGroupBase::TitleHeight + TfraGroupBase::TopMargin;
}

TfraGroupBase::TfraGroupBase(QWidget *Owner, TProduct_ID Product_ID, const QString &Title)
    : QWidget(Owner), FProduct_ID(Product_ID)
{
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);

    FlytTitle = new QWidget(this);
    FlytTitle->setObjectName(QStringLiteral("lytTitle"));
    FlytTitle->setFixedHeight(TitleHeight);
    auto *title = new QVBoxLayout(FlytTitle);
    title->setContentsMargins(4, 0, 0, 0);
    title->setSpacing(0);
    FlblTitle = new QLabel(Title, FlytTitle);
    FlblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont font = FlblTitle->font();
    font.setPointSize(kTitleFontSize);
    FlblTitle->setFont(font);
    auto *shadow = new QGraphicsDropShadowEffect(FlblTitle);
    shadow->setObjectName(QStringLiteral("ShadowEffect1"));
    shadow->setEnabled(false);
    FlblTitle->setGraphicsEffect(shadow);
    title->addWidget(FlblTitle, 1);
    auto *line = new QFrame(FlytTitle);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background-color: #FFFFFF;"));
    title->addWidget(line);
    frame->addWidget(FlytTitle);

    FlytBody = new QWidget(this);
    FlytBody->setObjectName(QStringLiteral("lytBody"));
    auto *body = new QVBoxLayout(FlytBody);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(TfraKeyValueBase::TopMargin); // each row's top margin
    body->setAlignment(Qt::AlignTop);
    FGridLayout1 = new QWidget(FlytBody);
    FGridLayout1->setObjectName(QStringLiteral("GridLayout1"));
    FGridLayout1->setFixedHeight(HeaderHeight);
    // The header shows only where the group is wide enough; it must not keep
    // the group from narrowing.
    FGridLayout1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto *header = new QHBoxLayout(FGridLayout1);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(0);
    // This blank cell stands over the row labels, so the two captions start at 250 and 500.
    header->addWidget(HeaderCell(FGridLayout1, "Layout1", QString()));
    header->addWidget(HeaderCell(FGridLayout1, "lblConfigured", QStringLiteral("Configurado")));
    header->addWidget(HeaderCell(FGridLayout1, "lblNewValue", QStringLiteral("Novo valor")));
    header->addStretch();
    body->addWidget(FGridLayout1);
    frame->addWidget(FlytBody, 1);

    FrameResize();
}

// The lists only refer to the rows; Qt frees the rows themselves as child widgets.
TfraGroupBase::~TfraGroupBase()
{
    FRegList.clear();
    FTemp_Reg_Array.clear();
}

TfraKeyValueBase *TfraGroupBase::AddRegRow(TRegRowKind Kind, int Parameter, const QString &KeyText,
                                           TRegRowStock *Rows)
{
    // A frame built in slices made the row ahead (Frame.Params.Reg.Stock.h).
    if (TfraKeyValueBase *row = Rows ? Rows->Take(Kind, Parameter, KeyText) : nullptr) {
        // Moved into the body by the build's next slices, a row at a time.
        Rows->Defer(row, FlytBody, FlytBody->layout()->count());
        // Listed at once, although the row is moved in later, so that rules addressing rows by
        // position already find it.
        FTemp_Reg_Array.append(row);
        return row;
    }
    if (Rows)
        qWarning("TfraGroupBase: row %s of %s was not made ahead: the row plan does not match the group",
                 qPrintable(RegRowName(Parameter)), qPrintable(objectName()));
    TfraKeyValueBase *row = CreateRegRow(Kind, FlytBody, RegRowName(Parameter), KeyText);
    FTemp_Reg_Array.append(row);
    FlytBody->layout()->addWidget(row);
    return row;
}

bool TfraGroupBase::FreeLastRow()
{
    if (FTemp_Reg_Array.isEmpty())
        return false;
    TfraKeyValueBase *row = FTemp_Reg_Array.takeLast();
    // FRegList holds IRegisters pointers, so the row is cast to that base before the search. It
    // has to go before the delete, or the list would keep a dangling pointer.
    FRegList.removeAll(static_cast<IRegisters *>(row));
    delete row;
    return true;
}

void TfraGroupBase::AddRegRows(int First, const QList<TRegRowDef> &Rows)
{
    // With First 6 and an empty second label, three entries make rows for parameters 6 and 8.
    for (int k = 0; k < Rows.size(); ++k) {
        if (!Rows.at(k).Label.isEmpty())
            AddRegRow(Rows.at(k).Kind, First + k, Rows.at(k).Label);
    }
}

// Walks the widget tree depth first. Only the outermost call, at Depth 0, clears the list; a
// nested call doing so would drop the rows already found.
void TfraGroupBase::FillRegList(QObject *Parent, int Depth)
{
    if (Depth == 0)
        FRegList.clear();
    for (QObject *child : Parent->children()) {
        if (auto *row = qobject_cast<TfraKeyValueBase *>(child)) {
            FRegList.append(row);
            continue; // a row's own children are no rows
        }
        FillRegList(child, Depth + 1);
    }
}

// Rows are gathered and resized only while the list is empty, that is on the first call or after
// CloseAll. Later calls just refit the height, so a row added in between is not counted until the
// list is gathered again.
void TfraGroupBase::ResizeGroupFrame()
{
    if (FRegList.isEmpty()) {
        FillRegList(this, 0);
        for (IRegisters *row : std::as_const(FRegList))
            static_cast<TfraKeyValueBase *>(row)->ResizeKeyValue();
    }
    FitHeight();
}

void TfraGroupBase::FitHeight()
{
    if (FRegList.isEmpty())
        return; // a group without rows keeps its height
    // The rows are as wide as the group; their height follows from that
    // width even before the layout has handed it on.
    const int rowHeight = RowLayoutFor(width()).Height;
    const int height = GroupHeight(int(FRegList.size()), rowHeight, TfraKeyValueBase::TopMargin);
    // The minimum is compared too, so a group that merely happens to have the right height still
    // gets it fixed. When both match, no further layout work is caused.
    if (this->height() != height || minimumHeight() != height)
        setFixedHeight(height);
}

// Forgets the gathered rows without freeing them. The next ResizeGroupFrame gathers them anew, and
// until then FitHeight does nothing.
void TfraGroupBase::CloseAll()
{
    FRegList.clear();
}

// Values can be edited when the group is unprotected or the password is valid. The state is
// applied only here and only to rows that exist, so a change of the protection flag or a row made
// later takes effect at the next call.
void TfraGroupBase::SetHasValidPassword(bool Value)
{
    FHasValidPassword = Value;
    const bool enabled = !FHasPasswordProtection || FHasValidPassword;
    for (TfraKeyValueBase *row : std::as_const(FTemp_Reg_Array))
        row->lytValue()->setEnabled(enabled);
}

void TfraGroupBase::FrameResize()
{
    // Three cells of 250 need 750: at a width of 749 the whole header is hidden.
    FGridLayout1->setVisible(width() >= 3 * HeaderItemWidth);
}

// Refitting only on a change of width ends the cycle: FitHeight may change the height, which
// brings a second resize event, and that one has the same width.
void TfraGroupBase::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    FrameResize();
    // The model frame sizes the groups when it resizes, but in a scrolled
    // page a group learns its new width only afterwards.
    if (Event->size().width() != Event->oldSize().width())
        FitHeight();
}
