// Whatever words a controller holds, nothing the user did not edit changes:
// for every model family and variant of the demo fleet (FakeFleetFamilies.h,
// with and without a version block), value lists drawn from the rows' own
// descriptions are read through the real screen from the fake vendor server,
// and
//   "Enviar parametrização" without edits PUTs exactly the list read;
//   "Salvar parâmetros" writes exactly that list after the file's header;
//   "Importar parâmetros" of that file, then "Enviar" again, PUTs it again.
// One edit of one row, of each kind, changes exactly that word.
//
// The lists come from a seeded generator (words in range and at both limits,
// every option of the list rows, words beyond a list and below its start,
// one function on two inputs and on every input, all zero, all 0xFFFF,
// random words, a mix of all of these, and the cases once reported: every
// input on function 1, a function then a word beyond the list, "Desativada"
// then a word beyond the list). A failure names the variant, the seed, the
// kind of list, the whole list and the words that changed.
//
// The suite runs seed 1 (about 0.2 s a list, 15 lists a variant). Longer
// runs, by hand, in the test's environment (QT_QPA_PLATFORM=offscreen, a
// HOME of its own, as ctest sets them):
//   CALVOR_UNEDITED_SEEDS=50 build/tests/tst_UneditedParameters    seeds 1 to 50
//   CALVOR_UNEDITED_SEED=17 build/tests/tst_UneditedParameters     seed 17 only (to replay a failure)
// Each seed after the first adds 9 lists a variant; beyond about 150 seeds
// a variant outlasts Qt Test's 300 s a test function, so raise
// QTEST_FUNCTION_TIMEOUT (in ms) as well. Add a variant's name to run only
// it: ... tst_UneditedParameters 'roundTripWithoutEdits:Nimbra Vo'

#include "Calvor.Controller.Version.h"
#include "Calvor.Desktop.Genset.Parameterization.h"
#include "Calvor.FrameStand.h"
#include "FakeFleet.h"
#include "FakeFleetFamilies.h"
#include "FakeParameterLists.h"
#include "FakeParameters.h"
#include "Frame.Params.Controller.Family.h"
#include "Frame.Params.Group.AuxiliarInput.h"
#include "Frame.Params.Group.Layouts.h"
#include "Frame.Params.Reg.Combo.h"
#include "Frame.Params.Reg.Date.h"
#include "Frame.Params.Reg.SpinBox.h"
#include "Frame.Params.Reg.Switch.h"
#include "Frame.Params.Reg.Time.h"
#include "Params.Controller.Models.h"
#include "ScreenHost.h"
#include "SignedInClient.h"
#include "Status.Panel.Gauges.h"
#include "uFMXTComboBoxNoMouseWheel.h"
#include "uMessageNotifier.h"
#include "uParamsProgramFile.h"
#include "uParamsProgramFileActions.h"
#include "uParamsTransfer.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

#include <memory>

