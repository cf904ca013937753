#include "uHttpTransfer.h"

#include "uAppSettings.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QTemporaryFile>

#include <openssl/ssl.h>

#include <array>
#include <initializer_list>
#include <memory>
#include <mutex>

namespace {

// ---- process-wide curl state -------------------------------------------------

// A curl share and the locks it takes, one for each kind of data it holds.
struct CurlShare
{
    CURLSH *share = nullptr;
    std::array<QMutex, CURL_LOCK_DATA_LAST> locks;
};

void LockShare(CURL *, curl_lock_data data, curl_lock_access, void *user)
{
    static_cast<CurlShare *>(user)->locks[data].lock();
}

void UnlockShare(CURL *, curl_lock_data data, void *user)
{
    static_cast<CurlShare *>(user)->locks[data].unlock();
}

void OpenShare(CurlShare &shared, std::initializer_list<curl_lock_data> kinds)
{
    shared.share = curl_share_init();
    curl_share_setopt(shared.share, CURLSHOPT_LOCKFUNC, LockShare);
    curl_share_setopt(shared.share, CURLSHOPT_UNLOCKFUNC, UnlockShare);
    curl_share_setopt(shared.share, CURLSHOPT_USERDATA, &shared);
    for (curl_lock_data kind : kinds)
        curl_share_setopt(shared.share, CURLSHOPT_SHARE, kind);
}

struct SharedCurl
{
    // Connections, TLS sessions and DNS answers of the synchronous clients.
    CurlShare clients;
    // TLS sessions and DNS answers of the transfers a multi handle drives;
    // their connections stay with that handle, on its one thread, apart
    // from the clients' connections that other threads take and give back.
    CurlShare drivers;
};

SharedCurl &Shared()
{
    static SharedCurl shared;
    static std::once_flag once;
    std::call_once(once, [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        OpenShare(shared.clients, {CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION, CURL_LOCK_DATA_CONNECT});
        OpenShare(shared.drivers, {CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION});
    });
    return shared;
}

// ---- extra trusted certificates -------------------------------------------------

// The trusted certificates when an extra CA file is set: the system's bundle
// followed by the file's certificates, written once into a file of our own,
// so the file widens trust and never narrows it. curl keeps the store it
// builds from a CA file between connections, so a new connection does not
// parse the bundle again.
class TTrustBundle
{
public:
    // The bundle for the current settings; empty when no extra file is set
    // (curl then uses the system's bundle alone) or the bundle cannot be made.
    QByteArray PathFor(const QString &extraCaFile, const QByteArray &systemBundle)
    {
        if (extraCaFile.isEmpty())
            return QByteArray();
        QMutexLocker lock(&FMutex);
        if (extraCaFile != FExtraCaFile || !FFile) {
            FExtraCaFile = extraCaFile;
            FFile = Write(extraCaFile, systemBundle);
            FPath = FFile ? QFile::encodeName(FFile->fileName()) : QByteArray();
        }
        return FPath;
    }

private:
    static std::unique_ptr<QTemporaryFile> Write(const QString &extraCaFile, const QByteArray &systemBundle)
    {
        QFile extra(extraCaFile);
        if (!extra.open(QIODevice::ReadOnly))
            return nullptr;
        QByteArray bundle;
        QFile system(QFile::decodeName(systemBundle));
        if (!systemBundle.isEmpty() && system.open(QIODevice::ReadOnly))
            bundle = system.readAll() + '\n';
        bundle += extra.readAll();
        auto file = std::make_unique<QTemporaryFile>();
        if (!file->open() || file->write(bundle) != bundle.size() || !file->flush())
            return nullptr;
        return file;
    }

