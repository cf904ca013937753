/*
 * Turns a search text into a tree of query nodes and tests JSON users against it. Tokenize() cuts
 * the text into a flat token list, Parser builds the tree from that list by recursive descent, and
 * matches() on the root asks the nodes below it. A leaf reads its field through fieldText() and
 * compares text. Nodes hold copies of their tokens, so a tree outlives the text and the list it
 * came from. The first error at either stage ends the parse with a null result.
 */
#include "FakeUserQuery.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QList>

#include <limits>
#include <optional>

namespace {

struct Token
{
    enum Kind { Term, And, Or, Not, Open, Close } kind = Term;
    QString field;
    QString value;
    // Set when the value was quoted; an asterisk in it is then an ordinary character.
    bool phrase = false;
};

class AlwaysQuery final : public FakeUserQuery
{
public:
    bool matches(const QJsonObject &) const override { return true; }
};

class TermQuery final : public FakeUserQuery
{
public:
    explicit TermQuery(const Token &token) : m_token(token) {}
    bool matches(const QJsonObject &user) const override
    {
        const std::optional<QString> actual = fieldText(user, m_token.field);
        // A user without the field fails the term even for "*"; under NOT the same user therefore
        // matches.
        if (!actual)
            return false;
        const Qt::CaseSensitivity cs = m_token.field == QLatin1String("email") ? Qt::CaseInsensitive : Qt::CaseSensitive;
        if (!m_token.phrase && m_token.value == QLatin1String("*"))
            return true;
        // Gre* drops its last character and tests for the prefix Gre, so both Gre and Green pass.
        if (!m_token.phrase && m_token.value.endsWith(QLatin1Char('*')))
            return actual->startsWith(m_token.value.chopped(1), cs);
        return actual->compare(m_token.value, cs) == 0;
    }

private:
    Token m_token;
};

class NotQuery final : public FakeUserQuery
{
public:
    explicit NotQuery(std::shared_ptr<const FakeUserQuery> inner) : m_inner(std::move(inner)) {}
    bool matches(const QJsonObject &user) const override { return !m_inner->matches(user); }

private:
    std::shared_ptr<const FakeUserQuery> m_inner;
};

// Serves both operators: m_any true is OR, false is AND. The first part whose result equals m_any
// settles the outcome, so AND stops at the first false; if no part does, the result is the
// opposite, true for AND.
class ListQuery final : public FakeUserQuery
{
public:
    ListQuery(bool any, QList<std::shared_ptr<const FakeUserQuery>> parts) : m_any(any), m_parts(std::move(parts)) {}
    bool matches(const QJsonObject &user) const override
    {
        for (const auto &part : m_parts)
            if (part->matches(user) == m_any)
                return m_any;
        return !m_any;
    }

private:
    bool m_any;
    QList<std::shared_ptr<const FakeUserQuery>> m_parts;
};

bool IsFieldChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('_');
}

// Appends tokens in text order and returns false, with error set, at the first thing it cannot
// read. Positions in messages count from 0.
bool Tokenize(const QString &text, QList<Token> &tokens, QString &error)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text.at(i);
        if (c.isSpace()) { ++i; continue; }
        if (c == QLatin1Char('(')) { tokens.append(Token{Token::Open, {}, {}, false}); ++i; continue; }
        if (c == QLatin1Char(')')) { tokens.append(Token{Token::Close, {}, {}, false}); ++i; continue; }
        qsizetype start = i;
        while (i < n && IsFieldChar(text.at(i)))
            ++i;
        const QString word = text.mid(start, i - start);
        // Without a colon behind it the word has to be an operator in capitals. AND:x is therefore
        // a term on a field named AND, and a lower-case "or" is refused.
        if (i >= n || text.at(i) != QLatin1Char(':')) {
            if (word == QLatin1String("AND")) { tokens.append(Token{Token::And, {}, {}, false}); continue; }
            if (word == QLatin1String("OR")) { tokens.append(Token{Token::Or, {}, {}, false}); continue; }
            if (word == QLatin1String("NOT")) { tokens.append(Token{Token::Not, {}, {}, false}); continue; }
            error = QStringLiteral("unexpected text at %1").arg(start);
            return false;
        }
        if (word.isEmpty()) {
            error = QStringLiteral("a term without a field at %1").arg(start);
            return false;
        }
        ++i; // ':'
        Token term;
        term.field = word;
        if (i < n && text.at(i) == QLatin1Char('"')) {
            term.phrase = true;
            ++i;
            // The closing quote may follow at once, so an empty phrase is accepted, unlike an
            // empty word below.
            bool closed = false;
            while (i < n) {
                const QChar v = text.at(i++);
                if (v == QLatin1Char('\\') && i < n) { term.value += text.at(i++); continue; }
                if (v == QLatin1Char('"')) { closed = true; break; }
                term.value += v;
            }
            if (!closed) {
                error = QStringLiteral("a phrase without its closing quote");
                return false;
            }
        } else {
            // A word ends at a space or parenthesis, so "(a:1 OR b:2)" needs no space before the
            // last character. With a space right after the colon the loop does not run and the
            // term is refused.
            while (i < n && !text.at(i).isSpace() && text.at(i) != QLatin1Char('(') && text.at(i) != QLatin1Char(')')) {
                const QChar v = text.at(i++);
                if (v == QLatin1Char('"')) {
                    error = QStringLiteral("a quote inside a word");
                    return false;
                }
                if (v == QLatin1Char('\\') && i < n) { term.value += text.at(i++); continue; }
                term.value += v;
            }
            if (term.value.isEmpty()) {
                error = QStringLiteral("a term without a value");
                return false;
            }
        }
        tokens.append(term);
    }
    return true;
}

