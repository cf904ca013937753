// The boundary of slots and handlers: what a handler throws stops there,
// shown for user actions and logged for everything that runs by itself.

#include "uExceptions.h"
#include "uGuardedCall.h"
#include "uMessageNotifier.h"

#include <QtTest>

#include <functional>
#include <stdexcept>

using Thrower = std::function<void()>;
// Lets QVariant carry a Thrower, which addColumn() and QFETCH need to pass handlers from the data
// rows to errors().
Q_DECLARE_METATYPE(Thrower)

class tst_GuardedCall : public QObject
{
    Q_OBJECT

    QStringList FShown;

private slots:
    void init()
    {
        FShown.clear();
        // The kind goes into the stored text as a prefix, so one comparison checks both the kind
        // and the message.
        MessageNotifier::SetHandler([this](TMessageKind kind, const QString &text) {
            FShown << (kind == TMessageKind::Error ? QStringLiteral("error: ") : QStringLiteral("other: ")) + text;
            return true;
        });
    }

    // Takes out the lambda that captured this object.
    void cleanup() { MessageNotifier::SetHandler({}); }

    void errors_data()
    {
        QTest::addColumn<Thrower>("handler");
        QTest::addColumn<QString>("text");
        QTest::newRow("standard exception") << Thrower([] { throw std::runtime_error("falhou"); }) << "falhou";
        QTest::newRow("named exception") << Thrower([] { throw EConvertError("'x' não é número"); })
                                         << QStringLiteral("'x' não é número");
        // An int is no std::exception and carries no text, so the fixed message is expected.
        QTest::newRow("anything else") << Thrower([] { throw 42; }) << QStringLiteral("Erro inesperado.");
    }

    void errors()
    {
        QFETCH(Thrower, handler);
        QFETCH(QString, text);

        Guarded::Show(handler);
        QCOMPARE(FShown, QStringList{QStringLiteral("error: ") + text});

        FShown.clear();
        // Must be set before the call: it swallows the expected warning, and the test fails if
        // that exact text was not logged.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("TFoo::tmrPoll failed: ") + text));
        Guarded::Log("TFoo::tmrPoll", handler);
        QVERIFY(FShown.isEmpty());

        QString given;
        Guarded::Run(handler, [&](const QString &message) { given = message; });
        QCOMPARE(given, text);
    }

    void handlerThatSucceedsOrIsEmpty()
    {
        int runs = 0;
        Guarded::Show([&] { ++runs; });
        Guarded::Log("TFoo::tmrPoll", [&] { ++runs; });
        QCOMPARE(runs, 2);
        // Calling an empty std::function throws std::bad_function_call, so an empty FShown below
        // means that Show() skipped it.
        Guarded::Show(std::function<void()>());
        Guarded::Log("TFoo::tmrPoll", std::function<void()>());
        QVERIFY(FShown.isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_GuardedCall)
#include "tst_GuardedCall.moc"
