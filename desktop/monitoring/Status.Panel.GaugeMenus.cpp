/*
 * Decides what the square and round gauges show, without touching a widget. A product's model
 * entry names a menu table; the chosen entry's tag is a register number, which gives a square
 * gauge its scale and its value. Choices are kept per menu in the INI file: SaveGaugeChoiceLater()
 * queues them under one mutex, a single pool worker passes them to SaveGaugeChoice(), and
 * LoadGaugeChoice() looks at the queued ones before the file's keys. A scale's maximum starts from
 * a limit rounded up in steps of 50 and ends as a figure that suits the dial's ticks.
 */
#include "Status.Panel.GaugeMenus.h"

#include "Calvor.Controller.Models.h"
#include "uConfigIni.h"
#include "uIniValues.h"

#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>

namespace {

constexpr qint8 kFirst = -3;
constexpr qint8 kSecondMains = -2;
constexpr qint8 kSecondGenset = -1;

// Entries "M_..." and "G_..." keep equal names of the two sides apart.
const QVector<TMenuItemTag> kTableM = {
    {"Rede", kFirst},    {"M_Tensão de linha", kSecondMains}, {"Rede R-S", 2},
    {"Gerador", kFirst}, {"G_Tensão de linha", kSecondGenset}, {"GMG U-V", 5},
    {"Carga", kFirst},   {"Corrente", kSecondGenset},          {"Carga L1", 8},
};

const QVector<TMenuItemTag> kTableC = {
    {"Rede", kFirst},    {"M_Tensão de linha", kSecondMains}, {"Rede R-S", 2}, {"Rede S-T", 3}, {"Rede T-R", 4},
    {"Gerador", kFirst}, {"G_Tensão de linha", kSecondGenset}, {"GMG U-V", 5},
    {"Carga", kFirst},   {"Corrente", kSecondGenset},          {"Carga L1", 8},
};

// Table A up to "Carga" / "Corrente" is the start of table B too.
QVector<TMenuItemTag> TableAStart()
{
    return {
        {"Rede", kFirst},
        {"M_Tensão de linha", kSecondMains}, {"Rede R-S", 2}, {"Rede S-T", 3}, {"Rede T-R", 4},
        {"M_Tensão de fase", kSecondMains},  {"Rede R-N", 44}, {"Rede S-N", 45}, {"Rede T-N", 46},
        {"Gerador", kFirst},
        {"G_Tensão de linha", kSecondGenset}, {"GMG U-V", 5}, {"GMG V-W", 6}, {"GMG W-U", 7},
        {"G_Tensão de fase", kSecondGenset},  {"GMG U-N", 47}, {"GMG V-N", 48}, {"GMG W-N", 49},
        {"Carga", kFirst},
        {"Corrente", kSecondGenset}, {"Carga L1", 8}, {"Carga L2", 9}, {"Carga L3", 10},
    };
}

const QVector<TMenuItemTag> kTableA = TableAStart() + QVector<TMenuItemTag> {
    {"Potência aparente", kSecondGenset}, {"S-Total", 58},
};

const QVector<TMenuItemTag> kTableB = TableAStart() + QVector<TMenuItemTag> {
    {"Potência ativa", kSecondGenset},    {"P-L1", 32}, {"P-L2", 33}, {"P-L3", 34}, {"P-Total", 30},
    {"Potência reativa", kSecondGenset},  {"Q-L1", 36}, {"Q-L2", 37}, {"Q-L3", 38}, {"Q-Total", 56},
    {"Potência aparente", kSecondGenset}, {"S-L1", 100}, {"S-L2", 101}, {"S-L3", 102}, {"S-Total", 58},
};

const QVector<TMenuItemTag> kTableD = {
    {"Rede", kFirst},
    {"M_Tensão de linha", kSecondMains}, {"Rede R-S", 2}, {"Rede S-T", 3}, {"Rede T-R", 4},
    {"M_Tensão de fase", kSecondMains},  {"Rede R-N", 44}, {"Rede S-N", 45}, {"Rede T-N", 46},
    {"M_Corrente", kSecondMains},        {"Rede L1", 59},
    {"M_Potência ativa", kSecondMains},  {"P-R", 35},
    {"M_Potência reativa", kSecondMains}, {"Q-R", 39},
    {"M_Potência aparente", kSecondMains}, {"S-R", 103},
    {"Gerador", kFirst},
    {"G_Tensão de linha", kSecondGenset}, {"GMG U-V", 5}, {"GMG V-W", 6}, {"GMG W-U", 7},
    {"G_Tensão de fase", kSecondGenset},  {"GMG U-N", 47}, {"GMG V-N", 48}, {"GMG W-N", 49},
    {"G_Corrente", kSecondGenset},        {"GMG L1", 8}, {"GMG L2", 9}, {"GMG L3", 10},
    {"G_Potência ativa", kSecondGenset},  {"P-U", 32}, {"P-V", 33}, {"P-W", 34}, {"P-Total", 30},
    {"G_Potência reativa", kSecondGenset}, {"Q-U", 36}, {"Q-V", 37}, {"Q-W", 38}, {"Q-Total", 56},
    {"G_Potência aparente", kSecondGenset}, {"S-U", 100}, {"S-V", 101}, {"S-W", 102}, {"S-Total", 58},
};

// The model table names each product's menus; these are their entries.
const QVector<TMenuItemTag> *TableNamed(const QString &Name)
{
    static const QHash<QString, const QVector<TMenuItemTag> *> tables = {
        {"LumoRa", &kTableA},         {"LumoRa_Mono", &kTableM},
        {"LumoRae", &kTableB},        {"LumoRae_Mono", &kTableM},
        {"LumoSen300Plus", &kTableC}, {"LumoSen300Plus_Mono", &kTableM},
        {"LumoVo", &kTableD},
    };
    // An unlisted name gives null, which GaugeMenuTableOf() turns into an empty table.
    return tables.value(Name, nullptr);
}

bool InRange(int Tag, int First, int Last)
{
    return Tag >= First && Tag <= Last;
}

// The model frame's figures are 16-bit words.
float Word(qint64 Value)
{
    // Figures out of range stop at the ends instead of wrapping: 70000 counts as 65535 and -1 as
    // 0.
    return float(std::clamp<qint64>(Value, 0, 65535));
}

// nearbyint() follows the current rounding mode, by default to even, so 2.5 gives 2. Negative
// results become 0 before the unsigned cast, which could not hold them.
quint32 RoundHalfEven(float Value)
{
    return quint32(std::max(0.0f, std::nearbyint(Value)));
}

// Rounds a limit up to a multiple of 50: 380 becomes 3.8, then 4.0, then 400, while 400 stays 400.
quint32 StepScale(float Limit)
{
    return RoundHalfEven(RoundUpToStep(0.5f, Limit / 100.0f) * 100.0f);
}

// Q counts whole blocks of 25 or 30: 2 passes, otherwise only multiples of 5 below 10 and
// multiples of 10 from there on. 0 passes too, so a scale of 0 stays 0.
bool NiceQuotient(quint64 Q)
{
    const quint64 d = Q >= 10 ? 10 : 5;
    return Q == 2 || Q % d == 0;
}

} // namespace

