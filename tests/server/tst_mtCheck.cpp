/*
 * Runs TmtCheck's check methods and the number formatter mtCheckFloatText() under Qt Test and
 * compares the exact text each one yields. For the table tests, a function with the suffix _data
 * fills rows, and Qt Test then runs its partner once per row. Failing checks report by throwing,
 * so FailureText() turns a call into a plain string that a row can state as its expected result.
 * Number texts depend on the process-wide default QLocale, which the fixture pins to the C locale
 * around the tests. The object and class rows share three widgets that live as long as the
 * fixture.
 */
#include "mtCheck.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <functional>
#include <limits>

using TCheckCall = std::function<void()>;
// QTest keeps column values by meta type, so the callable must be known to the meta-type system
// before addColumn() and QFETCH can carry it.
Q_DECLARE_METATYPE(TCheckCall)

namespace {

// NaN compares unequal to everything, itself included, and every ordering comparison with it is
// false. The NaN rows below rest on this.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// A label subclass, so that the class checks see a real hierarchy.
class TDerivedLabel : public QLabel
{
    Q_OBJECT
};

// An empty text means the call must pass.
QString FailureText(const TCheckCall &Call)
{
    // Only EmtCheckFailed is turned into text. An exception of an unrelated type leaves this
    // function and reaches Qt Test, so it cannot pass for an ordinary check failure.
    try {
        Call();
    } catch (const EmtCheckFailed &e) {
        return e.message();
    }
    // A null QString compares equal to the empty expected text in the rows, so a call that returns
    // normally matches "".
    return {};
}

} // namespace

// Qt Test finds the private slots through the meta object and runs them in the order declared.
// initTestCase() runs once at the start, cleanup() after each test function and after each data
// row. The _data slots are not tests themselves; they only supply rows to the slot whose name they
// extend.
class tst_mtCheck : public QObject
{
    Q_OBJECT

private slots:
    // With the C locale the decimal separator is a point, so expected texts such as "A (1.5)" hold
    // on a machine set to any language.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    // Undoes the locale switch in doubleTextFollowsTheLocale(). A failing QCOMPARE leaves its test
    // function early, so a reset at the end of that test could be skipped, while cleanup() still
    // runs.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void checks_data();
    void checks();
    void failureIsAnECalvorError();
    void doubleText_data();
    void doubleText();
    void doubleTextFollowsTheLocale();
    void fileExists_data();
    void fileExists();

private:
    // Widgets need an application object before they are constructed. They can be plain members
    // because QTEST_MAIN creates the application first and this fixture after it.
    QWidget FWidget;
    QLabel FLabel;
    TDerivedLabel FDerived;
};

