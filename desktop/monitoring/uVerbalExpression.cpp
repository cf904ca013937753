#include "uVerbalExpression.h"

namespace {

// A character as it may stand inside a bracket expression.
QString ClassCharacter(QChar Value)
{
    if (Value == u'\\' || Value == u']' || Value == u'[' || Value == u'^' || Value == u'-')
        return QStringLiteral("\\") + Value;
    return QString(Value);
}

} // namespace

TVerbalExpression &TVerbalExpression::StartOfLine(bool Enable)
{
    FPrefix = Enable ? QStringLiteral("^") : QString();
    return *this;
}

TVerbalExpression &TVerbalExpression::EndOfLine(bool Enable)
{
    FSuffix = Enable ? QStringLiteral("$") : QString();
    return *this;
}

TVerbalExpression &TVerbalExpression::Then(const QString &Value)
{
    FSource += QStringLiteral("(?:%1)").arg(QRegularExpression::escape(Value));
    return *this;
}

TVerbalExpression &TVerbalExpression::Maybe(const QString &Value)
{
    FSource += QStringLiteral("(?:%1)?").arg(QRegularExpression::escape(Value));
    return *this;
}

TVerbalExpression &TVerbalExpression::Range(QChar From, QChar To)
{
    FSource += QStringLiteral("[%1-%2]").arg(ClassCharacter(From), ClassCharacter(To));
    return *this;
}

QString TVerbalExpression::Expression() const
{
    return FPrefix + FSource + FSuffix;
}

bool TVerbalExpression::HasNonEmptyMatch(const QString &Subject) const
{
    const QRegularExpression expression(FSource);
    // The global search retries an empty match at the same place with
    // non-empty matches only before it moves on, so it meets every place
    // where a non-empty match begins.
    QRegularExpressionMatchIterator matches = expression.globalMatch(Subject);
    while (matches.hasNext()) {
        if (matches.next().capturedLength() > 0)
            return true;
    }
    return false;
}