TGaugeMenuTable GaugeMenuTableOf(quint16 Product, bool ThreePhase)
{
    const TGaugeMenu &menu = LiveProductModel(Product).GaugeMenu(ThreePhase);
    const QVector<TMenuItemTag> *items = TableNamed(menu.Name);
    return items ? TGaugeMenuTable {menu.Name, items} : TGaugeMenuTable {};
}

QString GaugeMenuCaption(const QString &Name)
{
    QString caption = Name;
    return caption.remove(QStringLiteral("M_")).remove(QStringLiteral("G_"));
}

// "M_Tensão de linha" becomes "mnuM_Tensao_de_linha": the side prefix stays, so equal captions of
// the two sides keep different object names.
QString GaugeMenuObjectName(const QString &Name)
{
    QString name = Name;
    name.replace(QLatin1Char(' '), QLatin1Char('_'))
        .replace(QLatin1Char('-'), QLatin1Char('_'))
        .replace(QChar(0x00E3), QLatin1Char('a'))
        .replace(QChar(0x00EA), QLatin1Char('e'));
    return QStringLiteral("mnu") + name;
}

QString GaugeIniSection(const QString &MenuName)
{
    return QStringLiteral("Gauges_") + MenuName;
}

QString GaugeIniKey(int Gauge)
{
    return QStringLiteral("Gauge%1").arg(Gauge + 1);
}

namespace {

// The gauge choices live in the program's INI file only once something else
// made it: opening it here must not bring an empty one into being.
std::optional<TConfigIni> OpenExistingConfigIni()
{
    const QString folder = QString::fromLatin1(CompanyFolderName);
    if (!QFileInfo(ConfigIniPath(folder)).isFile())
        return std::nullopt;
    return OpenConfigIni(folder);
}

} // namespace

