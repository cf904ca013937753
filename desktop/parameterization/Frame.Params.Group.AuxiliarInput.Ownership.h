#pragma once
// Which auxiliary input holds which function. A function can be given to one
// input only, so an input's list offers only the functions no other input
// holds; "Desativada" is never held and so always offered.
//
// The class keeps the ownership; the function lists themselves are handed in
// and out as TAuxInputList values (input 0 first), so the group frame copies
// them from its list boxes, calls one step and puts back what changed. Every
// walk goes in input order and in the order of the option list, so the same
// lists always give the same result.
//
// Rebuild is the one way to set the ownership from the lists' selections:
// after every load of values and after every bulk set of new values, before
// any close-popup step, so that no input loses its function to an ownership
// left from the values before.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

// One input's function list as its list box shows it.
struct TAuxInputList
{
    QStringList Items;  // the options offered, in option order
    QString Selected;   // the text of the selected option; empty: no selection
    friend bool operator==(const TAuxInputList &, const TAuxInputList &) = default;
};

class TAuxiliarInputOwnership
{
public:
    // The function nobody holds: any number of inputs may have it.
    static QString Disabled();

    // Every function of the full option list, held by no input.
    void Fill(const QStringList &Names);
    // Fill, then let each input in turn claim its selected function: an
    // input whose function an earlier input already claimed loses its
    // selection and claims nothing.
    void Rebuild(const QStringList &Names, QVector<TAuxInputList> &Lists);
    // Input Sender's list was closed with its selection committed: it
    // gives up what it held, claims its selection, and the other inputs'
    // lists are rebuilt to offer what no one else holds. Nothing happens
    // without a selection or before Fill. Returns the inputs whose list was
    // rebuilt, in input order.
    QVector<int> ClosePopup(int Sender, QVector<TAuxInputList> &Lists);
    // ClosePopup for every input in input order.
    void UpdateInputs(QVector<TAuxInputList> &Lists);

    // The input holding Name; -1 when none does.
    int Holder(const QString &Name) const;
    // The function input Input holds; empty when none.
    QString HeldBy(int Input) const;
    bool IsEmpty() const { return FNames.isEmpty(); }

private:
    QStringList FNames;          // the full option list, in order
    QHash<QString, int> FHolder; // function -> input; -1: nobody
};