namespace {

// ---- what the rows say about each parameter ----

enum class TRowKind { None, Number, List, Switch, Time, Date };

struct TParamFacts
{
    TRowKind Kind = TRowKind::None;
    quint16 Min = 0;
    quint16 Max = 0;
    int Options = 0;   // of a list row
    quint16 Start = 0; // the raw word of a list row's first option
};

struct TFrameFacts
{
    QVector<TParamFacts> Params; // parameter I at I-1
    QVector<int> Functions;      // the auxiliary inputs' function parameters, input 1 first
};

TRowKind KindOf(TfraKeyValueBase *Row)
{
    if (!Row)
        return TRowKind::None;
    if (qobject_cast<TfraRegSpinBox *>(Row))
        return TRowKind::Number;
    if (qobject_cast<TfraRegCombo *>(Row))
        return TRowKind::List;
    if (qobject_cast<TfraRegSwitch *>(Row))
        return TRowKind::Switch;
    if (qobject_cast<TfraRegTime *>(Row))
        return TRowKind::Time;
    if (qobject_cast<TfraRegDate *>(Row))
        return TRowKind::Date;
    return TRowKind::None;
}

template <class T> T *RowOf(QWidget *Widget)
{
    for (QWidget *w = Widget; w; w = w->parentWidget())
        if (auto *row = qobject_cast<T *>(w))
            return row;
    return nullptr;
}

int ParameterOf(const QWidget *Row)
{
    return Row->objectName().mid(3).toInt() - 300; // "Reg" + (I + 300)
}

TFrameFacts FactsOf(TfraParamsController *Frame)
{
    TFrameFacts facts;
    for (const TRegistersProperty &property : Frame->GetRegPropertyList()) {
        TParamFacts p;
        p.Kind = KindOf(Frame->Row(RegObjectName(property.ID)));
        p.Min = property.Min;
        p.Max = property.Max;
        if (p.Kind == TRowKind::List) {
            p.Options = int(property.Input_Register_List.size());
            p.Start = property.List_Index_Start;
        }
        facts.Params.append(p);
    }
    if (auto *inputs = Frame->findChild<TfraGroupAuxiliarInput *>()) {
        for (int input = 0; input < inputs->InputCount(); ++input)
            facts.Functions.append(ParameterOf(RowOf<TfraRegCombo>(inputs->FunctionList(input))));
    }
    return facts;
}

// ---- the generator ----

enum class TDraw {
    InRange,
    AtMinimum,
    AtMaximum,
    Options,
    BeyondLists,
    BelowListStarts,
    SameFunctionTwice,
    EveryInputOneFunction,
    EveryInputFunction1,
    FunctionThenBeyond,
    DisabledThenBeyond,
    AllZero,
    AllFFFF,
    Random,
    Mixed,
};

struct TDrawDef
{
    TDraw Draw;
    const char *Name;
    bool Fixed; // the same list whatever the seed: drawn for the first seed only
};

constexpr TDrawDef kDraws[] = {
    {TDraw::InRange, "words in range", false},
    {TDraw::AtMinimum, "every word at its minimum", true},
    {TDraw::AtMaximum, "every word at its maximum", true},
    {TDraw::Options, "options of the list rows", false},
    {TDraw::BeyondLists, "words beyond the lists", false},
    {TDraw::BelowListStarts, "words below the lists' starts", false},
    {TDraw::SameFunctionTwice, "one function on two inputs", false},
    {TDraw::EveryInputOneFunction, "one function on every input", false},
    {TDraw::EveryInputFunction1, "every input on function 1", true},
    {TDraw::FunctionThenBeyond, "function 2, then 99 on the next input", true},
    {TDraw::DisabledThenBeyond, "\"Desativada\", then 99 on the next input", true},
    {TDraw::AllZero, "all zero", true},
    {TDraw::AllFFFF, "all 0xFFFF", true},
    {TDraw::Random, "random words", false},
    {TDraw::Mixed, "a mix of every kind", false},
};

class TListGenerator
{
public:
    TListGenerator(const TFrameFacts &Facts, const QVector<quint16> &Own, quint32 Seed)
        : F(Facts), FOwn(Own), FRandom(quint32(Seed))
    {
    }

    QVector<quint16> Draw(TDraw Kind)
    {
        QVector<quint16> values(F.Params.size());
        for (int i = 0; i < values.size(); ++i)
            values[i] = Word(Kind, F.Params[i], i);
        Functions(Kind, values);
        // The screen takes a values list only with item 0 below 1000.
        if (!values.isEmpty())
            values[0] %= 1000;
        return values;
    }

private:
    quint16 Between(quint32 Low, quint32 High)
    {
        if (Low > High)
            std::swap(Low, High);
        return quint16(FRandom.bounded(Low, High + 1));
    }
    quint16 Any() { return quint16(FRandom.bounded(0x10000u)); }
    quint16 InRange(const TParamFacts &P) { return Between(P.Min, P.Max); }
    quint16 Option(const TParamFacts &P) { return quint16(P.Start + FRandom.bounded(quint32(std::max(1, P.Options)))); }
    quint16 Beyond(const TParamFacts &P)
    {
        const quint32 first = std::min<quint32>(P.Start + quint32(P.Options), 0xFFFF);
        return FRandom.bounded(2u) ? quint16(first) : Between(first, 0xFFFF);
    }
    quint16 Below(const TParamFacts &P) { return P.Start > 0 ? Between(0, P.Start - 1u) : Beyond(P); }

