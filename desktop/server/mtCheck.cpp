/*
 * Checks arguments and throws EmtCheckFailed with a composed message when a rule is broken; a
 * check that passes has no effect. Each public check works out its failing condition and hands it,
 * directly or through CheckOne, CheckTwo or CheckRange, to Fail, which builds the text. Numeric
 * messages show the values involved, with doubles formatted by mtCheckFloatText. The checks keep
 * no state between calls.
 */
#include "mtCheck.h"

#include <QFileInfo>
#include <QLocale>
#include <QMetaObject>
#include <QObject>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Significant digits shown for a double, and also the exponent from which scientific notation is
// used.
constexpr int GeneralPrecision = 15;

// The one routine that composes every text.
[[noreturn]] void Fail(const QString &ValueDescription, const QString &RuleText, const QString &MethodName)
{
    // Example: method "TPump.Start", value "Count (0)" and rule "Must be positive" give
    // "TPump.Start : Count (0) failed test : Must be positive". With no method name the text
    // starts at the value.
    QString text;
    if (!MethodName.isEmpty())
        text = MethodName + QStringLiteral(" : ");
    text += ValueDescription.isEmpty() ? QStringLiteral("Unnamed Value") : ValueDescription;
    text += QStringLiteral(" failed test : ") + RuleText;
    throw EmtCheckFailed(text);
}

QString NumericPart(const QString &Descr, qint32 Value)
{
    return Descr + QStringLiteral(" (") + QString::number(Value) + QStringLiteral(")");
}

QString NumericPart(const QString &Descr, double Value)
{
    return Descr + QStringLiteral(" (") + mtCheckFloatText(Value) + QStringLiteral(")");
}

QString ClassNameOf(const QObject *Value)
{
    // metaObject() is virtual, so this names the runtime class and not the pointer's static type.
    // Null is tested first because it has no meta-object to ask.
    return Value ? QString::fromLatin1(Value->metaObject()->className()) : QStringLiteral("nil");
}

QString ClassPart(const QString &ValueDescr, const QObject *Value)
{
    return ValueDescr + QStringLiteral(" (") + ClassNameOf(Value) + QStringLiteral(")");
}

bool IsDescendant(const QObject *Value, const QMetaObject &Class)
{
    // inherits() is also true for the class itself. Null is a descendant of nothing, so it fails
    // IsDescendantOf and passes IsNotDescendantOf.
    return Value && Value->metaObject()->inherits(&Class);
}

bool IsExactly(const QObject *Value, const QMetaObject &Class)
{
    // Compares meta-object addresses. A subclass declared without Q_OBJECT has no meta-object of
    // its own and therefore counts as its nearest base that has one.
    return Value && Value->metaObject() == &Class;
}

// The checks below are written as "fail when the opposite comparison holds",
// so that a NaN, for which every ordered comparison is false, passes them.
template <typename T>
void CheckTwo(bool Failed, T Value, T ComparisonValue, const QString &ValueDescr, const QString &ComparisonValueDescr,
              const QString &MethodName, const QString &Rule)
{
    // The caller has already made the comparison. The texts are joined only on failure, so a
    // passing check does no number formatting.
    if (Failed)
        Fail(NumericPart(ValueDescr, Value), Rule + NumericPart(ComparisonValueDescr, ComparisonValue), MethodName);
}

template <typename T>
void CheckRange(bool Failed, T Value, T Low, T High, const QString &ValueDescr, const QString &LowDescr,
                const QString &HighDescr, const QString &MethodName, const QString &Rule)
{
    // Produces, for example, "Count (9) failed test : Must be between Low (1) and High (5)".
    if (Failed)
        Fail(NumericPart(ValueDescr, Value),
             Rule + NumericPart(LowDescr, Low) + QStringLiteral(" and ") + NumericPart(HighDescr, High), MethodName);
}