namespace {

// The choices handed to SaveGaugeChoiceLater: those still to be written, and
// every one not yet known to be in the file (the one being written too).
struct TGaugeChoiceWriter
{
    // Guards both maps and Running; it is not held while a choice is being written to disk.
    std::mutex Mutex;
    std::condition_variable Idle;
    QMap<QString, std::array<int, 3>> Waiting;
    QMap<QString, std::array<int, 3>> Unwritten;
    // True from the moment a worker is queued until it finds Waiting empty, so two workers never
    // write at once.
    bool Running = false;
};

TGaugeChoiceWriter &ChoiceWriter()
{
    static TGaugeChoiceWriter writer;
    return writer;
}

void WriteWaitingChoices()
{
    TGaugeChoiceWriter &writer = ChoiceWriter();
    std::unique_lock lock(writer.Mutex);
    while (!writer.Waiting.isEmpty()) {
        const QString name = writer.Waiting.firstKey();
        const std::array<int, 3> tags = writer.Waiting.take(name);
        // The lock is dropped for the slow write, so callers that queue or load a choice need not
        // wait for the disk.
        lock.unlock();
        SaveGaugeChoice(name, tags);
        lock.lock();
        // A newer choice may have arrived during the write: if {3, 5, 8} has replaced {2, 5, 8},
        // the entry differs and stays until its own turn.
        if (writer.Unwritten.value(name) == tags)
            writer.Unwritten.remove(name);
    }
    // Cleared under the same lock that saw Waiting empty, so a choice queued afterwards starts a
    // new worker and none is left behind.
    writer.Running = false;
    writer.Idle.notify_all();
}

} // namespace

std::optional<std::array<int, 3>> LoadGaugeChoice(const QString &MenuName)
{
    std::optional<TConfigIni> config = OpenExistingConfigIni();
    if (!config)
        return std::nullopt;
    {
        TGaugeChoiceWriter &writer = ChoiceWriter();
        std::lock_guard lock(writer.Mutex);
        // The file may still hold the older choice, so one on its way wins over it.
        if (writer.Unwritten.contains(MenuName))
            return writer.Unwritten.value(MenuName);
    }
    std::array<int, 3> tags {};
    config->Ini->beginGroup(GaugeIniSection(MenuName));
    for (int i = 0; i < 3; ++i)
        tags[i] = int(IniValues::ReadInteger(*config->Ini, GaugeIniKey(i), kDefaultGaugeTags[i]));
    config->Ini->endGroup();
    return tags;
}

bool SaveGaugeChoice(const QString &MenuName, const std::array<int, 3> &Tags)
{
    std::optional<TConfigIni> config = OpenExistingConfigIni();
    if (!config)
        return false;
    config->Ini->beginGroup(GaugeIniSection(MenuName));
    // Every genset's first block saves the choice it has just read: a
    // section that already holds it is not written again, since a write
    // replaces the whole file and waits for the disk.
    bool held = true;
    // Compares as text and stops reading at the first key that differs; a single difference
    // rewrites all three keys.
    for (int i = 0; i < 3; ++i)
        held = held && IniValues::ReadString(*config->Ini, GaugeIniKey(i)) == QString::number(Tags[i]);
    if (!held)
        for (int i = 0; i < 3; ++i)
            IniValues::WriteInteger(*config->Ini, GaugeIniKey(i), Tags[i]);
    config->Ini->endGroup();
    if (held)
        return true;
    // QSettings delays its writes; sync() forces this one out now, so that status() can report on
    // it.
    config->Ini->sync();
    return config->Ini->status() == QSettings::NoError;
}

void SaveGaugeChoiceLater(const QString &MenuName, const std::array<int, 3> &Tags)
{
    TGaugeChoiceWriter &writer = ChoiceWriter();
    std::lock_guard lock(writer.Mutex);
    // insert() replaces an entry of the same menu, so a quick run of changes can end in one write
    // of the last.
    writer.Waiting.insert(MenuName, Tags);
    writer.Unwritten.insert(MenuName, Tags);
    if (writer.Running)
        return;
    writer.Running = true;
    // The global pool: the application waits for it before it ends.
    QThreadPool::globalInstance()->start(&WriteWaitingChoices);
}

void FlushGaugeChoices()
{
    TGaugeChoiceWriter &writer = ChoiceWriter();
    std::unique_lock lock(writer.Mutex);
    // Blocks the calling thread while a worker is queued or writing, and returns at once
    // otherwise; the predicate also absorbs spurious wake-ups.
    writer.Idle.wait(lock, [&] { return !writer.Running; });
}

float RoundUpToStep(float Step, float X)
{
    if (Step == 0.0f)
        return X;
    return Step * std::ceil(X / Step);
}

// 100 gives 125: up to 124 the quotients by 25 and 30 are 3 or 4 and fail, then 125 / 25 = 5
// passes. 300 passes at once, as 300 / 30 = 10. The 64-bit counter can run past the 32-bit range
// without wrapping, and the result is capped to fit.
quint32 NiceGaugeMax(quint32 N)
{
    // A scale of 2, 5×, 10× steps of 25 (five intervals) or of 30 (six).
    for (quint64 k = N;; ++k) {
        if ((k % 5 == 0 && NiceQuotient(k / 25)) || (k % 6 == 0 && NiceQuotient(k / 30)))
            return quint32(std::min<quint64>(k, 0xFFFFFFFFu));
    }
}