void tst_mtCheck::checks_data()
{
    // Each row must stream its values in the order of the columns: first the call, then the
    // expected text. The call is only stored here and runs later, in checks().
    QTest::addColumn<TCheckCall>("call");
    QTest::addColumn<QString>("failure");

    // Message composition
    QTest::newRow("unnamed value, no method")
        << TCheckCall([] { TmtCheck::IsNotEmpty(QString(), "", ""); })
        << "Unnamed Value failed test : Must not be an empty String";
    // A method name goes in front, followed by " : ". With an empty method, as in the row above,
    // both the name and the separator are left out.
    QTest::newRow("method prefix")
        << TCheckCall([] { TmtCheck::IsNotEmpty(QString(), "UserID", "DeleteUser"); })
        << "DeleteUser : UserID failed test : Must not be an empty String";
    // A check that prints its number does not replace an empty description with "Unnamed Value".
    // The empty name stays, which is why the expected text starts with a space before "(-1)".
    QTest::newRow("numeric description never unnamed")
        << TCheckCall([] { TmtCheck::IsPositive(-1, "", ""); }) << " (-1) failed test : Must be positive";
    QTest::newRow("numeric with description and method")
        << TCheckCall([] { TmtCheck::IsPositive(-1, "Count", "Load"); })
        << "Load : Count (-1) failed test : Must be positive";

    // Booleans
    QTest::newRow("IsTrue passes") << TCheckCall([] { TmtCheck::IsTrue(true, "Flag", "M"); }) << "";
    QTest::newRow("IsTrue fails") << TCheckCall([] { TmtCheck::IsTrue(false, "Flag", "M"); })
                                  << "M : Flag failed test : Must be True";
    QTest::newRow("IsFalse passes") << TCheckCall([] { TmtCheck::IsFalse(false, "Flag", "M"); }) << "";
    // The empty description here shows that the "Unnamed Value" substitute also works behind a
    // method prefix.
    QTest::newRow("IsFalse fails") << TCheckCall([] { TmtCheck::IsFalse(true, "", "M"); })
                                   << "M : Unnamed Value failed test : Must be False";

    // Two values
    QTest::newRow("IntEquals passes") << TCheckCall([] { TmtCheck::IntEquals(3, 3, "A", "B", "M"); }) << "";
    QTest::newRow("IntEquals fails") << TCheckCall([] { TmtCheck::IntEquals(3, 4, "A", "B", "M"); })
                                     << "M : A (3) failed test : Must be equal to B (4)";
    QTest::newRow("DoubleEquals passes") << TCheckCall([] { TmtCheck::DoubleEquals(1.5, 1.5, "A", "B", "M"); }) << "";
    // 1.5 and 2.25 are exact in binary, so the printed values show the formatting alone and no
    // rounding.
    QTest::newRow("DoubleEquals fails") << TCheckCall([] { TmtCheck::DoubleEquals(1.5, 2.25, "A", "B", "M"); })
                                        << "M : A (1.5) failed test : Must be equal to B (2.25)";
    QTest::newRow("NotEquals int passes") << TCheckCall([] { TmtCheck::NotEquals(1, 2, "A", "B", "M"); }) << "";
    QTest::newRow("NotEquals int fails") << TCheckCall([] { TmtCheck::NotEquals(2, 2, "A", "B", "M"); })
                                         << "M : A (2) failed test : Must not be equal to B (2)";
    // The second description is empty and gets no substitute either, so two spaces stand between
    // "to" and "(0.5)". They belong to the expected text and must not be tidied away.
    QTest::newRow("NotEquals double fails") << TCheckCall([] { TmtCheck::NotEquals(0.5, 0.5, "A", "", ""); })
                                            << "A (0.5) failed test : Must not be equal to  (0.5)";
    QTest::newRow("IsLessThan int passes") << TCheckCall([] { TmtCheck::IsLessThan(1, 2, "A", "B", "M"); }) << "";
    // The limit itself is refused: 2 is not less than 2. The row for IsLessThanOrEqualTo below
    // uses the same pair and passes, which keeps the two checks apart.
    QTest::newRow("IsLessThan int fails at equal") << TCheckCall([] { TmtCheck::IsLessThan(2, 2, "A", "B", "M"); })
                                                   << "M : A (2) failed test : Must be less than B (2)";
    // Whole doubles print without a fraction, so the limit 2.0 appears as "2" beside the value
    // "3.5".
    QTest::newRow("IsLessThan double fails") << TCheckCall([] { TmtCheck::IsLessThan(3.5, 2.0, "A", "B", "M"); })
                                             << "M : A (3.5) failed test : Must be less than B (2)";
    QTest::newRow("IsLessThanOrEqualTo int passes at equal")
        << TCheckCall([] { TmtCheck::IsLessThanOrEqualTo(2, 2, "A", "B", "M"); }) << "";
    QTest::newRow("IsLessThanOrEqualTo int fails")
        << TCheckCall([] { TmtCheck::IsLessThanOrEqualTo(3, 2, "A", "B", "M"); })
        << "M : A (3) failed test : Must be less than or equal to B (2)";
    QTest::newRow("IsLessThanOrEqualTo double fails")
        << TCheckCall([] { TmtCheck::IsLessThanOrEqualTo(2.5, 2.25, "A", "B", "M"); })
        << "M : A (2.5) failed test : Must be less than or equal to B (2.25)";
    QTest::newRow("IsGreaterThan int passes") << TCheckCall([] { TmtCheck::IsGreaterThan(3, 2, "A", "B", "M"); }) << "";
    // Equal values again mark the border: 2 against 2 fails here and passes in
    // IsGreaterThanOrEqualTo.
    QTest::newRow("IsGreaterThan int fails at equal")
        << TCheckCall([] { TmtCheck::IsGreaterThan(2, 2, "A", "B", "M"); })
        << "M : A (2) failed test : Must be greater than B (2)";
    // The operands are written as doubles, 0.0 rather than 0, to reach the floating-point form of
    // the check. The zero still prints as "0".
    QTest::newRow("IsGreaterThan double fails") << TCheckCall([] { TmtCheck::IsGreaterThan(-0.5, 0.0, "A", "B", "M"); })
                                                << "M : A (-0.5) failed test : Must be greater than B (0)";
    QTest::newRow("IsGreaterThanOrEqualTo int passes at equal")
        << TCheckCall([] { TmtCheck::IsGreaterThanOrEqualTo(2, 2, "A", "B", "M"); }) << "";
    QTest::newRow("IsGreaterThanOrEqualTo int fails")
        << TCheckCall([] { TmtCheck::IsGreaterThanOrEqualTo(-7, 2, "A", "B", "M"); })
        << "M : A (-7) failed test : Must be greater than or equal to B (2)";
    QTest::newRow("IsGreaterThanOrEqualTo double fails")
        << TCheckCall([] { TmtCheck::IsGreaterThanOrEqualTo(1.0, 1.125, "A", "B", "M"); })
        << "M : A (1) failed test : Must be greater than or equal to B (1.125)";

    // Ranges
    QTest::newRow("IsBetween int fails at low")
        << TCheckCall([] { TmtCheck::IsBetween(5, 5, 10, "V", "Low", "High", "M"); })
        << "M : V (5) failed test : Must be between Low (5) and High (10)";
    // IsBetween leaves out both ends. With the range 5 to 10, the values 5 and 10 fail and 6
    // passes.
    QTest::newRow("IsBetween int fails at high")
        << TCheckCall([] { TmtCheck::IsBetween(10, 5, 10, "V", "Low", "High", "M"); })
        << "M : V (10) failed test : Must be between Low (5) and High (10)";
    QTest::newRow("IsBetween int passes inside")
        << TCheckCall([] { TmtCheck::IsBetween(6, 5, 10, "V", "Low", "High", "M"); }) << "";
    QTest::newRow("IsBetween double fails")
        << TCheckCall([] { TmtCheck::IsBetween(0.25, 0.5, 1.0, "V", "Low", "High", ""); })
        << "V (0.25) failed test : Must be between Low (0.5) and High (1)";
    // IsBetweenOrEqualTo takes in both ends, so 5 and 10 pass for the same range and 11 is the
    // first whole number above it to fail.
    QTest::newRow("IsBetweenOrEqualTo int passes at low")
        << TCheckCall([] { TmtCheck::IsBetweenOrEqualTo(5, 5, 10, "V", "Low", "High", "M"); }) << "";
    QTest::newRow("IsBetweenOrEqualTo int passes at high")
        << TCheckCall([] { TmtCheck::IsBetweenOrEqualTo(10, 5, 10, "V", "Low", "High", "M"); }) << "";
    QTest::newRow("IsBetweenOrEqualTo int fails")
        << TCheckCall([] { TmtCheck::IsBetweenOrEqualTo(11, 5, 10, "V", "Low", "High", "M"); })
        << "M : V (11) failed test : Must be between or equal to Low (5) and High (10)";
    // Both bound names are empty, so each leaves its own double space: "to  (-1)" and "and  (1)".
    // The bounds are still printed.
    QTest::newRow("IsBetweenOrEqualTo double fails")
        << TCheckCall([] { TmtCheck::IsBetweenOrEqualTo(-1.5, -1.0, 1.0, "V", "", "", "M"); })
        << "M : V (-1.5) failed test : Must be between or equal to  (-1) and  (1)";

    // Signs
    QTest::newRow("IsPositive int fails at zero") << TCheckCall([] { TmtCheck::IsPositive(0, "N", "M"); })
                                                  << "M : N (0) failed test : Must be positive";
    // A small value such as 0.001 counts as positive, so no rounding to zero may come before the
    // comparison.
    QTest::newRow("IsPositive double passes") << TCheckCall([] { TmtCheck::IsPositive(0.001, "N", "M"); }) << "";
    QTest::newRow("IsPositive double fails") << TCheckCall([] { TmtCheck::IsPositive(-2.5, "N", "M"); })
                                             << "M : N (-2.5) failed test : Must be positive";
    QTest::newRow("IsNegative int passes") << TCheckCall([] { TmtCheck::IsNegative(-1, "N", "M"); }) << "";
    // Zero is neither positive nor negative: it fails this check and also IsPositive above.
    QTest::newRow("IsNegative int fails") << TCheckCall([] { TmtCheck::IsNegative(0, "N", "M"); })
                                          << "M : N (0) failed test : Must be negative";
    QTest::newRow("IsNegative double fails") << TCheckCall([] { TmtCheck::IsNegative(3.75, "N", "M"); })
                                             << "M : N (3.75) failed test : Must be negative";
    QTest::newRow("IsZero int passes") << TCheckCall([] { TmtCheck::IsZero(0, "N", "M"); }) << "";
    QTest::newRow("IsZero int fails") << TCheckCall([] { TmtCheck::IsZero(12, "N", "M"); })
                                      << "M : N (12) failed test : Must be equal to zero";
    // 0.1 must not be taken for zero, so any tolerance in the double form would have to be
    // narrower than that.
    QTest::newRow("IsZero double fails") << TCheckCall([] { TmtCheck::IsZero(0.1, "N", "M"); })
                                         << "M : N (0.1) failed test : Must be equal to zero";
    QTest::newRow("IsNotZero int passes") << TCheckCall([] { TmtCheck::IsNotZero(-3, "N", "M"); }) << "";
    QTest::newRow("IsNotZero int fails") << TCheckCall([] { TmtCheck::IsNotZero(0, "N", "M"); })
                                         << "M : N (0) failed test : Must not be equal to zero";
    QTest::newRow("IsNotZero double fails") << TCheckCall([] { TmtCheck::IsNotZero(0.0, "N", "M"); })
                                            << "M : N (0) failed test : Must not be equal to zero";

    // NaN fails DoubleEquals and IsZero only
    QTest::newRow("NaN DoubleEquals") << TCheckCall([] { TmtCheck::DoubleEquals(NaN, NaN, "V", "C", "M"); })
                                      << "M : V (NAN) failed test : Must be equal to C (NAN)";
    // NaN differs from zero, so a test for "not equal to zero" is true and the check fails.
    // DoubleEquals in the row above fails even for NaN against NaN, for the same reason.
    QTest::newRow("NaN IsZero") << TCheckCall([] { TmtCheck::IsZero(NaN, "V", "M"); })
                                << "M : V (NAN) failed test : Must be equal to zero";
    QTest::newRow("NaN NotEquals") << TCheckCall([] { TmtCheck::NotEquals(NaN, 1.0, "V", "C", "M"); }) << "";
    // The ordering checks let NaN through. A check that throws on "value >= limit" does so,
    // because that comparison is false for NaN; one that throws on "not (value < limit)" would
    // fail instead. Rewriting a condition into its seeming opposite therefore breaks these rows.
    QTest::newRow("NaN IsLessThan") << TCheckCall([] { TmtCheck::IsLessThan(NaN, 1.0, "V", "C", "M"); }) << "";
    QTest::newRow("NaN IsLessThanOrEqualTo")
        << TCheckCall([] { TmtCheck::IsLessThanOrEqualTo(NaN, 1.0, "V", "C", "M"); }) << "";
    QTest::newRow("NaN IsGreaterThan") << TCheckCall([] { TmtCheck::IsGreaterThan(NaN, 1.0, "V", "C", "M"); }) << "";
    QTest::newRow("NaN IsGreaterThanOrEqualTo")
        << TCheckCall([] { TmtCheck::IsGreaterThanOrEqualTo(NaN, 1.0, "V", "C", "M"); }) << "";
    // Neither "at or below the low bound" nor "at or above the high bound" is true for NaN, so a
    // range check that looks for a violation finds none.
    QTest::newRow("NaN IsBetween") << TCheckCall([] { TmtCheck::IsBetween(NaN, 0.0, 1.0, "V", "L", "H", "M"); }) << "";
    QTest::newRow("NaN IsBetweenOrEqualTo")
        << TCheckCall([] { TmtCheck::IsBetweenOrEqualTo(NaN, 0.0, 1.0, "V", "L", "H", "M"); }) << "";
    QTest::newRow("NaN IsPositive") << TCheckCall([] { TmtCheck::IsPositive(NaN, "V", "M"); }) << "";
    QTest::newRow("NaN IsNegative") << TCheckCall([] { TmtCheck::IsNegative(NaN, "V", "M"); }) << "";
    // NaN is not equal to zero, so this passes while IsZero fails. For NaN the two checks remain
    // opposites.
    QTest::newRow("NaN IsNotZero") << TCheckCall([] { TmtCheck::IsNotZero(NaN, "V", "M"); }) << "";

    // Objects
    QWidget *widget = &FWidget;
    // The lambdas below capture these local pointers by value. The pointers stay valid after this
    // function returns because the widgets are members of the fixture.
    QLabel *label = &FLabel;
    TDerivedLabel *derived = &FDerived;
    QTest::newRow("IsAssigned passes") << TCheckCall([=] { TmtCheck::IsAssigned(widget, "Owner", "M"); }) << "";
    QTest::newRow("IsAssigned fails") << TCheckCall([=] { TmtCheck::IsAssigned(nullptr, "Owner", "M"); })
                                      << "M : Owner failed test : Must be Assigned";
    QTest::newRow("IsNotAssigned passes") << TCheckCall([=] { TmtCheck::IsNotAssigned(nullptr, "Owner", "M"); }) << "";
    QTest::newRow("IsNotAssigned fails") << TCheckCall([=] { TmtCheck::IsNotAssigned(widget, "Owner", "M"); })
                                         << "M : Owner failed test : Must not be Assigned";
    QTest::newRow("IsSameInstance passes")
        << TCheckCall([=] { TmtCheck::IsSameInstance(widget, widget, "A", "B", "M"); }) << "";
    // The second description goes into the message word for word, so it may be a phrase such as
    // "the parent". Unlike the numeric checks, no value is printed.
    QTest::newRow("IsSameInstance fails")
        << TCheckCall([=] { TmtCheck::IsSameInstance(widget, label, "A", "the parent", "M"); })
        << "M : A failed test : Must be the same instance as the parent";
    QTest::newRow("IsNotSameInstance passes")
        << TCheckCall([=] { TmtCheck::IsNotSameInstance(widget, label, "A", "B", "M"); }) << "";
    QTest::newRow("IsNotSameInstance fails")
        << TCheckCall([=] { TmtCheck::IsNotSameInstance(widget, widget, "A", "B", "M"); })
        << "M : A failed test : Must not be the same instance as B";

    // Classes
    QTest::newRow("IsDescendantOf passes for a derived class")
        << TCheckCall([=] { TmtCheck::IsDescendantOf(derived, QLabel::staticMetaObject, "Ctl", "M"); }) << "";
    // A class counts as its own descendant here, as with QMetaObject::inherits().
    QTest::newRow("IsDescendantOf passes for the class itself")
        << TCheckCall([=] { TmtCheck::IsDescendantOf(label, QLabel::staticMetaObject, "Ctl", "M"); }) << "";
    QTest::newRow("IsDescendantOf fails")
        << TCheckCall([=] { TmtCheck::IsDescendantOf(widget, QLabel::staticMetaObject, "Ctl", "M"); })
        << "M : Ctl failed test : Must be a descendant of QLabel";
    // A null object descends from no class, so the check fails with the ordinary text instead of
    // crashing.
    QTest::newRow("IsDescendantOf fails for nil")
        << TCheckCall([=] { TmtCheck::IsDescendantOf(nullptr, QLabel::staticMetaObject, "Ctl", "M"); })
        << "M : Ctl failed test : Must be a descendant of QLabel";
    QTest::newRow("IsNotDescendantOf passes")
        << TCheckCall([=] { TmtCheck::IsNotDescendantOf(widget, QLabel::staticMetaObject, "Ctl", "M"); }) << "";
    // The counterpart of the null row above: what descends from nothing passes the negative check.
    QTest::newRow("IsNotDescendantOf passes for nil")
        << TCheckCall([=] { TmtCheck::IsNotDescendantOf(nullptr, QLabel::staticMetaObject, "Ctl", "M"); }) << "";
    // The class asked for lies several levels up, from TDerivedLabel through QLabel and QFrame to
    // QWidget, so the whole chain has to be searched. This message also names the object's actual
    // class in parentheses, which the IsDescendantOf message does not.
    QTest::newRow("IsNotDescendantOf fails")
        << TCheckCall([=] { TmtCheck::IsNotDescendantOf(derived, QWidget::staticMetaObject, "Ctl", "M"); })
        << "M : Ctl (TDerivedLabel) failed test : Must not be a descendant of QWidget";
    QTest::newRow("IsInstanceOf passes")
        << TCheckCall([=] { TmtCheck::IsInstanceOf(label, QLabel::staticMetaObject, "Ctl", "M"); }) << "";
    // IsInstanceOf wants the exact class. The object that passes as a descendant of QLabel fails
    // here, and its real class name in the message says why.
    QTest::newRow("IsInstanceOf fails for a derived class")
        << TCheckCall([=] { TmtCheck::IsInstanceOf(derived, QLabel::staticMetaObject, "Ctl", "M"); })
        << "M : Ctl (TDerivedLabel) failed test : Must be an instance of QLabel";
    // With no object there is no class name, so "(nil)" takes its place. The empty description
    // adds no "Unnamed Value", which leaves the leading space.
    QTest::newRow("IsInstanceOf fails for nil")
        << TCheckCall([=] { TmtCheck::IsInstanceOf(nullptr, QLabel::staticMetaObject, "", ""); })
        << " (nil) failed test : Must be an instance of QLabel";
    QTest::newRow("IsNotInstanceOf passes for a derived class")
        << TCheckCall([=] { TmtCheck::IsNotInstanceOf(derived, QLabel::staticMetaObject, "Ctl", "M"); }) << "";
    QTest::newRow("IsNotInstanceOf fails")
        << TCheckCall([=] { TmtCheck::IsNotInstanceOf(label, QLabel::staticMetaObject, "Ctl", "M"); })
        << "M : Ctl (QLabel) failed test : Must not be an instance of QLabel";

    // Strings
    QTest::newRow("IsEmpty passes") << TCheckCall([] { TmtCheck::IsEmpty(QString(), "S", "M"); }) << "";
    // A single space is content: the text is not trimmed before it is judged.
    QTest::newRow("IsEmpty fails") << TCheckCall([] { TmtCheck::IsEmpty(QStringLiteral(" "), "S", "M"); })
                                   << "M : S failed test : Must be an empty String";
    QTest::newRow("IsNotEmpty passes") << TCheckCall([] { TmtCheck::IsNotEmpty(QStringLiteral("x"), "S", "M"); })
                                       << "";
    // These rows pass a QByteArray rather than a QString, to cover the 8-bit form. Its failure
    // text is the same.
    QTest::newRow("IsNotEmpty 8-bit passes")
        << TCheckCall([] { TmtCheck::IsNotEmpty(QByteArray("x"), "S", "M"); }) << "";
    QTest::newRow("IsNotEmpty 8-bit fails") << TCheckCall([] { TmtCheck::IsNotEmpty(QByteArray(), "S", "M"); })
                                            << "M : S failed test : Must not be an empty String";
}

