/*
 * Carries out web transfers on one background thread with libcurl's multi interface. Jobs and
 * cancellations come in through queues guarded by a single mutex; the loop in run() swaps them
 * into local vectors, builds a transfer for each job and drives the active ones together. An ended
 * transfer goes through finish(), which turns curl's code, the HTTP status and the body into an
 * outcome. Outcomes gather in a local list, are published under the mutex at the start of the next
 * pass, and leave through takeFinished(). The curl handles stay on the worker thread, so they need
 * no lock.
 */
#include "platform/net/download_worker.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <string_view>
#include <system_error>

namespace engine::detail {
namespace {

// How long the worker waits on sockets before it looks at its queues again; also the longest a
// shutdown waits for it.
constexpr int kPollMs = 20;

// The curl global setup belongs to the whole process, so this flag lets it run once even when
// several workers are created.
std::once_flag g_curlInit;

// Curl keeps raw pointers to this object and to its error buffer, so it lives on the heap and must
// not move or die before its handle is cleaned up. It has no destructor that frees the handle:
// release in run() does that and sets easy to null.
struct Transfer {
    DownloadJob job;
    CURL* easy{nullptr};
    std::string body;
    std::string statusLine;
    // Lets finish() tell a stop at the size limit from other write errors, since curl reports both
    // with the same code.
    bool tooLarge{false};
    char errorText[CURL_ERROR_SIZE]{};
};

// Curl calls this for each piece of the body, possibly many times in one transfer.
std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // Subtracting from the limit avoids a sum that could overflow; the first test keeps the
    // subtraction from going below zero. With a limit of 100 and 90 bytes stored, 10 more are
    // accepted (90 > 90 is false) and 20 are refused (90 > 80).
    if (bytes > t->job.options.maxBytes || t->body.size() > t->job.options.maxBytes - bytes) {
        // Returning a short count makes curl abort the transfer.
        t->tooLarge = true;
        return 0;
    }
    t->body.append(data, bytes);
    return bytes;
}

// Curl passes one header line at a time, without a terminating zero, so the length must come from
// size and count. Returning anything but the full length would abort the transfer.
std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    std::string_view line(data, bytes);
    if (line.starts_with("HTTP/")) {
        // Each reply (redirects, 100 Continue) starts with a new status line; the last one counts.
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) {
            line.remove_suffix(1);
        }
        t->statusLine = std::string(line);
    }
    return bytes;
}

// Codes not listed give an empty string, which statusText() takes as having nothing to add.
const char* reasonPhrase(long code) {
    switch (code) {
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 402:
        return "Payment Required";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 406:
        return "Not Acceptable";
    case 408:
        return "Request Timeout";
    case 409:
        return "Conflict";
    case 410:
        return "Gone";
    case 413:
        return "Payload Too Large";
    case 414:
        return "URI Too Long";
    case 415:
        return "Unsupported Media Type";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    default:
        return "";
    }
}

/// "HTTP/1.1 404 Not Found" as the server sent it, completed when it sent no reason (HTTP/2).
std::string statusText(const std::string& line, long code) {
    const std::string reason = reasonPhrase(code);
    // Without a stored status line one is built from the code: 404 gives "HTTP/1.1 404 Not Found",
    // an unlisted 599 gives "HTTP/1.1 599".
    if (line.empty()) {
        return "HTTP/1.1 " + std::to_string(code) + (reason.empty() ? "" : " " + reason);
    }
    // A reason can only follow a second space. "HTTP/2 404" has one space and becomes "HTTP/2 404
    // Not Found"; "HTTP/1.1 404 Missing" has two and stays as it is. onHeader() has already
    // trimmed trailing spaces, so an empty reason does not leave a misleading second one.
    const std::size_t first = line.find(' ');
    const std::size_t second = first == std::string::npos ? std::string::npos : line.find(' ', first + 1);
    if (second == std::string::npos && !reason.empty()) {
        return line + " " + reason;
    }
    return line;
}