    QMutex FMutex;
    QString FExtraCaFile;
    std::unique_ptr<QTemporaryFile> FFile;
    QByteArray FPath; // FFile's name, asked for by every request
};

TTrustBundle &TrustBundle()
{
    static TTrustBundle bundle;
    return bundle;
}

// The system bundle curl was built to use: the same for every handle, read
// once (every request asks). Never freed, like AcceptedEncodings().
const QByteArray &SystemCaBundle(CURL *curl)
{
    static const QByteArray *const bundle = [curl] {
        char *path = nullptr;
        if (curl_easy_getinfo(curl, CURLINFO_CAINFO, &path) == CURLE_OK && path)
            return new QByteArray(path);
        return new QByteArray();
    }();
    return *bundle;
}

// ---- reply collection ---------------------------------------------------------------

// Curl hands the body over decompressed, so the limit counts what the reply
// grows to in memory, not what came over the wire.
template <typename Sink>
size_t AppendBodyTo(char *data, size_t size, size_t count, void *user)
{
    auto *sink = static_cast<Sink *>(user);
    const size_t bytes = size * count;
    if (qint64(bytes) > sink->limit - sink->body->size()) {
        sink->tooLarge = true;
        return 0; // curl ends the exchange with a write error
    }
    sink->body->append(data, qsizetype(bytes));
    return bytes;
}

size_t AppendHeader(char *data, size_t size, size_t count, void *user)
{
    auto *reply = static_cast<HttpReply *>(user);
    const qsizetype bytes = qsizetype(size * count);
    const QByteArrayView line(data, bytes);
    // The lines are kept as they come, one append each; HttpReply splits
    // them only when a header is asked for, which a poll never does.
    if (line.startsWith("HTTP/"))
        reply->head.resize(0); // a new response (after a redirect or 100 Continue); the room stays
    else if (line.contains(':'))
        reply->head.append(line);
    return size * count;
}

// ---- request set-up -------------------------------------------------------------------

// The encodings curl decodes, in the words curl uses for them when asked for
// "all it knows" (""): made once, where "" made the list anew for every
// request. The text is never freed: the engine's thread may still set up a
// request while the process's statics are destroyed at its exit.
const char *AcceptedEncodings()
{
    static const char *const list = [] {
        const curl_version_info_data *info = curl_version_info(CURLVERSION_NOW);
        QByteArrayList names;
        if (info->features & CURL_VERSION_LIBZ)
            names << "deflate" << "gzip";
        if (info->features & CURL_VERSION_BROTLI)
            names << "br";
        if (info->features & CURL_VERSION_ZSTD)
            names << "zstd";
        return qstrdup(names.join(", ").constData());
    }();
    return list;
}

// Whether the environment names a proxy for https (https_proxy, all_proxy,
// in either case), which curl looks up for every request, with the hosts
// exempt from it (no_proxy): six variables each time. The environment of a
// running program does not change, so when it names none, every request
// says "no proxy" at once, which is what curl would have found.
bool ProxyFromEnvironment()
{
    static const bool named = [] {
        for (const char *name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            if (!qEnvironmentVariableIsEmpty(name))
                return true;
        return false;
    }();
    return named;
}

// curl asks OpenSSL to free a connection's read and write buffers whenever
// they run empty, which is after every exchange: each poll then allocated
// and freed two buffers of some 17 KiB (and the allocator merged its free
// lists for each). A connection keeps them instead, some 34 KiB for each of
// the connections the cache holds. Nothing of the verification changes.
CURLcode KeepTlsBuffers(CURL *, void *context, void *)
{
    SSL_CTX_clear_mode(static_cast<SSL_CTX *>(context), SSL_MODE_RELEASE_BUFFERS);
    return CURLE_OK;
}

// The certificates curl is to trust: the bundle with the extra CA file,
// empty for the system's own.
QByteArray TrustedBundle(CURL *curl)
{
    return TrustBundle().PathFor(AppSettings().ExtraCaFile, SystemCaBundle(curl));
}

void SetTrust(CURL *curl, const QByteArray &trusted)
{
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray &systemBundle = SystemCaBundle(curl);
    if (!trusted.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, trusted.constData());
    // With a folder of certificates beside the bundle, curl builds the whole
    // store again for every new connection (it caches only a store made from
    // a bundle alone): tens of milliseconds of the engine's time per
    // handshake. The bundle holds the same system certificates as the folder.
    if (!trusted.isEmpty() || !systemBundle.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, KeepTlsBuffers);
}

void SetTiming(CURL *curl, const HttpRequest &request)
{
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(request.timeoutMs));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(request.connectTimeoutMs));
    if (request.maxRedirects > 0) {
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, long(request.maxRedirects));
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    }
}

void SetMethodAndBody(CURL *curl, const HttpRequest &request, const QByteArray &body)
{
    const QByteArray method = request.method.toUpper();
    // curl sends a request again when a reused connection turns out closed
    // before any answer; a command or a write must never go out twice, so
    // those take a connection of their own.
    const bool idempotent = method == "GET" || method == "HEAD";
    if (!idempotent)
        curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
    if (method == "HEAD") {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else if (method != "GET") {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.constData());
    }
    if (!body.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    }
    // curl keeps copies of the texts it is given; the body is the exception.
    if (!request.basicUser.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(curl, CURLOPT_USERNAME, request.basicUser.toUtf8().constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, request.basicPassword.toUtf8().constData());
    }
}

