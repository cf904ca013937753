#pragma once
// The parameterization screen of one genset as the main window's body holds
// it (TBodyPage), with the transfer's pauses shortened, for tests against
// the fakes of a SignedInClient:
//
//   TScreenHost host;
//   QVERIFY(host.Show(CreateModelFrame));              // in init()
//   host.screen->Init(GensetEntry(*fleet, id), product);
//   QVERIFY(host.Idle());
//   host.Close(client.container.get());                // in cleanup(), before the client stops

#include "BodyPage.h"
#include "Calvor.FrameStand.h"
#include "Calvor.Desktop.Genset.Parameterization.h"
#include "FakeFleet.h"
#include "uParamsTransfer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>

#include <memory>

// Pauses of a few milliseconds, a verification read waited for long enough
// on a busy machine, and few reads and passes before giving up.
inline TParamsTransferIntervals ShortTransferIntervals()
{
    TParamsTransferIntervals intervals;
    intervals.ValuesReadPauseMs = 2;
    intervals.SettleMs = 2;
    intervals.PassWaitMs = 5000;
    intervals.UnequalPassPauseMs = 2;
    intervals.MaxReads = 6;
    intervals.UnequalPassesPerSend = 3;
    return intervals;
}

// The genset list's entry of genset Id; an empty one when the fleet has none.
inline TGensetInfo GensetEntry(const FakeFleet &Fleet, qint32 Id)
{
    for (const QString &entry : Fleet.entries())
        if (TGensetInfo(entry).GetID() == Id)
            return TGensetInfo(entry);
    return {};
}

struct TScreenHost
{
    std::unique_ptr<TBodyPage> Page;
    TFrameGensetParameterization *screen = nullptr;

    // The screen made with Factory's model frames, shown 1288 x 820.
    bool Show(TModelFrameFactory Factory)
    {
        Page = std::make_unique<TBodyPage>(Qt::Alignment());
        screen = new TFrameGensetParameterization(Page->get());
        screen->setModelFrameFactory(std::move(Factory));
        screen->setIntervals(ShortTransferIntervals());
        Page->Show(screen, 1288, 820);
        return QTest::qWaitForWindowExposed(Page->get());
    }
    QWidget *window() const { return Page ? Page->get() : nullptr; }
    // Waits until the screen has done its reads or writes.
    bool Idle() const { return QTest::qWaitFor([this] { return !screen->IsBusy(); }, 20000); }
    // Frees the screen and, with Container, closes the boxes it opened
    // there, so nothing of this test is left for the next one.
    void Close(TFrameStandContainer *Container = nullptr)
    {
        Page.reset();
        screen = nullptr;
        if (Container)
            Container->FrameStandDialogs()->CloseAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};
