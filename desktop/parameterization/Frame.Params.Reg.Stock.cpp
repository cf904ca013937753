#include "Frame.Params.Reg.Stock.h"

#include "Frame.Params.KeyValue.Base.h"
#include "Frame.Params.Reg.Factory.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace {

thread_local TRegRowStock *CurrentStock = nullptr;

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

void TRegRowStock::Clear()
{
    FPlanned.clear();
    for (const TMade &made : std::as_const(FMade))
        delete made.Row.data();
    FMade.clear();
}

TRegRowStock::TScope::TScope(TRegRowStock &Stock) : FPrevious(CurrentStock)
{
    CurrentStock = &Stock;
}

TRegRowStock::TScope::~TScope()
{
    CurrentStock = FPrevious;
}

TRegRowStock *TRegRowStock::Current()
{
    return CurrentStock;
}