template <typename T>
void CheckOne(bool Failed, T Value, const QString &ValueDescr, const QString &MethodName, const QString &Rule)
{
    if (Failed)
        Fail(NumericPart(ValueDescr, Value), Rule, MethodName);
}

// Rules that are followed by an operand end in a space, because the description is appended
// directly. The last four stand alone and have none.
const QString RuleEqual = QStringLiteral("Must be equal to ");
const QString RuleNotEqual = QStringLiteral("Must not be equal to ");
const QString RuleLess = QStringLiteral("Must be less than ");
const QString RuleLessOrEqual = QStringLiteral("Must be less than or equal to ");
const QString RuleGreater = QStringLiteral("Must be greater than ");
const QString RuleGreaterOrEqual = QStringLiteral("Must be greater than or equal to ");
const QString RuleBetween = QStringLiteral("Must be between ");
const QString RuleBetweenOrEqual = QStringLiteral("Must be between or equal to ");
const QString RulePositive = QStringLiteral("Must be positive");
const QString RuleNegative = QStringLiteral("Must be negative");
const QString RuleZero = QStringLiteral("Must be equal to zero");
const QString RuleNotZero = QStringLiteral("Must not be equal to zero");

} // namespace

QString mtCheckFloatText(double Value)
{
    // Special values are handled first, since the digit handling below expects a mantissa and an
    // exponent.
    if (std::isnan(Value))
        return QStringLiteral("NAN");
    if (std::isinf(Value))
        return Value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // Also catches negative zero, which compares equal to 0 and so prints without a sign. From
    // here on the first digit is not zero.
    if (Value == 0)
        return QStringLiteral("0");

    // The value rounded to 15 significant digits: "d.dddddddddddddde[+-]x".
    char buffer[40];
    // One digit stands before the point, hence precision 14 for 15 digits. The longest result,
    // such as "-1.79769313486232e+308", has 22 characters and fits the buffer.
    std::snprintf(buffer, sizeof buffer, "%.*e", GeneralPrecision - 1, Value);
    QString mantissa = QString::fromLatin1(buffer);
    const int ePos = mantissa.indexOf(QLatin1Char('e'));
    // Read from buffer, which is still whole; ePos is valid there because Latin-1 maps each byte
    // to one character. atoi accepts the sign and leading zeros, so "+03" gives 3. Rounding has
    // already happened: 999999999999999.9 arrives as 1.00000000000000 with exponent 15.
    const int exponent = std::atoi(buffer + ePos + 1);
    mantissa.truncate(ePos);
    const bool negative = mantissa.startsWith(QLatin1Char('-'));
    QString digits = mantissa;
    digits.remove(QLatin1Char('-')).remove(QLatin1Char('.'));
    // Drops the padding zeros but keeps at least one digit: 1500 leaves "15", and the exponent 3
    // remembers its size.
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);

    // Taken from the default locale, so the same value may read "0.5" or "0,5" depending on the
    // user's settings.
    const QString point = QLocale().decimalPoint();
    QString text;
    // Scientific form for very large or very small values: 1e15 gives "1E15" and 0.000001 gives
    // "1E-6", while 1e14 and 0.00001 are still written out in full.
    if (exponent >= GeneralPrecision || exponent < -5) {
        text = digits.left(1);
        // The point appears only when digits follow it: "25" with exponent 20 gives "2.5E20".
        if (digits.size() > 1)
            text += point + digits.mid(1);
        text += QStringLiteral("E") + QString::number(exponent);
    } else if (exponent < 0) {
        // Puts back the zeros after the point: 0.00001 has exponent -5, so four zeros precede the
        // digit 1.
        text = QStringLiteral("0") + point + QString(-exponent - 1, QLatin1Char('0')) + digits;
    } else {
        const int integerDigits = exponent + 1;
        if (digits.size() <= integerDigits) {
            // Puts back the zeros dropped above: "15" with exponent 3 needs four integer digits
            // and becomes "1500".
            text = digits + QString(integerDigits - digits.size(), QLatin1Char('0'));
        } else {
            // 1234.5 has digits "12345" and exponent 3, so the point goes after the fourth digit.
            text = digits.left(integerDigits) + point + digits.mid(integerDigits);
        }
    }
    return negative ? QStringLiteral("-") + text : text;
}