// std::to_string writes six decimals: 2.5 goes from "2.500000" to "2.5", and 10 from "10.000000"
// to "10." and then "10". The point stops the zero stripping, so the zero of 10 itself survives.
std::string secondsText(float s) {
    std::string t = std::to_string(s);
    while (t.size() > 1 && t.back() == '0') {
        t.pop_back();
    }
    if (!t.empty() && t.back() == '.') {
        t.pop_back();
    }
    return t;
}

// Must run before the handle is released, because it still queries it. It moves the body out of
// the transfer, so it can be called once per transfer. The transport failures return early with an
// empty body, but keep a status code if one had arrived.
DownloadOutcome finish(Transfer& t, CURLcode code) {
    DownloadOutcome out;
    out.id = t.job.id;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    out.responseCode = status;
    // The error buffer holds the more specific text but may be left empty, in which case curl's
    // general text for the code is used.
    const std::string detail = t.errorText[0] != '\0' ? std::string(t.errorText) : curl_easy_strerror(code);
    const auto fail = [&](WebRequestResult r, std::string text) {
        out.result = r;
        out.error = std::move(text);
    };
    switch (code) {
    case CURLE_OK:
        break;
    case CURLE_WRITE_ERROR:
    case CURLE_FILESIZE_EXCEEDED:
        // The limit can be hit in two ways: curl refuses a reply whose size is known to be too
        // large, or onBody() stops one that grows past it.
        if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            fail(WebRequestResult::DataProcessingError,
                 "Reply is larger than the limit of " + std::to_string(t.job.options.maxBytes) + " bytes");
        } else {
            fail(WebRequestResult::ConnectionError, "Failed to store the reply (" + detail + ")");
        }
        return out;
    case CURLE_OPERATION_TIMEDOUT:
        // The seconds shown are the ones really applied, since startTransfer() writes its
        // corrected timeout back into the options.
        fail(WebRequestResult::ConnectionError,
             "Request timeout: no complete reply within " + secondsText(t.job.options.timeoutSeconds) + " s");
        return out;
    case CURLE_COULDNT_RESOLVE_HOST:
        fail(WebRequestResult::ConnectionError, "Cannot resolve destination host (" + detail + ")");
        return out;
    case CURLE_COULDNT_RESOLVE_PROXY:
        fail(WebRequestResult::ConnectionError, "Cannot resolve proxy (" + detail + ")");
        return out;
    case CURLE_COULDNT_CONNECT:
        fail(WebRequestResult::ConnectionError, "Cannot connect to destination host (" + detail + ")");
        return out;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_USE_SSL_FAILED:
        fail(WebRequestResult::ConnectionError, "Unable to complete SSL connection (" + detail + ")");
        return out;
    case CURLE_TOO_MANY_REDIRECTS:
        fail(WebRequestResult::ConnectionError,
             "Redirect limit exceeded (" + std::to_string(t.job.options.maxRedirects) + ")");
        return out;
    case CURLE_UNSUPPORTED_PROTOCOL:
        fail(WebRequestResult::ConnectionError,
             "Redirect refused: only http and https addresses are allowed (" + detail + ")");
        return out;
    case CURLE_URL_MALFORMAT:
        fail(WebRequestResult::ConnectionError, "Malformed URL (" + detail + ")");
        return out;
    case CURLE_GOT_NOTHING:
        fail(WebRequestResult::ConnectionError, "Received no data in response");
        return out;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        fail(WebRequestResult::ConnectionError, "Connection lost (" + detail + ")");
        return out;
    default:
        fail(WebRequestResult::ConnectionError, "Network error (" + detail + ")");
        return out;
    }
    // The transfer itself worked but the server reported an error. The body is kept so the caller
    // can read the server's explanation, and no image decoding is tried on it.
    if (status >= 400) {
        fail(WebRequestResult::ProtocolError, statusText(t.statusLine, status));
        out.body = std::move(t.body);
        return out;
    }
    if (t.job.kind == WebRequestKind::Texture) {
        // Decoding happens here, on the worker thread. The span points into t.body, so the body
        // may be moved out only afterwards.
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(t.body.data());
        Result<DecodedImage> image = decodeImage(std::span<const std::uint8_t>(bytes, t.body.size()));
        if (image) {
            out.image = std::move(image).value();
        } else {
            fail(WebRequestResult::DataProcessingError, "Failed to decode the image: " + image.error());
        }
    }
    // An empty error is the sign of success here. The result starts as ConnectionError, so it has
    // to be set explicitly; after a failed decode the DataProcessingError stays and the body is
    // still delivered.
    if (out.error.empty()) {
        out.result = WebRequestResult::Success;
    }
    out.body = std::move(t.body);
    return out;
}