void tst_mtCheck::checks()
{
    // The fetched type and name must match the column exactly, otherwise Qt Test aborts the run.
    QFETCH(TCheckCall, call);
    QFETCH(QString, failure);
    // One comparison covers both outcomes: passing rows expect an empty text and failing rows the
    // full message.
    QCOMPARE(FailureText(call), failure);
}

void tst_mtCheck::failureIsAnECalvorError()
{
    // Catching by the ECalvorError type shows that code handling only that type also receives
    // check failures, with the message intact.
    try {
        TmtCheck::IsTrue(false, "Flag", "M");
        // Reached only if the check did not throw. Without it, the test would end here without a
        // comparison and pass.
        QFAIL("no exception");
    } catch (const ECalvorError &e) {
        QCOMPARE(e.message(), QStringLiteral("M : Flag failed test : Must be True"));
    }
}

void tst_mtCheck::doubleText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("integer") << 42.0 << "42";
    // 0.1 has no exact binary form. Limiting the text to 15 significant digits hides the stray
    // digits further down.
    QTest::newRow("fraction") << 0.1 << "0.1";
    QTest::newRow("negative") << -2.5 << "-2.5";
    QTest::newRow("15 significant digits") << 1.0 / 3.0 << "0.333333333333333";
    // The sixteenth digit is rounded, not cut off: 0.6666... ends in 7.
    QTest::newRow("rounded up to 15 digits") << 2.0 / 3.0 << "0.666666666666667";
    QTest::newRow("smallest fixed") << 0.00001 << "0.00001";
    // Fixed notation reaches down to 0.00001, the row above; smaller values switch to an exponent.
    // The exponent has a capital E and no padding zeros, so "1.5E-6", not "1.5e-06".
    QTest::newRow("below 0.00001 is scientific") << 0.0000015 << "1.5E-6";
    QTest::newRow("15 integer digits are fixed") << 123456789012345.0 << "123456789012345";
    // One digit more than the row above changes the notation. The number has 16 digits, 15 are
    // kept, and the dropped 6 rounds the last one up from 5 to 6. A positive exponent carries no
    // plus sign.
    QTest::newRow("16 integer digits are scientific") << 1234567890123456.0 << "1.23456789012346E15";
    QTest::newRow("1E20") << 1e20 << "1E20";
    QTest::newRow("negative scientific") << -3e-7 << "-3E-7";
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "INF";
    QTest::newRow("negative infinity") << -std::numeric_limits<double>::infinity() << "-INF";
    // Infinities and NaN have fixed capital spellings, the same "NAN" that the check messages
    // above contain.
    QTest::newRow("nan") << NaN << "NAN";
}