void TmtCheck::IsTrue(bool Value, const QString &ValueDescr, const QString &MethodName)
{
    if (!Value)
        Fail(ValueDescr, QStringLiteral("Must be True"), MethodName);
}

void TmtCheck::IsFalse(bool Value, const QString &ValueDescr, const QString &MethodName)
{
    if (Value)
        Fail(ValueDescr, QStringLiteral("Must be False"), MethodName);
}

void TmtCheck::IntEquals(qint32 Value, qint32 ComparisonValue, const QString &ValueDescr,
                         const QString &ComparisonValueDescr, const QString &MethodName)
{
    // On failure the message shows both numbers, as in "Count (3) failed test : Must be equal to
    // Limit (4)".
    CheckTwo(Value != ComparisonValue, Value, ComparisonValue, ValueDescr, ComparisonValueDescr, MethodName, RuleEqual);
}

void TmtCheck::DoubleEquals(double Value, double ComparisonValue, const QString &ValueDescr,
                            const QString &ComparisonValueDescr, const QString &MethodName)
{
    // The comparison is exact, with no tolerance. 0.1 + 0.2 against 0.3 fails, yet both print as
    // "0.3" because the text is rounded to 15 digits. A NaN fails too, even against another NaN,
    // since != is true for it.
    CheckTwo(Value != ComparisonValue, Value, ComparisonValue, ValueDescr, ComparisonValueDescr, MethodName, RuleEqual);
}

void TmtCheck::NotEquals(qint32 Value, qint32 ComparisonValue, const QString &ValueDescr,
                         const QString &ComparisonValueDescr, const QString &MethodName)
{
    CheckTwo(Value == ComparisonValue, Value, ComparisonValue, ValueDescr, ComparisonValueDescr, MethodName,
             RuleNotEqual);
}

void TmtCheck::NotEquals(double Value, double ComparisonValue, const QString &ValueDescr,
                         const QString &ComparisonValueDescr, const QString &MethodName)
{
    // Passes whenever either side is NaN, because == is then false. Values that differ only in the
    // last bits also count as different.
    CheckTwo(Value == ComparisonValue, Value, ComparisonValue, ValueDescr, ComparisonValueDescr, MethodName,
             RuleNotEqual);
}

void TmtCheck::IsLessThan(qint32 Value, qint32 ComparisonValue, const QString &ValueDescr,
                          const QString &ComparisonValueDescr, const QString &MethodName)
{
    // Equality is a failure: 5 against 5 is refused, 4 against 5 passes.
    CheckTwo(Value >= ComparisonValue, Value, ComparisonValue, ValueDescr, ComparisonValueDescr, MethodName, RuleLess);
}

void TmtCheck::IsLessThan(double Value, double ComparisonValue, const QString &ValueDescr,
                          const QString &ComparisonValueDescr, const QString &MethodName)
{
    // A NaN on either side passes, as >= is false for it; callers that must exclude NaN need a
    // separate test.
    CheckTwo(Value >= ComparisonValue, Value, ComparisonValue, ValueDescr, ComparisonValueDescr, MethodName, RuleLess);
}

void TmtCheck::IsLessThanOrEqualTo(qint32 Value, qint32 ComparisonValue, const QString &ValueDescr,
                                   const QString &ComparisonValueDescr, const QString &MethodName)
{
    // The limit itself is allowed: 5 against 5 passes, 6 against 5 fails.
    CheckTwo(Value > ComparisonValue, Value, ComparisonValue, ValueDescr, ComparisonValueDescr, MethodName,
             RuleLessOrEqual);
}

