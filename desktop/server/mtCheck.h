#pragma once
// Argument checks: each member tests one argument and throws EmtCheckFailed
// with an English text naming the method, the value and the rule it broke,
// e.g. "Load : Count (-1) failed test : Must be positive". The texts are
// meant for developers; users see the screens' own Portuguese messages.

#include "uExceptions.h"

#include <QByteArray>
#include <QString>

class QObject;
struct QMetaObject;

class EmtCheckFailed : public ECalvorError
{
public:
    using ECalvorError::ECalvorError;
};

// Never instantiated. Doubles compare as IEEE numbers: a NaN fails
// DoubleEquals and IsZero and passes every other test.
class TmtCheck
{
public:
    TmtCheck() = delete;

    static void IsTrue(bool Value, const QString &ValueDescr, const QString &MethodName);
    static void IsFalse(bool Value, const QString &ValueDescr, const QString &MethodName);

    static void IntEquals(qint32 Value, qint32 ComparisonValue, const QString &ValueDescr,
                          const QString &ComparisonValueDescr, const QString &MethodName);
    static void DoubleEquals(double Value, double ComparisonValue, const QString &ValueDescr,
                             const QString &ComparisonValueDescr, const QString &MethodName);

    static void NotEquals(qint32 Value, qint32 ComparisonValue, const QString &ValueDescr,
                          const QString &ComparisonValueDescr, const QString &MethodName);
    static void NotEquals(double Value, double ComparisonValue, const QString &ValueDescr,
                          const QString &ComparisonValueDescr, const QString &MethodName);
    static void IsLessThan(qint32 Value, qint32 ComparisonValue, const QString &ValueDescr,
                           const QString &ComparisonValueDescr, const QString &MethodName);
    static void IsLessThan(double Value, double ComparisonValue, const QString &ValueDescr,
                           const QString &ComparisonValueDescr, const QString &MethodName);
    static void IsLessThanOrEqualTo(qint32 Value, qint32 ComparisonValue, const QString &ValueDescr,
                                    const QString &ComparisonValueDescr, const QString &MethodName);
    static void IsLessThanOrEqualTo(double Value, double ComparisonValue, const QString &ValueDescr,
                                    const QString &ComparisonValueDescr, const QString &MethodName);
    static void IsGreaterThan(qint32 Value, qint32 ComparisonValue, const QString &ValueDescr,
                              const QString &ComparisonValueDescr, const QString &MethodName);
    static void IsGreaterThan(double Value, double ComparisonValue, const QString &ValueDescr,
                              const QString &ComparisonValueDescr, const QString &MethodName);
    static void IsGreaterThanOrEqualTo(qint32 Value, qint32 ComparisonValue, const QString &ValueDescr,
                                       const QString &ComparisonValueDescr, const QString &MethodName);
    static void IsGreaterThanOrEqualTo(double Value, double ComparisonValue, const QString &ValueDescr,
                                       const QString &ComparisonValueDescr, const QString &MethodName);

    // Low < Value < High.
    static void IsBetween(qint32 Value, qint32 LowComparisonValue, qint32 HighComparisonValue,
                          const QString &ValueDescr, const QString &LowComparisonValueDescr,
                          const QString &HighComparisonValueDescr, const QString &MethodName);
    static void IsBetween(double Value, double LowComparisonValue, double HighComparisonValue,
                          const QString &ValueDescr, const QString &LowComparisonValueDescr,
                          const QString &HighComparisonValueDescr, const QString &MethodName);
    // Low <= Value <= High.
    static void IsBetweenOrEqualTo(qint32 Value, qint32 LowComparisonValue, qint32 HighComparisonValue,
                                   const QString &ValueDescr, const QString &LowComparisonValueDescr,
                                   const QString &HighComparisonValueDescr, const QString &MethodName);
    static void IsBetweenOrEqualTo(double Value, double LowComparisonValue, double HighComparisonValue,
                                   const QString &ValueDescr, const QString &LowComparisonValueDescr,
                                   const QString &HighComparisonValueDescr, const QString &MethodName);

    static void IsPositive(qint32 Value, const QString &ValueDescr, const QString &MethodName);
    static void IsPositive(double Value, const QString &ValueDescr, const QString &MethodName);
    static void IsNegative(qint32 Value, const QString &ValueDescr, const QString &MethodName);
    static void IsNegative(double Value, const QString &ValueDescr, const QString &MethodName);
    static void IsZero(qint32 Value, const QString &ValueDescr, const QString &MethodName);
    static void IsZero(double Value, const QString &ValueDescr, const QString &MethodName);
    static void IsNotZero(qint32 Value, const QString &ValueDescr, const QString &MethodName);
    static void IsNotZero(double Value, const QString &ValueDescr, const QString &MethodName);

    // Any object: assigned means not null; the same instance means the same
    // address.
    static void IsAssigned(const void *Value, const QString &ValueDescr, const QString &MethodName);
    static void IsNotAssigned(const void *Value, const QString &ValueDescr, const QString &MethodName);
    static void IsSameInstance(const void *Value, const void *ComparisonValue, const QString &ValueDescr,
                               const QString &ComparisonValueDescr, const QString &MethodName);
    static void IsNotSameInstance(const void *Value, const void *ComparisonValue, const QString &ValueDescr,
                                  const QString &ComparisonValueDescr, const QString &MethodName);

    // Class checks over Qt's meta-objects (pass e.g. QWidget::staticMetaObject).
    // A null Value is no instance of any class: it fails IsDescendantOf and
    // IsInstanceOf and passes their negations; its class name reads "nil".
    static void IsDescendantOf(const QObject *Value, const QMetaObject &ComparisonValue,
                               const QString &ValueDescr, const QString &MethodName);
    static void IsNotDescendantOf(const QObject *Value, const QMetaObject &ComparisonValue,
                                  const QString &ValueDescr, const QString &MethodName);
    static void IsInstanceOf(const QObject *Value, const QMetaObject &ComparisonValue,
                             const QString &ValueDescr, const QString &MethodName);
    static void IsNotInstanceOf(const QObject *Value, const QMetaObject &ComparisonValue,
                                const QString &ValueDescr, const QString &MethodName);

    static void IsEmpty(const QString &Value, const QString &ValueDescr, const QString &MethodName);
    static void IsNotEmpty(const QString &Value, const QString &ValueDescr, const QString &MethodName);
    static void IsNotEmpty(const QByteArray &Value, const QString &ValueDescr, const QString &MethodName);

    // A file (not a folder) of that name exists; an empty name fails
    // IsNotEmpty first.
    static void FileExists(const QString &Filename, const QString &FilenameDescr, const QString &MethodName);
};

// A Double in the general format of the user's locale, as the check texts
// show it: up to 15 significant digits, fixed notation unless that would
// need more than 15 integer digits or the magnitude is below 0.00001, then
// scientific ("1.5E-7", "1E20"); "NAN", "INF", "-INF".
QString mtCheckFloatText(double Value);
