#include "rt/net/http.h"

// Every call goes through the pointers below, which curl's type-checking macros
// would not let through.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>

#include "rt/net/codec.h"
#include "rt/sys/shared_library.h"

namespace rt {

namespace {

CURLM* asMulti(void* p) { return static_cast<CURLM*>(p); }

#define ZV_CURL_FUNCTIONS(X)                                                                  \
    X(curl_global_init) X(curl_easy_init) X(curl_easy_cleanup) X(curl_easy_setopt)            \
    X(curl_easy_getinfo) X(curl_easy_strerror) X(curl_free) X(curl_multi_init)                \
    X(curl_multi_cleanup) X(curl_multi_add_handle) X(curl_multi_remove_handle)                \
    X(curl_multi_perform) X(curl_multi_info_read) X(curl_slist_append) X(curl_slist_free_all) \
    X(curl_url) X(curl_url_cleanup) X(curl_url_get) X(curl_url_set)

struct CurlFunctions {
#define ZV_CURL_POINTER(name) decltype(&::name) name = nullptr;
    ZV_CURL_FUNCTIONS(ZV_CURL_POINTER)
#undef ZV_CURL_POINTER
};

// libcurl once curlReady() said yes; every call below comes after that.
const CurlFunctions* lib = nullptr;
std::string curlProblem = "curl failed to initialise";

// libcurl is opened and curl_global_init run (once, before any other curl call) when
// the first request is sent: most runs send none, and the library with what it pulls
// in is a large part of a start.
bool curlReady() {
    static const bool ok = [] {
        static SharedLibrary so("libcurl.so.4");
        static CurlFunctions fns;
#define ZV_CURL_BIND(name) so.bind(fns.name, #name);
        ZV_CURL_FUNCTIONS(ZV_CURL_BIND)
#undef ZV_CURL_BIND
        if (!so.ok()) {
            curlProblem = so.error();
            return false;
        }
        if (fns.curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return false;
        lib = &fns;
        return true;
    }();
    return ok;
}

bool sendsFormInQuery(const std::string& method) {
    return method == "GET" || method == "HEAD" || method == "DELETE";
}

// A CR or LF in a header would let a value smuggle extra headers into the request.
bool isCleanHeaderPart(const std::string& s) { return s.find_first_of("\r\n") == std::string::npos; }

std::string lowercase(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
    return std::string(s);
}

// The scheme, host and port of an address, resolved against `base` when it is
// relative; nullopt when it cannot be read.
std::optional<std::string> originOf(const std::string& address, const std::string& base = {}) {
    CURLU* u = lib->curl_url();
    if (!u) return std::nullopt;
    std::optional<std::string> out;
    bool set = base.empty() || lib->curl_url_set(u, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK;
    if (set && lib->curl_url_set(u, CURLUPART_URL, address.c_str(), 0) == CURLUE_OK) {
        char *scheme = nullptr, *host = nullptr, *port = nullptr;
        if (lib->curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            lib->curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
            lib->curl_url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK)
            out = lowercase(scheme) + "://" + lowercase(host) + ":" + port;
        lib->curl_free(scheme);
        lib->curl_free(host);
        lib->curl_free(port);
    }
    lib->curl_url_cleanup(u);
    return out;
}

HttpResponse failure(HttpError error, std::string text) {
    HttpResponse r;
    r.error = error;
    r.errorText = std::move(text);
    return r;
}

}  // namespace

struct HttpClient::Transfer {
    RequestId id = 0;
    Callback done;
    CURL* easy = nullptr;
    bool inMulti = false;
    curl_slist* headerList = nullptr;
    std::string url;
    std::string body;  // must outlive the transfer: curl reads POSTFIELDS in place
    std::string received;
    std::size_t maxBody = 0;  // 0 = no limit
    bool tooLarge = false;
    std::size_t headerBytes = 0;  // of the response being read
    bool headersTooLarge = false;
    // With same-origin redirects only: the request's origin, the status of the
    // response being read, and the refused target.
    std::optional<std::string> origin;
    int lineStatus = 0;
    std::optional<std::string> refusedRedirect;
    std::map<std::string, std::string> headers;
    std::optional<std::int64_t> virtualDeadline;
    std::optional<HttpResponse> result;  // set once finished, until delivered
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy) lib->curl_easy_cleanup(easy);
        if (headerList) lib->curl_slist_free_all(headerList);
    }