void TmtCheck::IsLessThanOrEqualTo(double Value, double ComparisonValue, const QString &ValueDescr,
                                   const QString &ComparisonValueDescr, const QString &MethodName)
{
    CheckTwo(Value > ComparisonValue, Value, ComparisonValue, ValueDescr, ComparisonValueDescr, MethodName,
             RuleLessOrEqual);
}

void TmtCheck::IsGreaterThan(qint32 Value, qint32 ComparisonValue, const QString &ValueDescr,
                             const QString &ComparisonValueDescr, const QString &MethodName)
{
    // Strict, so a value equal to the limit fails.
    CheckTwo(Value <= ComparisonValue, Value, ComparisonValue, ValueDescr, ComparisonValueDescr, MethodName,
             RuleGreater);
}

void TmtCheck::IsGreaterThan(double Value, double ComparisonValue, const QString &ValueDescr,
                             const QString &ComparisonValueDescr, const QString &MethodName)
{
    // Positive infinity passes against any finite limit, while infinity against itself fails as
    // equal.
    CheckTwo(Value <= ComparisonValue, Value, ComparisonValue, ValueDescr, ComparisonValueDescr, MethodName,
             RuleGreater);
}

void TmtCheck::IsGreaterThanOrEqualTo(qint32 Value, qint32 ComparisonValue, const QString &ValueDescr,
                                      const QString &ComparisonValueDescr, const QString &MethodName)
{
    // Only values below the limit fail; the limit itself passes.
    CheckTwo(Value < ComparisonValue, Value, ComparisonValue, ValueDescr, ComparisonValueDescr, MethodName,
             RuleGreaterOrEqual);
}

void TmtCheck::IsGreaterThanOrEqualTo(double Value, double ComparisonValue, const QString &ValueDescr,
                                      const QString &ComparisonValueDescr, const QString &MethodName)
{
    CheckTwo(Value < ComparisonValue, Value, ComparisonValue, ValueDescr, ComparisonValueDescr, MethodName,
             RuleGreaterOrEqual);
}

void TmtCheck::IsBetween(qint32 Value, qint32 LowComparisonValue, qint32 HighComparisonValue,
                         const QString &ValueDescr, const QString &LowComparisonValueDescr,
                         const QString &HighComparisonValueDescr, const QString &MethodName)
{
    // Both bounds are excluded: with 1 and 5, the values 2 to 4 pass. Equal or reversed bounds let
    // no integer through.
    CheckRange(Value <= LowComparisonValue || Value >= HighComparisonValue, Value, LowComparisonValue,
               HighComparisonValue, ValueDescr, LowComparisonValueDescr, HighComparisonValueDescr, MethodName,
               RuleBetween);
}

void TmtCheck::IsBetween(double Value, double LowComparisonValue, double HighComparisonValue,
                         const QString &ValueDescr, const QString &LowComparisonValueDescr,
                         const QString &HighComparisonValueDescr, const QString &MethodName)
{
    // Bounds are excluded here as well, so with 0 and 1 the value 0.5 passes and 1.0 fails. A NaN
    // passes, since both comparisons are false.
    CheckRange(Value <= LowComparisonValue || Value >= HighComparisonValue, Value, LowComparisonValue,
               HighComparisonValue, ValueDescr, LowComparisonValueDescr, HighComparisonValueDescr, MethodName,
               RuleBetween);
}

void TmtCheck::IsBetweenOrEqualTo(qint32 Value, qint32 LowComparisonValue, qint32 HighComparisonValue,
                                  const QString &ValueDescr, const QString &LowComparisonValueDescr,
                                  const QString &HighComparisonValueDescr, const QString &MethodName)
{
    // Both bounds are included, so equal bounds admit exactly one value: 3 within 3 and 3 passes.
    // Low greater than High refuses every integer.
    CheckRange(Value < LowComparisonValue || Value > HighComparisonValue, Value, LowComparisonValue,
               HighComparisonValue, ValueDescr, LowComparisonValueDescr, HighComparisonValueDescr, MethodName,
               RuleBetweenOrEqual);
}