    quint16 Word(TDraw Kind, const TParamFacts &P, int Index)
    {
        const bool list = P.Kind == TRowKind::List && P.Options > 0;
        switch (Kind) {
        case TDraw::InRange:
            return InRange(P);
        case TDraw::AtMinimum:
            return P.Min;
        case TDraw::AtMaximum:
            return P.Max;
        case TDraw::Options:
        case TDraw::SameFunctionTwice:
        case TDraw::EveryInputOneFunction:
            return list ? Option(P) : InRange(P);
        case TDraw::BeyondLists:
            return list ? Beyond(P) : InRange(P);
        case TDraw::BelowListStarts:
            return list ? Below(P) : InRange(P);
        case TDraw::EveryInputFunction1:
        case TDraw::FunctionThenBeyond:
        case TDraw::DisabledThenBeyond:
            return FOwn.value(Index);
        case TDraw::AllZero:
            return 0;
        case TDraw::AllFFFF:
            return 0xFFFF;
        case TDraw::Random:
            return Any();
        case TDraw::Mixed:
            switch (FRandom.bounded(9u)) {
            case 0: return InRange(P);
            case 1: return P.Min;
            case 2: return P.Max;
            case 3: return list ? Option(P) : InRange(P);
            case 4: return list ? Beyond(P) : Any();
            case 5: return list ? Below(P) : InRange(P);
            case 6: return 0;
            case 7: return 0xFFFF;
            default: return Any();
            }
        }
        return 0;
    }

    void Functions(TDraw Kind, QVector<quint16> &Values)
    {
        const QVector<int> &inputs = F.Functions;
        if (inputs.isEmpty())
            return;
        const auto at = [&](int Input) -> quint16 & { return Values[inputs[Input] - 1]; };
        const TParamFacts &function = F.Params[inputs[0] - 1];
        switch (Kind) {
        case TDraw::SameFunctionTwice: {
            if (inputs.size() < 2 || function.Options < 2)
                return;
            const int first = int(FRandom.bounded(quint32(inputs.size())));
            int second = int(FRandom.bounded(quint32(inputs.size() - 1)));
            second += second >= first ? 1 : 0;
            at(first) = at(second) = Between(function.Start + 1u, function.Start + quint32(function.Options) - 1);
            return;
        }
        case TDraw::EveryInputOneFunction: {
            const quint16 word = Option(function);
            for (int input = 0; input < inputs.size(); ++input)
                at(input) = word;
            return;
        }
        case TDraw::EveryInputFunction1:
            for (int input = 0; input < inputs.size(); ++input)
                at(input) = 1;
            return;
        case TDraw::FunctionThenBeyond:
        case TDraw::DisabledThenBeyond:
            at(0) = Kind == TDraw::FunctionThenBeyond ? 2 : 0;
            if (inputs.size() > 1)
                at(1) = 99;
            return;
        default:
            return;
        }
    }

    const TFrameFacts &F;
    QVector<quint16> FOwn;
    QRandomGenerator FRandom;
};

QList<quint32> Seeds()
{
    bool ok = false;
    const quint32 one = qEnvironmentVariable("CALVOR_UNEDITED_SEED").toUInt(&ok);
    if (ok)
        return {one};
    const int count = qEnvironmentVariableIntValue("CALVOR_UNEDITED_SEEDS", &ok);
    QList<quint32> seeds;
    for (int seed = 1; seed <= (ok && count > 0 ? count : 1); ++seed)
        seeds << quint32(seed);
    return seeds;
}

QString Words(const QVector<quint16> &Values)
{
    QStringList words;
    for (quint16 value : Values)
        words << QString::number(value);
    return QLatin1Char('[') + words.join(QLatin1Char(',')) + QLatin1Char(']');
}

// The parameters (from 1) whose words differ: "33: 1 -> 0".
QString Changed(const QVector<quint16> &Read, const QVector<quint16> &Given)
{
    QStringList changed;
    if (Read.size() != Given.size())
        changed << QStringLiteral("%1 words for %2").arg(Given.size()).arg(Read.size());
    for (int i = 0; i < std::min(Read.size(), Given.size()); ++i)
        if (Read[i] != Given[i])
            changed << QStringLiteral("%1: %2 -> %3").arg(i + 1).arg(Read[i]).arg(Given[i]);
    return changed.join(QStringLiteral(", "));
}

QVector<quint16> PutValues(const QByteArray &Body)
{
    QVector<quint16> values;
    for (const QJsonValue &value : QJsonDocument::fromJson(Body).object().value("Values").toArray())
        values << quint16(value.toInt());
    return values;
}

} // namespace

class tst_UneditedParameters : public QObject
{
    Q_OBJECT