    static size_t onBody(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        size_t n = size * count;
        if (t->maxBody && n > t->maxBody - t->received.size()) {
            // Anything short of n stops the transfer at once.
            t->tooLarge = true;
            t->received.clear();
            return 0;
        }
        t->received.append(data, n);
        return n;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        std::string_view line(data, size * count);
        // A status line starts a new response (a redirect, 100 Continue): only the
        // final response's headers are kept.
        if (line.starts_with("HTTP/")) {
            t->headers.clear();
            t->headerBytes = 0;
            size_t sp = line.find(' ');
            t->lineStatus = sp == std::string_view::npos ? 0 : std::atoi(std::string(line.substr(sp + 1, 3)).c_str());
        } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
            t->headerBytes += line.size();
            if (t->headerBytes > kMaxHeaderBytes) {
                t->headersTooLarge = true;
                return 0;  // anything short of the line stops the transfer
            }
            std::string name = lowercase(trim(line.substr(0, colon)));
            std::string value = trim(line.substr(colon + 1));
            // Refused before curl follows it, so nothing is sent to the other origin.
            if (t->origin && name == "location" && t->lineStatus >= 300 && t->lineStatus < 400 &&
                originOf(value, t->url) != t->origin) {
                t->refusedRedirect = value;
                return 0;
            }
            auto [it, fresh] = t->headers.try_emplace(name, value);
            if (!fresh) it->second += ", " + value;
        }
        return size * count;
    }
};

HttpClient::HttpClient(std::function<std::int64_t()> nowMs) : nowMs_(std::move(nowMs)) {}

HttpClient::~HttpClient() {
    abortAll();
    if (multi_) lib->curl_multi_cleanup(asMulti(multi_));
}

RequestId HttpClient::send(HttpRequest request, Callback done) {
    const RequestId id = nextId_++;
    auto owned = std::make_unique<Transfer>();
    Transfer& t = *owned;
    t.id = id;
    t.done = std::move(done);
    transfers_.emplace(id, std::move(owned));

    // Problems found before starting are still reported from poll(), so callers
    // see one code path and callbacks never run inside send().
    auto reject = [&](std::string why) {
        finish(t, failure(HttpError::Io, std::move(why)));
        return id;
    };
    if (!multi_ && curlReady()) multi_ = lib->curl_multi_init();
    if (!multi_) return reject("network unavailable (" + curlProblem + ")");

    t.url = std::move(request.url);
    std::string contentType = std::move(request.contentType);
    if (!request.form.empty()) {
        std::string encoded = formEncode(request.form);
        if (sendsFormInQuery(request.method)) {
            t.url += (t.url.find('?') == std::string::npos) ? '?' : '&';
            t.url += encoded;
        } else {
            if (!request.body.empty()) return reject("request has both form fields and a body");
            request.body = std::move(encoded);
            if (contentType.empty()) contentType = "application/x-www-form-urlencoded";
        }
    }
    if ((request.method == "GET" || request.method == "HEAD") && !request.body.empty()) {
        return reject(request.method + " request cannot carry a body");
    }
    t.body = std::move(request.body);

    t.easy = lib->curl_easy_init();
    if (!t.easy) return reject("curl_easy_init failed");
    CURL* e = t.easy;
    lib->curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
    lib->curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    lib->curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    lib->curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);  // no SIGALRM games: we share the process
    lib->curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    lib->curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    lib->curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    lib->curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    lib->curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");  // whatever curl can decode

    // Only web protocols, and redirects never downgrade an https request to http.
    // (TLS verification is left at curl's secure defaults on purpose.)
    const bool https = t.url.size() >= 6 && lowercase(t.url.substr(0, 6)) == "https:";
    lib->curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    lib->curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
#if LIBCURL_VERSION_NUM >= 0x075500
    lib->curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    lib->curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https");
