#include "Frame.Params.Reg.Stock.h"

#include "Frame.Params.KeyValue.Base.h"
#include "Frame.Params.Reg.Factory.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace {

// A widget made posts a request to be styled; the event loop would style
// the row where it waits, and again in its group.
void DropPolishRequests(QWidget *Row)
{
    QCoreApplication::removePostedEvents(Row, QEvent::PolishRequest);
    for (QWidget *child : Row->findChildren<QWidget *>())
        QCoreApplication::removePostedEvents(child, QEvent::PolishRequest);
}

} // namespace

TRegRowStock::~TRegRowStock()
{
    // A row taken and still waiting goes with the holder: only a frame
    // being destroyed, whose groups go too, lets a stock go without
    // PlaceAll.
    Clear();
    delete FHolder.data();
}

void TRegRowStock::Plan(const QList<TRegRowPlan> &Rows)
{
    FPlanned = Rows;
}

QWidget *TRegRowStock::Holder()
{
    if (!FHolder) {
        FHolder = new QWidget(FOwner);
        FHolder->setObjectName(QStringLiteral("RowStock"));
        FHolder->hide();
    }
    return FHolder;
}

bool TRegRowStock::MakeNext()
{
    if (FPlanned.isEmpty())
        return false;
    const TRegRowPlan plan = FPlanned.takeFirst();
    TfraKeyValueBase *row = CreateRegRow(plan.Kind, Holder(), RegRowName(plan.Parameter), plan.Label);
    if (row) {
        DropPolishRequests(row);
        FMade.append({plan, row});
    }
    return true;
}

TfraKeyValueBase *TRegRowStock::Take(TRegRowKind Kind, int Parameter, const QString &Label)
{
    for (qsizetype k = 0; k < FMade.size(); ++k) {
        const TRegRowPlan &plan = FMade.at(k).Plan;
        if (plan.Kind == Kind && plan.Parameter == Parameter && plan.Label == Label) {
            TfraKeyValueBase *row = FMade.takeAt(k).Row;
            if (row)
                return row;
            --k; // freed meanwhile with its holder: look on
        }
    }
    return nullptr;
}

void TRegRowStock::Defer(TfraKeyValueBase *Row, QWidget *Body, int Index)
{
    // The rows of the same body still waiting go in ahead of this one.
    int before = 0;
    for (const TDeferred &deferred : std::as_const(FDeferred))
        before += deferred.Body == Body ? 1 : 0;
    FDeferred.append({Row, Body, Index + before});
}

bool TRegRowStock::Place()
{
    if (FDeferred.isEmpty())
        return false;
    const TDeferred deferred = FDeferred.takeFirst();
    if (!deferred.Row || !deferred.Body)
        return true;
    if (auto *box = qobject_cast<QBoxLayout *>(deferred.Body->layout()))
        box->insertWidget(std::min(deferred.Index, int(box->count())), deferred.Row);
    else
        deferred.Row->setParent(deferred.Body);
    return true;
}

void TRegRowStock::PlaceAll()
{
    while (Place()) {
    }
}

void TRegRowStock::Clear()
{
    FPlanned.clear();
    for (const TMade &made : std::as_const(FMade))
        delete made.Row.data();
    FMade.clear();
}
