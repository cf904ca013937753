/*
 * Keeps the routes in a list and picks a handler by scanning all of them, holding on to the most
 * specific match so far. find() returns the handler by value, so the caller runs it outside the
 * lock and a handler may itself change the routes.
 */
#include "FakeRouteTable.h"

namespace {

int Rank(const QString &patternSegment)
{
    // A lower rank is more specific.
    if (patternSegment == QLatin1String("**"))
        return 2;
    if (patternSegment == QLatin1String("*"))
        return 1;
    return 0;
}

} // namespace

void FakeRouteTable::add(const QByteArray &method, const QStringList &pattern, FakeHandler handler)
{
    QMutexLocker lock(&m_mutex);
    // The number is taken even when the route replaces another, so a replacement counts as newly
    // added in the tie-break.
    Route route{method, pattern, std::move(handler), m_nextOrder++};
    for (Route &existing : m_routes) {
        if (existing.method == method && existing.pattern == pattern) {
            existing = std::move(route);
            return;
        }
    }
    m_routes.append(std::move(route));
}

void FakeRouteTable::clear()
{
    QMutexLocker lock(&m_mutex);
    m_routes.clear();
}

FakeHandler FakeRouteTable::find(const QByteArray &method, const QStringList &segments) const
{
    QMutexLocker lock(&m_mutex);
    const Route *best = nullptr;
    for (const Route &route : m_routes) {
        if ((route.method == method || route.method == "*") && matches(route.pattern, segments)
            && (!best || moreSpecific(route, *best)))
            best = &route;
    }
    return best ? best->handler : FakeHandler();
}

QStringList FakeRouteTable::splitPath(QStringView path)
{
    if (path.startsWith(u'/'))
        path = path.mid(1);
    if (path.isEmpty())
        return {};
    // Empty segments are kept: "/a/" gives {"a", ""}, which the pattern {"a"} does not match.
    QStringList segments;
    for (QStringView segment : path.split(u'/'))
        segments.append(segment.toString());
    return segments;
}

bool FakeRouteTable::matches(const QStringList &pattern, const QStringList &segments)
{
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        // Tested before the length check, so {"a", "**"} also matches {"a"}. Anywhere but last,
        // "**" is compared as a literal.
        if (pattern[i] == QLatin1String("**") && i == pattern.size() - 1)
            return true;
        if (i >= segments.size())
            return false;
        if (pattern[i] != QLatin1String("*") && pattern[i] != segments[i])
            return false;
    }
    return pattern.size() == segments.size();
}

bool FakeRouteTable::moreSpecific(const Route &a, const Route &b)
{
    const qsizetype common = qMin(a.pattern.size(), b.pattern.size());
    // The first differing rank decides: for /a/b, {"a", "*"} beats {"*", "b"}.
    for (qsizetype i = 0; i < common; ++i) {
        const int rankA = Rank(a.pattern[i]);
        const int rankB = Rank(b.pattern[i]);
        if (rankA != rankB)
            return rankA < rankB;
    }
    // Both match the same path, so the longer one only adds a trailing "**".
    if (a.pattern.size() != b.pattern.size())
        return a.pattern.size() < b.pattern.size();
    const bool exactA = a.method != "*";
    const bool exactB = b.method != "*";
    if (exactA != exactB)
        return exactA;
    return a.order > b.order;
}