void TmtCheck::IsBetweenOrEqualTo(double Value, double LowComparisonValue, double HighComparisonValue,
                                  const QString &ValueDescr, const QString &LowComparisonValueDescr,
                                  const QString &HighComparisonValueDescr, const QString &MethodName)
{
    // The bounds are compared exactly, so a result that rounding has pushed just above High fails.
    CheckRange(Value < LowComparisonValue || Value > HighComparisonValue, Value, LowComparisonValue,
               HighComparisonValue, ValueDescr, LowComparisonValueDescr, HighComparisonValueDescr, MethodName,
               RuleBetweenOrEqual);
}

void TmtCheck::IsPositive(qint32 Value, const QString &ValueDescr, const QString &MethodName)
{
    // Zero is not positive and fails.
    CheckOne(Value <= 0, Value, ValueDescr, MethodName, RulePositive);
}

void TmtCheck::IsPositive(double Value, const QString &ValueDescr, const QString &MethodName)
{
    // Both 0.0 and -0.0 fail, since each compares equal to zero.
    CheckOne(Value <= 0, Value, ValueDescr, MethodName, RulePositive);
}

void TmtCheck::IsNegative(qint32 Value, const QString &ValueDescr, const QString &MethodName)
{
    // Zero fails here too, so it satisfies neither IsPositive nor IsNegative.
    CheckOne(Value >= 0, Value, ValueDescr, MethodName, RuleNegative);
}

void TmtCheck::IsNegative(double Value, const QString &ValueDescr, const QString &MethodName)
{
    CheckOne(Value >= 0, Value, ValueDescr, MethodName, RuleNegative);
}

void TmtCheck::IsZero(qint32 Value, const QString &ValueDescr, const QString &MethodName)
{
    CheckOne(Value != 0, Value, ValueDescr, MethodName, RuleZero);
}

void TmtCheck::IsZero(double Value, const QString &ValueDescr, const QString &MethodName)
{
    // Exact test without tolerance: a remainder such as 1e-17 fails, and so does NaN. Negative
    // zero passes.
    CheckOne(Value != 0, Value, ValueDescr, MethodName, RuleZero);
}

void TmtCheck::IsNotZero(qint32 Value, const QString &ValueDescr, const QString &MethodName)
{
    CheckOne(Value == 0, Value, ValueDescr, MethodName, RuleNotZero);
}

void TmtCheck::IsNotZero(double Value, const QString &ValueDescr, const QString &MethodName)
{
    // Negative zero fails like zero. Any other value passes, however small, and so does NaN.
    CheckOne(Value == 0, Value, ValueDescr, MethodName, RuleNotZero);
}

void TmtCheck::IsAssigned(const void *Value, const QString &ValueDescr, const QString &MethodName)
{
    // Looks at the address only; a pointer to an object already deleted still counts as assigned.
    if (!Value)
        Fail(ValueDescr, QStringLiteral("Must be Assigned"), MethodName);
}

void TmtCheck::IsNotAssigned(const void *Value, const QString &ValueDescr, const QString &MethodName)
{
    // Useful before a pointer is set for the first time; the pointer must have been initialised to
    // null for this to pass.
    if (Value)
        Fail(ValueDescr, QStringLiteral("Must not be Assigned"), MethodName);
}

void TmtCheck::IsSameInstance(const void *Value, const void *ComparisonValue, const QString &ValueDescr,
                              const QString &ComparisonValueDescr, const QString &MethodName)
{
    // Compares addresses, not contents. Two null pointers count as the same instance. With
    // multiple inheritance, pointers to different bases of one object can differ once converted to
    // void*.
    if (Value != ComparisonValue)
        Fail(ValueDescr, QStringLiteral("Must be the same instance as ") + ComparisonValueDescr, MethodName);
}