    SignedInClient client;
    std::shared_ptr<FakeFleet> fleet;
    std::shared_ptr<FakeParameters> params;
    TScreenHost host;
    TFrameGensetParameterization *screen = nullptr;
    QStringList shown;
    QTemporaryDir documents;
    QTemporaryDir files;
    QString savedFile; // where the last "Salvar" wrote

    TGensetInfo EntryOf(qint32 id) const { return GensetEntry(*fleet, id); }

    TfraParamsController *Frame() const { return screen->FrameController(); }
    bool Idle() { return host.Idle(); }

    bool Press(QToolButton *Button)
    {
        if (!Button || !Button->isEnabled())
            return false;
        QTest::mouseClick(Button, Qt::LeftButton);
        return Idle();
    }

    // The screen open on the family's genset, as the program makes it, with
    // the family's own lists read.
    // Count, when not 0, cuts the lists to their first Count parameters.
    bool OpenFamily(const FakeModelFamily &Family, FakeParamLists &Own, int Count = 0)
    {
        if (!fleet->genset(Family.Id))
            return false;
        if (TController_Version(fleet->versionBlock(Family.Id)).Is_Valid() != Family.VersionBlock)
            return false;
        Own = FakeControllerParameterLists(Family.Product, Family.VersionBlock);
        if (Count > 0) {
            Own.Min.resize(Count);
            Own.Max.resize(Count);
            Own.Values.resize(Count);
        }
        params->setLists(Family.Id, Own);
        screen->Init(EntryOf(Family.Id), TProduct_ID(Family.Product));
        return Idle() && Frame() && Frame()->IsBuilt() && int(Frame()->Product_ID()) == Family.FrameProduct;
    }

    // The words the last PUT carried; what it was checked against goes in
    // the failure.
    QString CheckPut(int WritesBefore, const QVector<quint16> &Expected, const char *Step)
    {
        if (!shown.isEmpty())
            return QStringLiteral("%1 showed \"%2\"").arg(QLatin1String(Step), shown.join(QStringLiteral("\", \"")));
        const QList<QByteArray> writes = params->writes();
        if (writes.size() != WritesBefore + 1)
            return QStringLiteral("%1 made %2 writes").arg(QLatin1String(Step)).arg(writes.size() - WritesBefore);
        const QVector<quint16> sent = PutValues(writes.last());
        if (sent != Expected)
            return QStringLiteral("%1 sent %2; changed: %3")
                .arg(QLatin1String(Step), Words(sent), Changed(Expected, sent));
        return {};
    }

    // Read, send, save, import and send again, without an edit.
    QString RoundTrip(const FakeModelFamily &Family, const FakeParamLists &Own, const QVector<quint16> &Values)
    {
        params->setLists(Family.Id, {Own.Min, Own.Max, Values});
        if (!Press(Frame()->btnDownloadParameterization()))
            return QStringLiteral("the read did not end");
        if (*screen->Lists().Values != Values)
            return QStringLiteral("the screen read %1").arg(Words(*screen->Lists().Values));
        int writes = int(params->writes().size());
        if (!Press(Frame()->btnUploadParameterization()))
            return QStringLiteral("\"Enviar\" did not end");
        if (const QString failed = CheckPut(writes, Values, "\"Enviar\""); !failed.isEmpty())
            return failed;

        savedFile.clear();
        if (!Press(Frame()->btnSave()) || savedFile.isEmpty())
            return QStringLiteral("\"Salvar\" asked for no file");
        QFile file(savedFile);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("\"Salvar\" wrote no file: %1").arg(shown.join(QStringLiteral(", ")));
        const QByteArray bytes = file.readAll();
        const QByteArray expectedBytes =
            EncodeProgramFile(Frame()->Product_ID(), Frame()->Version(), Frame()->Serial_Number(), Values);
        if (bytes != expectedBytes) {
            const std::optional<QVector<quint16>> saved =
                DecodeProgramFile(bytes, Frame()->Product_ID(), Frame()->Version(), int(Values.size()));
            return QStringLiteral("\"Salvar\" wrote %1; changed: %2")
                .arg(saved ? Words(*saved) : QStringLiteral("a file of another header"),
                     saved ? Changed(Values, *saved) : QString());
        }

        if (!Press(Frame()->btnLoad()))
            return QStringLiteral("\"Importar\" is not there");
        if (!shown.isEmpty())
            return QStringLiteral("\"Importar\" showed \"%1\"").arg(shown.join(QStringLiteral("\", \"")));
        writes = int(params->writes().size());
        if (!Press(Frame()->btnUploadParameterization()))
            return QStringLiteral("\"Enviar\" after \"Importar\" did not end");
        return CheckPut(writes, Values, "\"Enviar\" after \"Importar\"");
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        SetDefaultStatusPanelIntervals({.FirstMs = 20, .EthernetMs = 1000, .GprsMs = 1000});
        TFrameStand::SetAnimationDurationScale(0);
        MessageNotifier::SetHandler([this](TMessageKind, const QString &text) {
            shown << text;
            return true;
        });
        QVERIFY(documents.isValid());
        QVERIFY(files.isValid());
        SetProgramFileDocumentsFolder(documents.path());
        // "Salvar" names the file without its extension and gets it added;
        // "Importar" picks the file saved.
        SetProgramFileChooser([this](QWidget *, const TProgramFileDialog &dialog) {
            const QString path = files.filePath(QStringLiteral("programa"));
            if (!dialog.Save)
                return ProgramFilePathWithExtension(path, dialog.DefaultExtension);
            savedFile = ProgramFilePathWithExtension(path, dialog.DefaultExtension);
            return path;
        });
    }

