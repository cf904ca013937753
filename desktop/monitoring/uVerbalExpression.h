#pragma once
// A small fluent builder of regular expressions, read like a sentence:
//
//   TVerbalExpression expression;
//   expression.StartOfLine().Maybe("E").Range('0', '9').EndOfLine();
//   expression.Source();     // "(?:E)?[0-9]"  (what the parts describe)
//   expression.Expression(); // "^(?:E)?[0-9]$" (with the line markers)
//
// The line markers are kept apart from the source, so a caller can search
// for the described text anywhere in a subject (Source) or demand that the
// whole subject is that text (Expression).

#include <QRegularExpression>
#include <QString>

class TVerbalExpression
{
public:
    TVerbalExpression &StartOfLine(bool Enable = true);
    TVerbalExpression &EndOfLine(bool Enable = true);
    // The literal text, once.
    TVerbalExpression &Then(const QString &Value);
    // The literal text, once or not at all.
    TVerbalExpression &Maybe(const QString &Value);
    // One character from From to To (both included).
    TVerbalExpression &Range(QChar From, QChar To);

    // The described parts, without the line markers.
    QString Source() const { return FSource; }
    // Prefix, source and suffix.
    QString Expression() const;

    // Whether Subject holds a non-empty match of the source anywhere (no
    // line markers, empty matches do not count).
    bool HasNonEmptyMatch(const QString &Subject) const;

private:
    QString FPrefix;
    QString FSource;
    QString FSuffix;
};
