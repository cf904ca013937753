/*
 * Asks for confirmation and sends the removal request for the genset whose text identifier Init
 * stored. TryDeleteGenset converts that text, runs the request through one TBusyRequest and
 * reports the outcome through Done.
 */
#include "Calvor.Desktop.Genset.Delete.h"

#include "mtCheck.h"
#include "uBusyRequest.h"
#include "uHttpClient.h"
#include "udmRest.h"

#include <QLabel>
#include <QVBoxLayout>

// Base 10 is fixed, so "12" gives 12, while "0x12", "12a", an empty text and "2147483648" give
// nullopt.
std::optional<qint32> GensetIdOfText(const QString &Calvor_ID)
{
    bool ok = false;
    const qint32 id = Calvor_ID.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return id;
}

TFrameGensetDelete::TFrameGensetDelete(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("FrameGensetDelete");
    FDelete = new TBusyRequest(this);
    setFixedSize(DesignWidth, DesignHeight);
    FLabel1 = new QLabel(QStringLiteral("Você tem certeza que deseja remover este gerador?"), this);
    FLabel1->setObjectName("Label1");
    FLabel1->setWordWrap(true);
    FLabel1->setAlignment(Qt::AlignCenter);
    FLabel1->setStyleSheet(QStringLiteral("color: #FFFFFF; font-size: 17px; background: transparent;"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(30, 10, 30, 10);
    column->addWidget(FLabel1);
}

void TFrameGensetDelete::Init(const QString &Calvor_ID)
{
    FCalvor_ID = Calvor_ID;
}

void TFrameGensetDelete::TryDeleteGenset(TDeleteDone Done)
{
    // Comes before the IsDeleting test, so an empty identifier fails even while a request runs.
    TmtCheck::IsNotEmpty(FCalvor_ID, QString(), QString());
    if (IsDeleting())
        return;
    const std::optional<qint32> id = GensetIdOfText(FCalvor_ID);
    // On this path Done runs before TryDeleteGenset returns.
    if (!id || !dmRest) {
        if (Done)
            Done(false);
        return;
    }
    FDelete->Run(dmRest->DeleteGensetRequest(*id), [Done](const HttpReply &reply) {
        const bool removed = TdmRest::GensetDeletedOf(TdmRest::ServerAnswerOf(reply));
        if (Done)
            Done(removed);
    });
}

bool TFrameGensetDelete::IsDeleting() const
{
    return FDelete->IsRunning();
}
