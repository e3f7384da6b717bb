/*
 * Creates web requests, passes them to the current runtime's WebRequestSystem and keeps their
 * results. The get and getTexture variants all go through start(), which returns a request either
 * sent or already failed. finish() stores the final state; callers learn of it through a callback,
 * by awaiting done() or by reading the request.
 */
#include "platform/net/web_request.hpp"

#include "platform/log.hpp"
#include "platform/net/web_request_system.hpp"
#include "platform/render/texture.hpp"
#include "platform/runtime.hpp"

#include <exception>

namespace engine {

const char* toString(WebRequestResult result) {
    switch (result) {
    case WebRequestResult::InProgress:
        return "InProgress";
    case WebRequestResult::Success:
        return "Success";
    case WebRequestResult::ConnectionError:
        return "ConnectionError";
    case WebRequestResult::ProtocolError:
        return "ProtocolError";
    case WebRequestResult::DataProcessingError:
        return "DataProcessingError";
    }
    // Reached only by a value outside the cases above.
    return "?";
}

WebRequest::WebRequest(std::string url, WebRequestKind kind, const WebRequestOptions& options)
    : m_url(std::move(url)), m_kind(kind), m_options(options) {}

WebRequest::~WebRequest() = default;

// Hands back a request object even when nothing can be sent, so callers read failures from the
// request and need no null check. Null options select the system's defaults, or
// default-constructed ones when there is no runtime.
std::shared_ptr<WebRequest> WebRequest::start(std::string_view url, WebRequestKind kind,
                                              const WebRequestOptions* options) {
    Runtime* rt = Runtime::current();
    if (rt == nullptr) {
        std::shared_ptr<WebRequest> r(
            new WebRequest(std::string(url), kind, options ? *options : WebRequestOptions{}));
        r->finish(WebRequestResult::ConnectionError, "No game runtime is running to carry out the request", 0,
                  {}, nullptr);
        return r;
    }
    WebRequestSystem& system = rt->system<WebRequestSystem>();
    std::shared_ptr<WebRequest> r(
        new WebRequest(std::string(url), kind, options != nullptr ? *options : system.defaultOptions()));
    system.send(r);
    return r;
}

std::shared_ptr<WebRequest> WebRequest::get(std::string_view url) {
    return start(url, WebRequestKind::Text, nullptr);
}
std::shared_ptr<WebRequest> WebRequest::get(std::string_view url, const WebRequestOptions& options) {
    return start(url, WebRequestKind::Text, &options);
}
std::shared_ptr<WebRequest> WebRequest::getTexture(std::string_view url) {
    return start(url, WebRequestKind::Texture, nullptr);
}
std::shared_ptr<WebRequest> WebRequest::getTexture(std::string_view url, const WebRequestOptions& options) {
    return start(url, WebRequestKind::Texture, &options);
}

// A view into the stored body, not a copy: it is valid only while the request lives and finish()
// does not replace the body.
std::span<const std::uint8_t> WebRequest::data() const {
    return {reinterpret_cast<const std::uint8_t*>(m_body.data()), m_body.size()};
}

// There is one callback slot, so a later call replaces the earlier callback, and here also clears
// its owner. On a finished request the callback runs at once, inside this call, and is not stored.
void WebRequest::onComplete(Callback callback) {
    m_hasOwner = false;
    m_owner.reset();
    if (isDone()) {
        if (callback) {
            callback(*this);
        }
        return;
    }
    m_callback = std::move(callback);
}

void WebRequest::onComplete(Object& owner, Callback callback) {
    if (isDone()) {
        // The callback is skipped when the owner's life record no longer points to an object.
        if (callback && owner.life()->object != nullptr) {
            callback(*this);
        }
        return;
    }
    m_callback = std::move(callback);
    m_owner = Ref<Object>(&owner);
    // Records that an owner was given, separately from what m_owner refers to.
    m_hasOwner = true;
}

WaitAwaiter WebRequest::done() {
    // The weak pointer keeps a waiting sequence from holding the request alive.
    std::weak_ptr<WebRequest> self = weak_from_this();
    // A request that is gone can never finish; let the sequence go on rather than hang.
    return until([self] {
        const std::shared_ptr<WebRequest> r = self.lock();
        return !r || r->isDone();
    });
}

// Does nothing on a finished request, so its result stays.
void WebRequest::abort() {
    if (isDone()) {
        return;
    }
    // Must come before finish(), which clears m_system.
    if (m_system != nullptr) {
        m_system->abort(*this);
    }
    // Dropped so that an aborted request does not call back; the abort still shows in the result
    // and error text.
    m_callback = nullptr;
    finish(WebRequestResult::ConnectionError, "Request aborted", 0, {}, nullptr);
}

// Only stores the outcome and does not run m_callback. Clearing m_system ends the tie to the
// system.
void WebRequest::finish(WebRequestResult result, std::string error, long code, std::string body,
                        std::shared_ptr<Texture2D> texture) {
    m_result = result;
    m_error = std::move(error);
    m_responseCode = code;
    m_body = std::move(body);
    m_texture = std::move(texture);
    m_system = nullptr;
}

} // namespace engine