// Gives a job that never became a transfer an outcome too, so its request does not stay pending.
DownloadOutcome failedStart(const DownloadJob& job, std::string why) {
    DownloadOutcome out;
    out.id = job.id;
    out.result = WebRequestResult::ConnectionError;
    out.error = std::move(why);
    return out;
}

// Returns null and fills error on failure, leaving no curl handle behind. On success the handle is
// registered with multi, which must not be null, and the caller has to release it before the
// object is destroyed.
std::unique_ptr<Transfer> startTransfer(DownloadJob job, CURLM* multi, std::string& error) {
    auto t = std::make_unique<Transfer>();
    t->job = std::move(job);
    t->easy = curl_easy_init();
    if (t->easy == nullptr) {
        error = "Network error (could not create a transfer)";
        return nullptr;
    }
    CURL* e = t->easy;
    const WebRequestOptions& o = t->job.options;
    // Zero, negative, infinite and NaN timeouts fall back to 10 seconds.
    const float timeout =
        std::isfinite(o.timeoutSeconds) && o.timeoutSeconds > 0.0f ? o.timeoutSeconds : 10.0f;
    t->job.options.timeoutSeconds = timeout;
    // Curl reads 0 as no timeout, so very short values are raised to 1 ms: 0.0001 s rounds to 0
    // and becomes 1, while 2.5 s becomes 2500.
    const long timeoutMs = std::max(1L, std::lround(static_cast<double>(timeout) * 1000.0));
    curl_easy_setopt(e, CURLOPT_URL, t->job.url.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    // Only http and https, for the first address and for every redirect.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Narrows the choice further by the starting address: one that begins with https can only be
    // redirected to https.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, redirectProtocolsFor(t->job.url));
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    // A negative count would mean unlimited redirects to curl; clamped to 0 it refuses any
    // redirect.
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, o.maxRedirects)));
    // This limit spans the whole transfer, redirects included. The connect limit below is set
    // equal to it, so connecting may use up the full time but no more.
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    // Threads and signals do not mix; the threaded resolver needs no alarm.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Cleaning up a transfer mid-lookup would otherwise wait for the resolver thread: shutting the
    // game down must not hang on a slow DNS server.
    curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBytes));
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_USERAGENT, t->job.userAgent.c_str());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    // The smart pointer frees only the Transfer, so the handle needs its own cleanup on this path.
    if (curl_multi_add_handle(multi, e) != CURLM_OK) {
        curl_easy_cleanup(e);
        error = "Network error (could not start the transfer)";
        return nullptr;
    }
    return t;
}

} // namespace

const char* redirectProtocolsFor(std::string_view url) {
    constexpr std::string_view kHttps = "https:";
    bool https = url.size() >= kHttps.size();
    for (std::size_t i = 0; https && i < kHttps.size(); ++i) {
        https = std::tolower(static_cast<unsigned char>(url[i])) == kHttps[i];
    }
    return https ? "https" : "http,https";
}

DownloadWorker::DownloadWorker() {
    try {
        // Started in the body, when the mutex and queues that run() uses at once are already
        // constructed.
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // running() stays false; the system fails the requests.
    }
}

// Jobs not yet finished are dropped without an outcome. The flag is set under the mutex so that
// the worker cannot miss it between testing its wait condition and falling asleep.
DownloadWorker::~DownloadWorker() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

// Only queues the job. A sleeping worker wakes at once; one with active transfers sees the job
// after its current poll, up to kPollMs later.
void DownloadWorker::submit(DownloadJob job) {
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_all();
}

