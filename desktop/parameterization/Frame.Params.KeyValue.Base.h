#pragma once
// The editor row of one controller parameter: its label, the value
// configured in the controller (read-only) and an editor for the new value,
// with an alert mark while the new value differs from the configured one.
//
// The three cells are 250 × 33 each and flow like a grid, so the row adapts
// to its width (see RowLayoutFor):
//   760 wide and more: label | configured | editor, one line, 33 high
//   520 wide: label | editor, 33 high (the configured cell is hidden)
//   240 wide: label above editor, 66 high
// The configured text stays in edtReadOnly while its cell is hidden.
//
// Rows are made by CreateRegRow (Frame.Params.Reg.Factory.h), owned by their
// group and reached by everyone else through IRegisters. Each kind keeps the
// description it was given and, until the user changes its editor, gives
// back exactly the raw value it was given.

#include "Params.Registers.Interf.h"

#include <QWidget>

class QLabel;
class QLineEdit;

// How a row of a given width arranges its cells.
struct TRowLayout
{
    int Height = 33;
    bool ConfiguredVisible = true;
};
TRowLayout RowLayoutFor(int Width);

class TfraKeyValueBase : public QWidget, public IRegisters
{
    Q_OBJECT
public:
    static constexpr int ItemWidth = 250;  // one cell of the row's grid
    static constexpr int ItemHeight = 33;
    static constexpr int TopMargin = 8;    // space above each row in its group
    static constexpr int AlertWidth = 34;
    static constexpr int DesignWidth = 760; // label | configured | editor

    TfraKeyValueBase(QWidget *Parent, const QString &KeyText);

    // Lays the cells out again for the current width.
    void ResizeKeyValue();
    // Puts the row after every other child of its parent's layout (rows are
    // then shown in the order they were moved).
    void MoveToEndOfParent();

    QLabel *lblKey() const { return FlblKey; }
    QLineEdit *edtReadOnly() const { return FedtReadOnly; }
    QLabel *lblReadOnlyUnit() const { return FlblReadOnlyUnit; }
    // The new-value cell: the editor and the alert mark; a password gate
    // enables and disables it as a whole.
    QWidget *lytValue() const { return FlytValue; }
    QLabel *imgAlert() const { return FimgAlert; }
    bool AlertShown() const;

protected:
    void resizeEvent(QResizeEvent *Event) override;
    // Places the kind's editor in the new-value cell, left of the alert
    // mark. Made with lytValue() as its parent, the editor is styled once.
    void SetEditor(QWidget *Editor);
    // The frame a kind's editor stands in, named Name, made with lytValue()
    // as its parent; FillEditorFrame then lays the editor, made in it, out
    // alone within Margins.
    QWidget *NewEditorFrame(const QString &Name) const;
    static void FillEditorFrame(QWidget *Frame, QWidget *Editor, const QMargins &Margins = {});
    void SetAlert(bool Shown);
    QWidget *lytViewOnly() const { return FlytViewOnly; }

private slots:
    void GridLayout1Resize();

private:
    void PlaceCells();

    QWidget *FGridLayout1 = nullptr;
    QWidget *FlytKey = nullptr;
    QWidget *FfraKeyBase = nullptr;
    QLabel *FlblKey = nullptr;
    QWidget *FlytViewOnly = nullptr;
    QLineEdit *FedtReadOnly = nullptr;
    QLabel *FlblReadOnlyUnit = nullptr;
    QWidget *FlytValue = nullptr;
    QWidget *FEditor = nullptr;
    QLabel *FimgAlert = nullptr;
    bool FConfiguredVisible = true;
};