#else
    lib->curl_easy_setopt(e, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    lib->curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(https ? CURLPROTO_HTTPS : CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif

    if (request.redirects == HttpRequest::Redirects::SameOrigin) {
        t.origin = originOf(t.url);
        if (!t.origin) return reject("not an address: " + t.url);
    }

    t.maxBody = request.maxBodyBytes;
    if (t.maxBody) {
        // A length announced in the headers is refused before the body starts.
        lib->curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.maxBody));
    }

    if (request.timeoutMs > 0) {
        lib->curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutMs));
        if (nowMs_) t.virtualDeadline = nowMs_() + request.timeoutMs;
    }

    const std::string& method = request.method;
    if (method == "GET") {
        lib->curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        lib->curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else {
        if (method != "POST") lib->curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
        if (method == "POST" || !t.body.empty()) {
            lib->curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
            lib->curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.body.data());
            // Without this curl would label every body as a form.
            if (contentType.empty()) contentType = "application/octet-stream";
        }
    }

    auto addHeader = [&](const std::string& line) { t.headerList = lib->curl_slist_append(t.headerList, line.c_str()); };
    if (!contentType.empty()) {
        if (!isCleanHeaderPart(contentType)) return reject("bad content type");
        addHeader("Content-Type: " + contentType);
    }
    addHeader("Expect:");  // no 100-continue round trip for larger bodies
    for (const auto& [name, value] : request.headers) {
        if (name.empty() || !isCleanHeaderPart(name) || !isCleanHeaderPart(value) || name.find(':') != std::string::npos) {
            return reject("bad header: " + name);
        }
        addHeader(value.empty() ? name + ";" : name + ": " + value);  // "Name;" sends an empty value
    }
    lib->curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);

    if (lib->curl_multi_add_handle(asMulti(multi_), e) != CURLM_OK) return reject("curl_multi_add_handle failed");
    t.inMulti = true;
    return id;
}

void HttpClient::abort(RequestId id) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return;
    release(*it->second);
    transfers_.erase(it);  // a stale entry left in ready_ is skipped at delivery
}

void HttpClient::abortAll() {
    for (auto& [id, t] : transfers_) release(*t);
    transfers_.clear();
    ready_.clear();
}

void HttpClient::release(Transfer& t) {
    if (t.inMulti) {
        lib->curl_multi_remove_handle(asMulti(multi_), t.easy);
        t.inMulti = false;
    }
}

void HttpClient::finish(Transfer& t, HttpResponse response) {
    release(t);
    t.result = std::move(response);
    ready_.push_back(t.id);
}

void HttpClient::poll() {
    if (polling_) return;  // re-entered from a callback
    polling_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{polling_};

    if (multi_ && !transfers_.empty()) {
        int running = 0;
        lib->curl_multi_perform(asMulti(multi_), &running);

        int left = 0;
        while (CURLMsg* msg = lib->curl_multi_info_read(asMulti(multi_), &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            lib->curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
            if (!t) continue;
            const CURLcode code = msg->data.result;
            HttpResponse r;
            if (code == CURLE_OK) {
                long status = 0;
                lib->curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
                r.status = static_cast<int>(status);
                r.body = std::move(t->received);
                r.headers = std::move(t->headers);
                if (r.status >= 400) {
                    r.error = HttpError::Io;
                    r.errorText = "HTTP status " + std::to_string(r.status);
                }
            } else if (t->refusedRedirect) {
                r.error = HttpError::Io;
                r.errorText = "a redirect to another origin was refused: " + *t->refusedRedirect;
            } else if (t->headersTooLarge) {
                r.error = HttpError::Io;
                r.errorText = "the reply's headers are larger than " + std::to_string(kMaxHeaderBytes) + " bytes";
            } else if (t->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
                r.error = HttpError::Io;
                r.errorText = "the reply is larger than " + std::to_string(t->maxBody) + " bytes";
            } else {
                r.error = (code == CURLE_OPERATION_TIMEDOUT) ? HttpError::Timeout : HttpError::Io;
                r.errorText = t->errorBuffer[0] ? t->errorBuffer : lib->curl_easy_strerror(code);
            }
            finish(*t, std::move(r));
        }

        // Virtual time-outs come after real completions: a reply that did arrive
        // in this poll wins over a deadline that passed in the same frame.
        if (nowMs_) {
            const std::int64_t now = nowMs_();
            for (auto& [id, t] : transfers_) {
                if (!t->result && t->virtualDeadline && now >= *t->virtualDeadline) {
                    finish(*t, failure(HttpError::Timeout, "timed out (virtual clock)"));
                }
            }
        }
    }
    deliverReady();
}

void HttpClient::deliverReady() {
    // Only what was ready on entry: anything a callback causes waits for the next
    // poll, so a callback that keeps re-sending cannot starve the frame.
    for (size_t n = ready_.size(); n > 0 && !ready_.empty(); --n) {
        const RequestId id = ready_.front();
        ready_.pop_front();
        auto it = transfers_.find(id);
        if (it == transfers_.end()) continue;  // aborted while waiting
        // Take the transfer out first, so the callback may abort or send anything.
        std::unique_ptr<Transfer> t = std::move(it->second);
        transfers_.erase(it);
        if (t->done) t->done(*t->result);
    }
}

}  // namespace rt