// The addresses a thread's transfers asked for, as curl parses them. curl
// parses a request's address (and writes it out again whole) before it
// looks for a connection; a poll asks for the same address every time, so
// a transfer hands curl the parsed form (CURLOPT_CURLU, which curl takes
// over the address) beside the address itself (CURLOPT_URL, which curl
// still reports and retries with). Each is parsed once, the way curl
// parses CURLOPT_URL for these transfers. A transfer keeps the one it
// uses, so the table may forget it meanwhile.
class TParsedUrls
{
public:
    std::shared_ptr<CURLU> Find(const QByteArray &url)
    {
        if (const auto found = FParsed.constFind(url); found != FParsed.cend())
            return found.value();
        CURLU *parsed = curl_url();
        if (!parsed || curl_url_set(parsed, CURLUPART_URL, url.constData(), kCurlFlags) != CURLUE_OK) {
            curl_url_cleanup(parsed);
            return nullptr; // curl parses the address itself, and says what is wrong with it
        }
        if (FParsed.size() >= kMaxKept) // a fleet's polls fit many times over
            FParsed.clear();
        const std::shared_ptr<CURLU> kept(parsed, curl_url_cleanup);
        FParsed.insert(url, kept);
        return kept;
    }

private:
    // What curl 7.88 passes for CURLOPT_URL with CURLOPT_PATH_AS_IS set.
    static constexpr unsigned int kCurlFlags = CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME | CURLU_PATH_AS_IS;
    static constexpr qsizetype kMaxKept = 4096;
    QHash<QByteArray, std::shared_ptr<CURLU>> FParsed;
};

// The engine's thread's table. A synchronous client, on any thread, lets
// curl parse: its thread may be the one whose table is gone at exit.
std::shared_ptr<CURLU> ParsedUrl(HttpConnectionPool pool, const QByteArray &url)
{
    if (pool != HttpConnectionPool::Driver)
        return nullptr;
    thread_local TParsedUrls table;
    return table.Find(url);
}

// A GET with no body, no credentials and no redirects to follow: what a
// poll sends. Its set-up is the common one with only the address, the
// time-outs and the headers of its own.
bool IsPlainGet(const HttpRequest &request)
{
    return request.method.compare("GET", Qt::CaseInsensitive) == 0 && request.body.isEmpty()
           && request.basicUser.isEmpty() && request.maxRedirects <= 0;
}

// The Accept-Encoding line as curl writes it for the encodings it decodes.
const QByteArray &AcceptEncodingHeader()
{
    static const QByteArray *const line = new QByteArray(QByteArrayLiteral("Accept-Encoding: ") + AcceptedEncodings());
    return *line;
}

curl_slist *HeaderList(const HttpRequest &request)
{
    curl_slist *headers = nullptr;
    bool hasContentType = false;
    bool hasUserAgent = false;
    bool hasAcceptEncoding = false;
    for (const auto &h : request.headers)
        hasAcceptEncoding |= h.first.compare("Accept-Encoding", Qt::CaseInsensitive) == 0;
    // curl writes its own Accept-Encoding line right before the headers it
    // is given, formatting it anew for every request; at the head of the
    // list it goes out in the same place, made once. curl still decodes
    // what it names (CURLOPT_ACCEPT_ENCODING stays set).
    if (!hasAcceptEncoding && *AcceptedEncodings())
        headers = curl_slist_append(headers, AcceptEncodingHeader().constData());
    for (const auto &h : request.headers) {
        hasContentType |= h.first.compare("Content-Type", Qt::CaseInsensitive) == 0;
        hasUserAgent |= h.first.compare("User-Agent", Qt::CaseInsensitive) == 0;
        headers = curl_slist_append(headers, (h.first + ": " + h.second).constData());
    }
    // A body without a content type goes out without one, instead of curl's
    // form-encoded default.
    if (!request.body.isEmpty() && !hasContentType)
        headers = curl_slist_append(headers, "Content-Type:");
    // Among the headers rather than as curl's user agent, which curl
    // formats anew, byte by byte, for every request.
    if (!hasUserAgent)
        headers = curl_slist_append(headers, "User-Agent: CalvorDesktop/" CALVOR_VERSION);
    return headers;
}

} // namespace

HttpTransfer::HttpTransfer(HttpConnectionPool Pool)
    : m_pool(Pool)
{
    Shared();
    m_curl = curl_easy_init();
}

HttpTransfer::~HttpTransfer()
{
    curl_slist_free_all(m_headers);
    if (m_curl)
        curl_easy_cleanup(m_curl);
}