    void init()
    {
        shown.clear();
        SignedInClientOptions options;
        options.WithFrameStands = true;
        QVERIFY(client.Start(options));
        fleet = client.vendor->install(std::make_shared<FakeFleet>(FakeFleet::Demo));
        fleet->addPanelFamilies();
        fleet->addModelFamilies();
        params = client.vendor->install(std::make_shared<FakeParameters>());
        // The program's own model frames, built and filled in slices.
        QVERIFY(host.Show([](TProduct_ID Product, QWidget *Owner, const TController_Version &Version) {
            return CreateModelFrameInSlices(Product, Owner, Version);
        }));
        screen = host.screen;
    }

    void cleanup()
    {
        host.Close(client.container.get());
        screen = nullptr;
        params.reset();
        fleet.reset();
        client.Stop();
    }

    void cleanupTestCase()
    {
        SetProgramFileChooser({});
        MessageNotifier::SetHandler({});
    }

    void roundTripWithoutEdits_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("count"); // 0: the family's own lists
        for (int family = 0; family < int(std::size(kFakeModelFamilies)); ++family) {
            const FakeModelFamily &f = kFakeModelFamilies[family];
            QTest::newRow(f.Name) << family << 0;
            // A Rae with 99 parameters has too few rows for its holidays:
            // the group goes, and its parameters keep their words.
            if (f.FrameProduct == PID_12)
                QTest::addRow("%s, 99 parameters", f.Name) << family << 99;
        }
    }
    void roundTripWithoutEdits()
    {
        QFETCH(int, family);
        QFETCH(int, count);
        const FakeModelFamily &f = kFakeModelFamilies[family];
        FakeParamLists own;
        QVERIFY(OpenFamily(f, own, count));
        if (count == 99)
            QVERIFY(!qobject_cast<TfraControllerFamily *>(Frame())->Group(TRegGroupKind::Holidays));
        const TFrameFacts facts = FactsOf(Frame());
        QCOMPARE(facts.Params.size(), own.Values.size());
        QVERIFY(!facts.Functions.isEmpty());
        const QList<quint32> seeds = Seeds();
        int lists = 0;
        for (quint32 seed : seeds) {
            TListGenerator generator(facts, own.Values, seed);
            for (const TDrawDef &draw : kDraws) {
                if (draw.Fixed && seed != seeds.first())
                    continue;
                const QVector<quint16> values = generator.Draw(draw.Draw);
                const QString failed = RoundTrip(f, own, values);
                QVERIFY2(failed.isEmpty(), qPrintable(QStringLiteral("%1, seed %2, %3: read %4; %5")
                                                          .arg(QLatin1String(f.Name)).arg(seed)
                                                          .arg(QLatin1String(draw.Name), Words(values), failed)));
                ++lists;
            }
        }
        QVERIFY(lists >= int(std::size(kDraws)));
    }

    // One edit, as the user makes it, of one row of each kind: the PUT
    // carries the read list with exactly that word changed.
    void oneEditChangesOneWord_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("function");
        const auto index = [](qint32 id) {
            for (int family = 0; family < int(std::size(kFakeModelFamilies)); ++family)
                if (kFakeModelFamilies[family].Id == id)
                    return family;
            return -1;
        };
        const int rae = index(101), lumo = index(113), nimbraVo = index(102);
        QTest::newRow("Rae, number") << rae << int(TRowKind::Number) << false;
        QTest::newRow("Rae, list") << rae << int(TRowKind::List) << false;
        QTest::newRow("Rae, switch") << rae << int(TRowKind::Switch) << false;
        QTest::newRow("Rae, time") << rae << int(TRowKind::Time) << false;
        QTest::newRow("Rae, date") << rae << int(TRowKind::Date) << false;
        QTest::newRow("Rae, input function") << rae << int(TRowKind::List) << true;
        QTest::newRow("LumoPlus, list") << lumo << int(TRowKind::List) << false;
        QTest::newRow("LumoPlus, input function") << lumo << int(TRowKind::List) << true;
        QTest::newRow("Nimbra Vo, input function") << nimbraVo << int(TRowKind::List) << true;
    }
    void oneEditChangesOneWord()
    {
        QFETCH(int, family);
        QFETCH(int, kind);
        QFETCH(bool, function);
        QVERIFY(family >= 0);
        const FakeModelFamily &f = kFakeModelFamilies[family];
        FakeParamLists own;
        QVERIFY(OpenFamily(f, own));
        const TFrameFacts facts = FactsOf(Frame());

        // The first row of the kind the user can change.
        TfraKeyValueBase *row = nullptr;
        for (int i = 0; i < facts.Params.size() && !row; ++i) {
            TfraKeyValueBase *candidate = Frame()->Row(RegObjectName(quint16(i + 1)));
            if (int(facts.Params[i].Kind) != kind || facts.Functions.contains(i + 1) != function)
                continue;
            if (!candidate->isVisibleTo(Frame()) || !candidate->isEnabled() || !candidate->lytValue()->isEnabled())
                continue;
            if (auto *list = qobject_cast<TfraRegCombo *>(candidate); list && list->cmbValue()->count() < 2)
                continue;
            row = candidate;
        }
        QVERIFY(row);
        const int parameter = ParameterOf(row);
        auto *registers = dynamic_cast<IRegisters *>(row);
        const quint16 before = registers->GetValue_New();
        QCOMPARE(before, own.Values[parameter - 1]);

        switch (TRowKind(kind)) {
        case TRowKind::Number: {
            QDoubleSpinBox *spin = qobject_cast<TfraRegSpinBox *>(row)->SpinBoxValue();
            spin->value() < spin->maximum() ? spin->stepUp() : spin->stepDown();
            break;
        }
        case TRowKind::List: {
            QComboBox *combo = qobject_cast<TfraRegCombo *>(row)->cmbValue();
            // The keys move the choice and commit it, as a pick in the list does.
            QTest::keyClick(combo, combo->currentIndex() + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Up);
            break;
        }
        case TRowKind::Switch:
            QTest::mouseClick(qobject_cast<TfraRegSwitch *>(row)->switchValue(), Qt::LeftButton);
            break;
        case TRowKind::Time: {
            QTimeEdit *edit = qobject_cast<TfraRegTime *>(row)->TimeEditValue();
            edit->setTime(edit->time().addSecs(edit->time().hour() < 23 ? 3600 : -3600));
            break;
        }
        case TRowKind::Date:
            QTest::mouseClick(qobject_cast<TfraRegDate *>(row)->DateEditValue()->CheckBox(), Qt::LeftButton);
            break;
        case TRowKind::None:
            QFAIL("no row");
        }
        const quint16 edited = registers->GetValue_New();
        QVERIFY2(edited != before, qPrintable(QStringLiteral("parameter %1 stayed %2").arg(parameter).arg(before)));
        QVERIFY(row->AlertShown());

        QVector<quint16> expected = own.Values;
        expected[parameter - 1] = edited;
        const int writes = int(params->writes().size());
        QVERIFY(Press(Frame()->btnUploadParameterization()));
        const QString failed = CheckPut(writes, expected, "\"Enviar\"");
        QVERIFY2(failed.isEmpty(), qPrintable(QStringLiteral("parameter %1 edited: %2").arg(parameter).arg(failed)));
    }
};

QTEST_MAIN(tst_UneditedParameters)
#include "tst_UneditedParameters.moc"