// The unit follows from the tag alone, so it is set even when Values is null; maximum and ticks
// then stay unset.
TGaugeScale SquareGaugeScaleOf(int Tag, const IParamsDerivedValues *Values)
{
    TGaugeScale scale;
    quint32 raw = 0;
    if (InRange(Tag, 2, 7) || InRange(Tag, 44, 49)) {
        scale.Unit = QStringLiteral("V");
        if (Values) {
            const qint64 limit = InRange(Tag, 2, 7) ? Values->Mains_Voltage_Max() : Values->Genset_Voltage_Max();
            // A limit up to 250 gives 300 and a higher one 600, since StepScale() already lifts
            // 251 to 300.
            raw = StepScale(Word(limit)) >= 300 ? 600 : 300;
        }
    } else if (InRange(Tag, 8, 10) || Tag == 59) {
        scale.Unit = QStringLiteral("A");
        if (Values)
            raw = StepScale(Word(Values->Genset_TC_Ratio()));
    } else if (Tag == 30 || InRange(Tag, 32, 35) || InRange(Tag, 36, 39) || Tag == 56 || Tag == 58 ||
               InRange(Tag, 100, 103)) {
        scale.Unit = Tag == 30 || InRange(Tag, 32, 35)   ? QStringLiteral("kW")
                     : InRange(Tag, 36, 39) || Tag == 56 ? QStringLiteral("kVAr")
                                                          : QStringLiteral("kVA");
        if (Values) {
            // As the controller's figures give it: nominal power per phase
            // times the current limit (see the closing notes of the panel).
            const double power = double(Word(Values->Nominal_Power())) / std::sqrt(3.0) *
                                 double(Word(Values->Genset_Current_Max())) * 3.0 / 1000.0;
            // Figures of 380 and 100 give 65.8, cut to 65, stepped up to 100 and raised to a
            // maximum of 125.
            quint64 p = quint64(std::max(0.0, std::trunc(power)));
            // A power of 0 counts as 1, so the dial still gets a scale of 50 rather than 0.
            if (p == 0)
                p = 1;
            raw = StepScale(float(p));
        }
    }
    if (Values) {
        scale.ValueMax = NiceGaugeMax(raw);
        // Six intervals need seven ticks and five need six: 600 is a multiple of 6 and gets seven,
        // 125 gets six.
        scale.Ticks = *scale.ValueMax % 6 == 0 ? tkSeven : tkSix;
    }
    return scale;
}

std::optional<float> SquareGaugeValueOf(int Tag, const TControllerRegisters &Registers)
{
    if (InRange(Tag, 2, 10) || InRange(Tag, 44, 49) || Tag == 59)
        return Registers.GetRegisterValueByIndex(Tag);
    // Power registers count in tenths: 1234 is shown as 123.4.
    if (Tag == 30 || InRange(Tag, 32, 39) || Tag == 56 || Tag == 58 || InRange(Tag, 100, 103))
        return Registers.GetRegisterValueByIndex(Tag) / 10.0f;
    return std::nullopt;
}

TRoundGauges RoundGaugesOf(const TControllerRegisters &Registers)
{
    TRoundGauges gauges;
    gauges.Pressure = Registers.GetRegisterValueByIndex(14);
    // The reading is filled in either way; the gauge shows only with its configuration flag set
    // and no problem reported.
    gauges.PressureVisible = Registers.GetConfigFlag(1) && !Registers.GetHasPressureProblem();
    gauges.Speed = Registers.GetRegisterValueByIndex(15);
    gauges.Temperature = Registers.GetRegisterValueByIndex(13);
    gauges.TemperatureVisible = Registers.GetConfigFlag(2) && !Registers.GetHasTemperatureProblem();
    // Register 22 is the high word of a count of seconds and 23 the low one. With 1 and 34464 that
    // is 100000 seconds, or 277 whole tenths of an hour at 360 seconds each, shown as 27 hours and
    // 7 tenths.
    const quint64 seconds = quint64(std::nearbyint(Registers.GetRegisterValueByIndex(22))) * 65536 +
                            quint64(std::nearbyint(Registers.GetRegisterValueByIndex(23)));
    const quint32 tenths = quint32(seconds / 360);
    gauges.Hours = tenths / 10;
    gauges.Tenths = tenths % 10;
    return gauges;
}

QSize PanelDesignSize(const QSize &FrameSize)
{
    // Each axis is raised on its own: a 1000 by 700 frame gives 1288 by 700.
    return QSize(std::max(FrameSize.width(), kPanelDesignSize.width()),
                 std::max(FrameSize.height(), kPanelDesignSize.height()));
}
