#pragma once
// The vendor server's "Parameters" resource: a genset's three parameter
// lists and the write of its values, as requests and reply readers without
// any I/O, so the transfer that sends them and the tests share one truth.
//
//   GET  .../Parameters/<id>/GENSET_PARAMS       {"GENSET_PARAMS": [w1, w2, ...]}
//   GET  .../Parameters/<id>/GENSET_PARAMS_MAX   upper limits
//   GET  .../Parameters/<id>/GENSET_PARAMS_MIN   lower limits
//   PUT  .../Parameters   {"ID_Modem": "<id>", "Values": [w1, w2, ...]}  any 2xx: written

#include "uHttpClient.h"
#include "uVendorRequest.h"

#include <QString>
#include <QVector>

inline const QString kParamListValues = QStringLiteral("GENSET_PARAMS");
inline const QString kParamListMax = QStringLiteral("GENSET_PARAMS_MAX");
inline const QString kParamListMin = QStringLiteral("GENSET_PARAMS_MIN");

// Where the requests go and who sends them. The token is read afresh for
// every request, so a renewed session is used from the next one on.
struct TParamsTarget
{
    QString BaseUrl;                    // "https://host:port"
    qint64 GensetId = 0;
    TTokenSource BearerToken;           // "Bearer " and the identity token
    int TimeoutMs = 30000;
};

// The largest list reply read. A list holds at most 123 words (the longest
// controller's), which with the pair's name make under 1 KiB at every
// word's longest ("-32768,"); the bound leaves a wide margin for spacing
// and indenting. A larger reply is refused by the transport before any
// parse and reads as Malformed.
inline constexpr qint64 kParamListReplyMaxBytes = 16 * 1024;

HttpRequest ParamsListRequest(const TParamsTarget &Target, const QString &ListName);
HttpRequest ParamsWriteRequest(const TParamsTarget &Target, const QVector<quint16> &Values);

// What one read of a list gave.
struct TParamListReply
{
    enum TKind {
        Read,           // a list of words (possibly empty or of a count nobody accepts)
        NotRead,        // another status, no JSON object, no such pair, an element that is no integer
        Malformed,      // the pair is there but holds no array, or the reply is above the bound: the load ends
        TransportError, // no answer at all
    };
    TKind Kind = NotRead;
    QVector<quint16> Values;
    QString Error; // the transport error's text
};

// Reads the reply of ParamsListRequest. Only status 200 with a JSON object
// is read; every element must be an integral number and keeps its low 16
// bits. An element that is not one makes the list unreadable rather than a
// 0 that unedited rows would then write back.
TParamListReply ReadParamListReply(const HttpReply &Reply, const QString &ListName);

// The parameter counts of every known controller.
bool IsAcceptedParamCount(int Count);
// A values list is taken only with an accepted count and item 0 below 1000
// (a controller still starting reports its words shifted).
bool IsAcceptedValuesList(const QVector<quint16> &Values);

// Some controllers never report back one written parameter. Item Index of
// Read is set to the sent word when both lists hold it. The rule is decided
// from the genset's own records: its live product and whether its version
// block is valid; with the block unknown nothing is patched, so a real
// mismatch shows.
int UnechoedItem(quint16 LiveProduct, bool VersionKnown, bool VersionValid);
void PatchUnechoedValues(QVector<quint16> &Read, const QVector<quint16> &Sent, quint16 LiveProduct,
                         bool VersionKnown, bool VersionValid);