// A cancelled job yields no outcome, unless it had already finished: outcomes waiting to be
// published or taken are not searched, so the caller must cope with one for an id it cancelled.
// Unknown ids have no effect.
void DownloadWorker::cancel(std::uint64_t id) {
    {
        std::lock_guard lock(m_mutex);
        m_cancels.push_back(id);
    }
    m_wake.notify_all();
}

// Swapping empties the queue in one step and keeps the lock short; each outcome is handed out
// once.
std::vector<DownloadOutcome> DownloadWorker::takeFinished() {
    std::lock_guard lock(m_mutex);
    std::vector<DownloadOutcome> out;
    out.swap(m_finished);
    return out;
}

void DownloadWorker::run() {
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURLM* multi = curl_multi_init();
    std::vector<std::unique_ptr<Transfer>> active;
    std::vector<DownloadOutcome> done;
    // The handle must leave the multi handle before it is cleaned up. The null left behind marks
    // the entry for removal from active.
    const auto release = [&](Transfer& t) {
        curl_multi_remove_handle(multi, t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
    };
    while (true) {
        std::vector<DownloadJob> jobs;
        std::vector<std::uint64_t> cancels;
        {
            std::unique_lock lock(m_mutex);
            // Publishing comes before the wait below; otherwise the last outcomes would sit here
            // until some new job woke the thread.
            for (DownloadOutcome& o : done) {
                m_finished.push_back(std::move(o));
            }
            done.clear();
            // Sleeps without a time limit only when no transfer needs driving. The condition also
            // covers work queued before the wait began and spurious wakeups.
            if (active.empty()) {
                m_wake.wait(lock, [&] { return m_stopping || !m_jobs.empty() || !m_cancels.empty(); });
            }
            if (m_stopping) {
                break;
            }
            jobs.swap(m_jobs);
            cancels.swap(m_cancels);
        }
        // Cancellations run before the new jobs start, so a job submitted and cancelled between
        // two passes never reaches the network. The two queues keep no common order, so an id must
        // not be reused for a new job while its cancellation is pending.
        for (std::uint64_t id : cancels) {
            jobs.erase(
                std::remove_if(jobs.begin(), jobs.end(), [id](const DownloadJob& j) { return j.id == id; }),
                jobs.end());
            for (auto& t : active) {
                if (t->job.id == id) {
                    release(*t);
                }
            }
            active.erase(std::remove_if(active.begin(), active.end(),
                                        [](const auto& t) { return t->easy == nullptr; }),
                         active.end());
        }
        for (DownloadJob& job : jobs) {
            std::string error;
            // startTransfer() takes the job over, so what a failure report needs is saved first.
            // The address and user agent stay empty because failedStart() reads only the id.
            const DownloadJob copy{job.id, {}, job.kind, job.options, {}};
            if (multi == nullptr) {
                done.push_back(failedStart(copy, "Network error (the download service could not start)"));
                continue;
            }
            std::unique_ptr<Transfer> t = startTransfer(std::move(job), multi, error);
            if (!t) {
                done.push_back(failedStart(copy, std::move(error)));
                continue;
            }
            active.push_back(std::move(t));
        }
        // Goes back to publish any start failures and then sleep.
        if (active.empty()) {
            continue;
        }
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) {
                continue;
            }
            // Both values are copied out first, because the message becomes invalid once release()
            // removes the handle.
            CURL* easy = msg->easy_handle;
            const CURLcode code = msg->data.result;
            auto it =
                std::find_if(active.begin(), active.end(), [easy](const auto& t) { return t->easy == easy; });
            if (it == active.end()) {
                continue;
            }
            // The order matters: finish() needs the live handle, and release() needs the entry
            // that erase() destroys.
            done.push_back(finish(**it, code));
            release(**it);
            active.erase(it);
        }
        if (!active.empty()) {
            // Returns early on socket activity. The time limit bounds how long new jobs,
            // cancellations or a stop go unnoticed.
            curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
        }
    }
    // Transfers cut off by a stop are released without an outcome, before the multi handle they
    // belong to is destroyed.
    for (auto& t : active) {
        release(*t);
    }
    if (multi != nullptr) {
        curl_multi_cleanup(multi);
    }
}

} // namespace engine::detail
