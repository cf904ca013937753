#pragma once
// The base of every parameter group: one titled section of a model frame's
// page, with a column header ("Configurado", "Novo valor") over its editor
// rows, which it sizes itself to fit.
//
// A group's constructor calls this one with its owner (the model frame), the
// model frame's forced product and its caption, then makes its rows, one per
// label, in order:
//
//   TfraGroupGMG::TfraGroupGMG(QWidget *Owner, TProduct_ID Product)
//       : TfraGroupBase(Owner, Product, "Gerador (GMG)")
//   {
//       AddRegRows(6, {{"Tensão mínima"}, ..., {"Confirmação ...", TRegRowKind::Combo}});
//   }
//
// Rows are owned by the group (freed with it); GetTemp_Reg_Array lists them
// in creation order for the groups' visibility rules, which address rows by
// position. The group's height counts every row, hidden ones included, as
// tall as the first, so hiding a row leaves its place empty.

#include "Frame.Params.KeyValue.Base.h"
#include "Params.Registers.Interf.h"

#include <QList>
#include <QWidget>

class QLabel;
class TRegRowStock;

// One row of a group's table: its label and kind. An empty label is a
// parameter position that gets no row.
struct TRegRowDef
{
    QString Label {};
    TRegRowKind Kind = TRegRowKind::SpinBox;
};

// The group's height: every row as tall as the first (with its top margin),
// then the column header, the title and the group's own top margin.
int GroupHeight(int RowCount, int RowHeight, int RowTopMargin);

class TfraGroupBase : public QWidget, public IRegGroup
{
    Q_OBJECT
public:
    static constexpr int TopMargin = 4;        // space above the group in its page
    static constexpr int TitleHeight = 33;     // lytTitle
    static constexpr int HeaderHeight = 25;    // GridLayout1, the column header
    static constexpr int HeaderItemWidth = 250;

    TfraGroupBase(QWidget *Owner, TProduct_ID Product_ID, const QString &Title);
    ~TfraGroupBase() override;

    // Creates the row of parameter Parameter (named RegRowName(Parameter))
    // with its label, adds it to GetTemp_Reg_Array and places it below the
    // rows made before it. With Rows (a model frame built in slices) the row
    // made ahead of this kind, parameter and label is taken instead and
    // moved into the group by the build's next slices; a row not made ahead
    // is then made here and logged as a warning: the frame's row plan no
    // longer matches the group.
    TfraKeyValueBase *AddRegRow(TRegRowKind Kind, int Parameter, const QString &KeyText,
                                TRegRowStock *Rows = nullptr);
    // AddRegRow for each entry, entry k showing parameter First + k; an
    // entry with an empty label makes no row but still takes its number.
    void AddRegRows(int First, const QList<TRegRowDef> &Rows);

    // Frees the last row of GetTemp_Reg_Array (and takes it out of RegList);
    // false when none is left. Only for a model frame letting its groups go
    // a row at a time: the group is hidden, its rows are cut off from the
    // rules, and the group itself is freed once its rows are.
    bool FreeLastRow();
    // Every row in creation order; refers to the rows without owning them.
    QList<TfraKeyValueBase *> &GetTemp_Reg_Array() { return FTemp_Reg_Array; }
    TProduct_ID GetProduct_ID() const { return FProduct_ID; }
    // The rows as found in the group on the last ResizeGroupFrame.
    const QList<IRegisters *> &RegList() const { return FRegList; }

    // IRegGroup
    void ResizeGroupFrame() override;
    void CloseAll() override;
    void SetHasPasswordProtection(bool Value) override { FHasPasswordProtection = Value; }
    void SetHasValidPassword(bool Value) override;
    bool HasPasswordProtection() const { return FHasPasswordProtection; }
    bool HasValidPassword() const { return FHasValidPassword; }

    QLabel *lblTitle() const { return FlblTitle; }
    QWidget *lytBody() const { return FlytBody; }
    QWidget *GridLayout1() const { return FGridLayout1; }

protected:
    void resizeEvent(QResizeEvent *Event) override;

private:
    void FrameResize();
    void FillRegList(QObject *Parent, int Depth);
    void FitHeight();

    QList<IRegisters *> FRegList;
    TProduct_ID FProduct_ID = PID_NONE;
    QList<TfraKeyValueBase *> FTemp_Reg_Array;
    bool FHasPasswordProtection = true;
    bool FHasValidPassword = false;

    QWidget *FlytTitle = nullptr;
    QLabel *FlblTitle = nullptr;
    QWidget *FlytBody = nullptr;
    QWidget *FGridLayout1 = nullptr;
};