void tst_mtCheck::doubleText()
{
    QFETCH(double, value);
    // QTEST fetches the "text" column by itself, so only the input value needs a QFETCH.
    QTEST(mtCheckFloatText(value), "text");
}

void tst_mtCheck::doubleTextFollowsTheLocale()
{
    // The formatter must read the default locale at each call, since it changes here after other
    // tests have already formatted numbers.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Only the decimal separator follows the locale. No thousands separator is inserted, so the
    // text is "1234,5" and not "1.234,5".
    QCOMPARE(mtCheckFloatText(1234.5), QStringLiteral("1234,5"));
    // The same comma must appear in a check's message, which ties the number inside the
    // parentheses to the locale as well.
    QCOMPARE(FailureText([] { TmtCheck::IsNegative(0.75, "Fator", "Ler"); }),
             QStringLiteral("Ler : Fator (0,75) failed test : Must be negative"));
}

void tst_mtCheck::fileExists_data()
{
    QTest::addColumn<QString>("name"); // relative to a fresh folder holding the file "present.txt"
    QTest::addColumn<QString>("failure");

    QTest::newRow("present") << "present.txt" << "";
    QTest::newRow("missing") << "missing.txt" << "Open : Program file failed test : File must exist";
    // The folder does exist, so this row fails a check that only asks whether the path is there.
    QTest::newRow("a folder is no file") << "folder" << "Open : Program file failed test : File must exist";
    // An empty name is caught by a separate test first, and its message names TmtCheck.FileExists
    // and "Filename" instead of the caller's "Open" and "Program file".
    QTest::newRow("empty name") << "" << "TmtCheck.FileExists : Filename failed test : Must not be an empty String";
}

void tst_mtCheck::fileExists()
{
    QFETCH(QString, name);
    QFETCH(QString, failure);
    // Every row gets its own folder, which is removed with its contents when dir goes out of
    // scope, so rows cannot affect each other.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath("present.txt"));
    // Opening for writing creates the file. It stays empty, which is enough, since only its
    // existence matters.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(QDir(dir.path()).mkdir("folder"));

    // The empty name must skip filePath(), which would turn it into the path of the folder itself
    // and so test a different failure.
    const QString path = name.isEmpty() ? QString() : dir.filePath(name);
    QCOMPARE(FailureText([&] { TmtCheck::FileExists(path, "Program file", "Open"); }), failure);
}

// Creates the application, then the fixture, and runs the tests. The moc output is included below
// because the Q_OBJECT classes are declared in this source file and not in a header.
QTEST_MAIN(tst_mtCheck)
#include "tst_mtCheck.moc"