void HttpTransfer::InitGlobals()
{
    Shared();
    TrustBundle();
    AppSettings();
}

// Room for a head a few bytes longer than the last (lengths and dates vary
// from one reply to the next).
constexpr qsizetype kHeadSlack = 32;

bool HttpTransfer::prepare(const HttpRequest &request)
{
    m_reply = HttpReply();
    // Room for a head a little longer than the last one (kHeadSlack),
    // which curl hands over a line at a time: one allocation instead of
    // one per line.
    m_reply.head.reserve(m_headRoom);
    if (!m_curl) {
        m_reply.error = QStringLiteral("the HTTP layer could not start");
        return false;
    }
    const QByteArray url = HttpClient::BuildUrl(request, &m_reply.error);
    if (url.isEmpty())
        return false;

    CURL *curl = m_curl;
    const QByteArray trusted = TrustedBundle(curl);
    // A plain GET after a plain GET, with the same trust, changes only the
    // address, the time-outs and the headers: the handle keeps the rest,
    // which is the same for both, instead of a reset and some twenty
    // options made again (a poll's set-up). Anything else starts from a
    // reset, so nothing of a request before it (method, body, credentials,
    // redirects) reaches it, nor it the plain ones after it.
    const bool plain = IsPlainGet(request);
    if (plain && m_plainSetUp && trusted == m_trusted) {
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        m_parsedUrl = ParsedUrl(m_pool, url);
        curl_easy_setopt(curl, CURLOPT_CURLU, m_parsedUrl.get());
        SetTiming(curl, request);
        SetHeaders(request);
        m_sink = {&m_reply.body, qMax<qint64>(0, request.maxReplyBytes), false};
        return true;
    }
    curl_easy_reset(curl);
    m_parsedUrl = plain ? ParsedUrl(m_pool, url) : nullptr;
    curl_easy_setopt(curl, CURLOPT_CURLU, m_parsedUrl.get());
    m_plainSetUp = plain;
    m_trusted = trusted;
    curl_easy_setopt(curl, CURLOPT_SHARE,
                     m_pool == HttpConnectionPool::Process ? Shared().clients.share : Shared().drivers.share);
    // The connection cache is shared by every transfer of the process, but
    // each transfer trims it to its own limit when it hands its connection
    // back (5 by default): with dozens of cards polling at once that closed
    // live connections all the time and paid a TLS handshake per request.
    curl_easy_setopt(curl, CURLOPT_MAXCONNECTS, HttpTransfer::kMaxCachedConnections);
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, AcceptedEncodings());
    if (!ProxyFromEnvironment()) {
        curl_easy_setopt(curl, CURLOPT_PROXY, "");
        curl_easy_setopt(curl, CURLOPT_NOPROXY, "");
    }
    SetTrust(curl, trusted);
    SetTiming(curl, request);
    m_body = request.body;
    SetMethodAndBody(curl, request, m_body);
    SetHeaders(request);

    m_sink = {&m_reply.body, qMax<qint64>(0, request.maxReplyBytes), false};
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBodyTo<BodySink>);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &m_sink);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, AppendHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &m_reply);
    return true;
}

void HttpTransfer::SetHeaders(const HttpRequest &request)
{
    // A poll sends the headers of the one before it (the same token): the
    // list curl reads them from is kept and made again only when they change.
    const bool withBody = !request.body.isEmpty();
    if (!m_headers || request.headers != m_headerSource || withBody != m_headersWithBody) {
        curl_slist_free_all(m_headers);
        m_headers = HeaderList(request);
        m_headerSource = request.headers;
        m_headersWithBody = withBody;
    }
    curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, m_headers);
}

HttpReply HttpTransfer::finish(CURLcode result)
{
    HttpReply reply = std::move(m_reply);
    m_reply = HttpReply();
    m_headRoom = reply.head.size() + kHeadSlack;
    m_body = QByteArray();
    if (!reply.error.isEmpty()) // refused by prepare(): nothing went out
        return reply;
    const bool tooLarge = m_sink.tooLarge;
    m_sink = BodySink();
    if (result != CURLE_OK) {
        reply.error = tooLarge ? QStringLiteral("the reply is larger than the limit")
                               : QString::fromUtf8(curl_easy_strerror(result));
        reply.overLimit = tooLarge;
        reply.status = 0;
        reply.body.clear();
        if (tooLarge) {
            // The head had come: its status tells a reply from a refusal.
            long status = 0;
            curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status);
            reply.status = int(status);
        }
        return reply;
    }
    long status = 0;
    curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status);
    reply.status = int(status);
    return reply;
}
