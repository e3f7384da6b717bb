/*
 * Carries each download from sending to delivery on the main thread. send() lists the request in
 * m_inFlight, then either submits a job to the worker or puts a ready-made refusal in m_pending.
 * frameBegin() merges both sources, finds the request for each outcome by id, stores the result
 * and then runs the callback. The in-flight list decides who still gets an answer: an outcome
 * whose id is no longer there is dropped.
 */
#include "platform/net/web_request_system.hpp"

#include "platform/application.hpp"
#include "platform/log.hpp"
#include "platform/net/download_worker.hpp"
#include "platform/net/web_address.hpp"
#include "platform/render/texture.hpp"

#include <algorithm>
#include <exception>

namespace engine {
namespace {
// Gives failures found on the main thread the same form as worker results, so frameBegin()
// delivers both in one way.
detail::DownloadOutcome refusal(std::uint64_t id, std::string why) {
    detail::DownloadOutcome o;
    o.id = id;
    o.result = WebRequestResult::ConnectionError;
    o.error = std::move(why);
    return o;
}
} // namespace

WebRequestSystem::WebRequestSystem() = default;

WebRequestSystem::~WebRequestSystem() {
    // Stop the worker first so nothing finishes behind our back, then fail what is left quietly:
    // the game that asked is going away, so no callback runs.
    m_worker.reset();
    for (Entry& e : m_inFlight) {
        e.request->m_callback = nullptr;
        e.request->finish(WebRequestResult::ConnectionError, "Request aborted: the game is shutting down", 0,
                          {}, nullptr);
    }
    m_inFlight.clear();
}

void WebRequestSystem::send(const std::shared_ptr<WebRequest>& request) {
    WebRequest& r = *request;
    // Ids count up from 1, so the 0 of a request that was not sent matches no entry.
    r.m_id = ++m_nextId;
    r.m_system = this;
    // Listed before the address check, because a refusal reaches its request through this entry as
    // well.
    m_inFlight.push_back({request, Time::frameCount()});
    const WebAddress address = checkWebAddress(r.m_url, true);
    if (!address.ok()) {
        // Refused before any traffic; still reported in a later frame like every other result.
        m_pending.push_back(refusal(r.m_id, "Refused address: " + address.error));
        return;
    }
    if (!m_worker) {
        m_worker = std::make_unique<detail::DownloadWorker>();
    }
    if (!m_worker->running()) {
        m_pending.push_back(refusal(r.m_id, "Network error (the download worker could not be started)"));
        return;
    }
    detail::DownloadJob job;
    job.id = r.m_id;
    job.url = address.url;
    job.kind = r.m_kind;
    job.options = r.m_options;
    job.userAgent = Application::productName() + "/" + Application::version();
    m_worker->submit(std::move(job));
}

void WebRequestSystem::abort(WebRequest& request) {
    const std::uint64_t id = request.m_id;
    if (m_worker) {
        m_worker->cancel(id);
    }
    // An outcome may already be waiting, and removing the entry is what makes frameBegin() skip
    // it. The entry may also hold the last shared pointer, so request must not be used after this.
    m_inFlight.erase(std::remove_if(m_inFlight.begin(), m_inFlight.end(),
                                    [id](const Entry& e) { return e.request->m_id == id; }),
                     m_inFlight.end());
}

void WebRequestSystem::frameBegin() {
    std::vector<detail::DownloadOutcome> outcomes;
    // Leaves m_pending empty, so the loop below can hold outcomes back in it for the next frame.
    outcomes.swap(m_pending);
    if (m_worker) {
        for (detail::DownloadOutcome& o : m_worker->takeFinished()) {
            outcomes.push_back(std::move(o));
        }
    }
    const std::uint64_t frame = Time::frameCount();
    for (detail::DownloadOutcome& o : outcomes) {
        auto it = std::find_if(m_inFlight.begin(), m_inFlight.end(),
                               [&](const Entry& e) { return e.request->m_id == o.id; });
        if (it == m_inFlight.end()) {
            continue; // aborted meanwhile
        }
        // A request sent in frame 7 is held while frame is 7 and delivered when it is 8.
        if (it->sentFrame >= frame) {
            // Sent during this frame's start (from another callback): answered next frame.
            m_pending.push_back(std::move(o));
            continue;
        }
        // The local pointer keeps the request alive through its callback. The entry goes first
        // because a callback may send or abort requests, which changes m_inFlight and would
        // invalidate the iterator.
        std::shared_ptr<WebRequest> request = std::move(it->request);
        m_inFlight.erase(it);
        std::shared_ptr<Texture2D> texture;
        if (o.result == WebRequestResult::Success && request->m_kind == WebRequestKind::Texture) {
            texture = std::make_shared<Texture2D>();
            texture->setPixels(o.image.width, o.image.height, std::move(o.image.rgba));
        }
        request->finish(o.result, std::move(o.error), o.responseCode, std::move(o.body), std::move(texture));
        WebRequest::Callback callback = std::move(request->m_callback);
        request->m_callback = nullptr;
        // A destroyed owner and no owner both read as an empty Ref; m_hasOwner tells them apart.
        const bool ownerGone = request->m_hasOwner && !request->m_owner;
        if (!callback || ownerGone) {
            continue;
        }
        // A throwing callback must not take the frame down with it.
        try {
            callback(*request);
        } catch (const std::exception& e) {
            Log::error(std::string("Download callback failed: ") + e.what());
        } catch (...) {
            Log::error("Download callback failed");
        }
    }
}

} // namespace engine
