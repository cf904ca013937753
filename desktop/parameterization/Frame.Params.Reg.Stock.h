#pragma once
// Editor rows made ahead of the group that will hold them, one at a time,
// for a model frame built in slices. A group's constructor makes its rows
// and works with them at once, so without a stock every row of a large
// group would be made in one slice.
//
// The frame plans the rows of the group its next step makes, makes them
// one per MakeNext (the event loop runs in between), then creates the group
// with the stock (CreateRegGroup's Rows): TfraGroupBase::AddRegRow takes
// each row from it instead of making it, when a row made ahead has the same
// kind, parameter and label. Anything else is made as usual and logged as a
// warning, as is a row made ahead that no group took: a plan that differs
// from what the group makes is a fault the tests catch, though to the user
// it changes only how long the group takes to make.
//
//   stock.Plan(rows);
//   while (stock.MakeNext()) { ... return to the event loop ... }
//   CreateRegGroup(kind, owner, product, versionValid, &stock);
//   stock.Clear();                       // what no group took
//   while (stock.Place()) { ... return to the event loop ... }
//
// Rows wait in a hidden holder of the owner's, freed with it, and are not
// styled there: a widget styled in one place and moved into another is
// styled twice. Their group styles them (see the frame's FinishWidget).

#include "Params.Registers.Interf.h"

#include <QList>
#include <QPointer>
#include <QString>

class QWidget;
class TfraKeyValueBase;

// One row a group will make: what AddRegRow is called with.
struct TRegRowPlan
{
    TRegRowKind Kind = TRegRowKind::SpinBox;
    int Parameter = 0;
    QString Label;
};

class TRegRowStock
{
public:
    explicit TRegRowStock(QWidget *Owner) : FOwner(Owner) {}
    ~TRegRowStock();
    TRegRowStock(const TRegRowStock &) = delete;
    TRegRowStock &operator=(const TRegRowStock &) = delete;

    // The rows to make next, in order; the rows made before stay.
    void Plan(const QList<TRegRowPlan> &Rows);
    // Makes the next planned row; false when every planned row is made.
    bool MakeNext();
    // A row made ahead with this kind, parameter and label, now the
    // caller's to place; null when there is none.
    TfraKeyValueBase *Take(TRegRowKind Kind, int Parameter, const QString &Label);
    // Frees every row made and not taken, and forgets the plan.
    void Clear();
    int Waiting() const { return int(FMade.size()); }

    // A row taken stays where it waits until Place moves it into Body at
    // Index of Body's box layout (counted without the rows still to move
    // there): moving a row restyles it, a millisecond for some, too much
    // for a large group made in one go. Rows go in the order they were
    // taken, one a call; false when none waits. PlaceAll moves the rest;
    // a row still waiting when the stock goes is freed with it.
    void Defer(TfraKeyValueBase *Row, QWidget *Body, int Index);
    bool Place();
    void PlaceAll();
    bool Deferring() const { return !FDeferred.isEmpty(); }

private:
    struct TMade
    {
        TRegRowPlan Plan;
        QPointer<TfraKeyValueBase> Row;
    };

    QWidget *Holder();

    QWidget *FOwner;
    QPointer<QWidget> FHolder;
    QList<TRegRowPlan> FPlanned;
    QList<TMade> FMade;
    struct TDeferred
    {
        QPointer<TfraKeyValueBase> Row;
        QPointer<QWidget> Body;
        int Index = 0;
    };
    QList<TDeferred> FDeferred;
};