// Has one method per precedence level: a:1 b:2 OR c:3 becomes (a AND b) OR c. A null result means
// error is already set, and callers pass it up.
class Parser
{
public:
    explicit Parser(const QList<Token> &tokens) : m_tokens(tokens) {}

    std::shared_ptr<const FakeUserQuery> parseAll(QString &error)
    {
        auto query = parseOr(error);
        // A closing parenthesis without a partner, as in "a:1)", stops parseOr() early and is left
        // over here.
        if (query && m_pos != m_tokens.size()) {
            error = QStringLiteral("unexpected token");
            return nullptr;
        }
        return query;
    }

private:
    bool at(Token::Kind kind) const { return m_pos < m_tokens.size() && m_tokens.at(m_pos).kind == kind; }

    std::shared_ptr<const FakeUserQuery> parseOr(QString &error)
    {
        QList<std::shared_ptr<const FakeUserQuery>> parts;
        auto first = parseAnd(error);
        if (!first)
            return nullptr;
        parts.append(first);
        while (at(Token::Or)) {
            ++m_pos;
            auto next = parseAnd(error);
            if (!next)
                return nullptr;
            parts.append(next);
        }
        return parts.size() == 1 ? parts.first() : std::make_shared<ListQuery>(true, parts);
    }

    std::shared_ptr<const FakeUserQuery> parseAnd(QString &error)
    {
        QList<std::shared_ptr<const FakeUserQuery>> parts;
        auto first = parseUnary(error);
        if (!first)
            return nullptr;
        parts.append(first);
        // Whatever is not OR, a closing parenthesis or the end starts another operand, with or
        // without AND before it. "a:1 AND" alone fails in parseUnary().
        while (m_pos < m_tokens.size() && !at(Token::Or) && !at(Token::Close)) {
            if (at(Token::And))
                ++m_pos;
            auto next = parseUnary(error);
            if (!next)
                return nullptr;
            parts.append(next);
        }
        return parts.size() == 1 ? parts.first() : std::make_shared<ListQuery>(false, parts);
    }

    std::shared_ptr<const FakeUserQuery> parseUnary(QString &error)
    {
        if (m_pos >= m_tokens.size()) {
            error = QStringLiteral("the query ends too early");
            return nullptr;
        }
        const Token token = m_tokens.at(m_pos++);
        switch (token.kind) {
        // NOT takes just the next unary: NOT a:1 b:2 means (NOT a) AND b.
        case Token::Not: {
            auto inner = parseUnary(error);
            return inner ? std::make_shared<NotQuery>(inner) : nullptr;
        }
        case Token::Open: {
            auto inner = parseOr(error);
            if (!inner)
                return nullptr;
            if (!at(Token::Close)) {
                error = QStringLiteral("a parenthesis is not closed");
                return nullptr;
            }
            ++m_pos;
            return inner;
        }
        case Token::Term:
            return std::make_shared<TermQuery>(token);
        // Reached by AND, OR or a closing parenthesis, so "()" and "OR a:1" fail here.
        default:
            error = QStringLiteral("an operator where a term was expected");
            return nullptr;
        }
    }

    // A reference: the list has to outlive the parser, as the local one in parse() does.
    const QList<Token> &m_tokens;
    qsizetype m_pos = 0;
};

} // namespace

std::shared_ptr<const FakeUserQuery> FakeUserQuery::parse(const QString &text, QString *error)
{
    QString why;
    QList<Token> tokens;
    std::shared_ptr<const FakeUserQuery> query;
    // A text of nothing but spaces also gives no tokens; the parser itself would refuse an empty
    // list.
    if (Tokenize(text, tokens, why))
        query = tokens.isEmpty() ? std::make_shared<AlwaysQuery>() : Parser(tokens).parseAll(why);
    // After a success *error keeps what the caller had in it.
    if (!query && error)
        *error = why;
    return query;
}

std::optional<QString> FakeUserQuery::fieldText(const QJsonObject &user, const QString &path)
{
    QJsonValue value = user;
    // Goes one object deeper per part, so a key that itself contains a dot cannot be reached.
    for (const QString &part : path.split(QLatin1Char('.'))) {
        if (!value.isObject() || !value.toObject().contains(part))
            return std::nullopt;
        value = value.toObject().value(part);
    }
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const qint64 integer = value.toInteger(std::numeric_limits<qint64>::min());
        return integer != std::numeric_limits<qint64>::min() ? QString::number(integer)
                                                             : QString::number(value.toDouble());
    }
    // Null, arrays and objects have no text, so a term on such a field does not match.
    default:
        return std::nullopt;
    }
}