void TmtCheck::IsNotSameInstance(const void *Value, const void *ComparisonValue, const QString &ValueDescr,
                                 const QString &ComparisonValueDescr, const QString &MethodName)
{
    // Two null pointers fail here, because their addresses are equal.
    if (Value == ComparisonValue)
        Fail(ValueDescr, QStringLiteral("Must not be the same instance as ") + ComparisonValueDescr, MethodName);
}

void TmtCheck::IsDescendantOf(const QObject *Value, const QMetaObject &ComparisonValue, const QString &ValueDescr,
                              const QString &MethodName)
{
    // The class itself is accepted as well as its subclasses; null fails. The message names the
    // required class but not the actual one.
    if (!IsDescendant(Value, ComparisonValue))
        Fail(ValueDescr, QStringLiteral("Must be a descendant of ") + QString::fromLatin1(ComparisonValue.className()),
             MethodName);
}

void TmtCheck::IsNotDescendantOf(const QObject *Value, const QMetaObject &ComparisonValue,
                                 const QString &ValueDescr, const QString &MethodName)
{
    // The value cannot be null when this fails, so ClassPart names a real class here.
    if (IsDescendant(Value, ComparisonValue))
        Fail(ClassPart(ValueDescr, Value),
             QStringLiteral("Must not be a descendant of ") + QString::fromLatin1(ComparisonValue.className()),
             MethodName);
}

void TmtCheck::IsInstanceOf(const QObject *Value, const QMetaObject &ComparisonValue, const QString &ValueDescr,
                            const QString &MethodName)
{
    // A subclass fails, unlike in IsDescendantOf. Null fails as well and is shown as "nil".
    if (!IsExactly(Value, ComparisonValue))
        Fail(ClassPart(ValueDescr, Value),
             QStringLiteral("Must be an instance of ") + QString::fromLatin1(ComparisonValue.className()), MethodName);
}

void TmtCheck::IsNotInstanceOf(const QObject *Value, const QMetaObject &ComparisonValue, const QString &ValueDescr,
                               const QString &MethodName)
{
    // Subclasses and null pass; only the exact class is refused.
    if (IsExactly(Value, ComparisonValue))
        Fail(ClassPart(ValueDescr, Value),
             QStringLiteral("Must not be an instance of ") + QString::fromLatin1(ComparisonValue.className()),
             MethodName);
}

void TmtCheck::IsEmpty(const QString &Value, const QString &ValueDescr, const QString &MethodName)
{
    // A null QString and "" are both empty; a text of blanks is not, since nothing is trimmed.
    if (!Value.isEmpty())
        Fail(ValueDescr, QStringLiteral("Must be an empty String"), MethodName);
}

void TmtCheck::IsNotEmpty(const QString &Value, const QString &ValueDescr, const QString &MethodName)
{
    if (Value.isEmpty())
        Fail(ValueDescr, QStringLiteral("Must not be an empty String"), MethodName);
}

void TmtCheck::IsNotEmpty(const QByteArray &Value, const QString &ValueDescr, const QString &MethodName)
{
    // Counts bytes, so an array holding a single zero byte is not empty.
    if (Value.isEmpty())
        Fail(ValueDescr, QStringLiteral("Must not be an empty String"), MethodName);
}

void TmtCheck::FileExists(const QString &Filename, const QString &FilenameDescr, const QString &MethodName)
{
    // An empty name is reported under this method's own name and the word "Filename", not under
    // the caller's FilenameDescr and MethodName.
    IsNotEmpty(Filename, QStringLiteral("Filename"), QStringLiteral("TmtCheck.FileExists"));
    const QFileInfo info(Filename);
    // A directory of that name does not satisfy the check. The answer holds only for this moment,
    // so opening the file afterwards can still fail.
    if (!info.exists() || info.isDir())
        Fail(FilenameDescr, QStringLiteral("File must exist"), MethodName);
}
