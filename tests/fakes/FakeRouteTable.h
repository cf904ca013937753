#pragma once
// The routes of the fake HTTPS server: method plus a pattern of path
// segments. A pattern segment is a literal (compared with the percent-decoded
// request segment), "*" (any one segment) or, as the last one, "**" (all the
// rest, zero segments or more). The method "*" matches any method.
//
// When several routes match, the more specific wins: segment by segment a
// literal beats "*" and "*" beats "**", then an exact method beats "*", then
// the route added last. Adding a route with the same method and pattern as an
// existing one replaces it. Safe to use from any thread.

#include "FakeHttpMessage.h"

#include <QMutex>

class FakeRouteTable
{
public:
    void add(const QByteArray &method, const QStringList &pattern, FakeHandler handler);
    void clear();
    // The handler of the best route for this request; empty when none matches.
    FakeHandler find(const QByteArray &method, const QStringList &segments) const;

    // "/a/*/c" or "a/*/c" -> {"a", "*", "c"}; "" and "/" -> {}.
    static QStringList splitPath(QStringView path);

private:
    struct Route
    {
        QByteArray method;
        QStringList pattern;
        FakeHandler handler;
        quint64 order = 0;
    };
    static bool matches(const QStringList &pattern, const QStringList &segments);
    static bool moreSpecific(const Route &a, const Route &b);

    mutable QMutex m_mutex;
    QList<Route> m_routes;
    quint64 m_nextOrder = 0;
};
