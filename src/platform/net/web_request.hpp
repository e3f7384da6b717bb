#pragma once

#include "platform/coroutine.hpp"
#include "platform/fwd.hpp"
#include "platform/object.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace engine {

/// How a request ended.
enum class WebRequestResult : std::uint8_t {
    InProgress = 0,
    Success = 1,
    ConnectionError = 2,     ///< refused address, DNS, connect, TLS, time-out, aborted
    ProtocolError = 3,       ///< the server answered with an HTTP status of 400 or more
    DataProcessingError = 4, ///< reply too large, or the image could not be decoded
};
[[nodiscard]] const char* toString(WebRequestResult result);

/// What the reply is read as.
enum class WebRequestKind : std::uint8_t { Text = 0, Texture = 1 };

/// Limits of one request.
struct WebRequestOptions {
    /// Whole request, connect to last byte, in seconds of wall-clock time.
    float timeoutSeconds{10.0f};
    /// Largest reply body accepted, after decompression.
    std::size_t maxBytes{std::size_t{8} << 20};
    int maxRedirects{5};
};

/// An HTTP GET run by the engine's download worker. Only http and https addresses are fetched
/// (an address without a scheme is taken as https), redirects included. The result arrives on the
/// main thread at the start of a later frame: wait with `co_await req->done()` in a step sequence,
/// poll isDone(), or pass a completion callback.
class WebRequest : public std::enable_shared_from_this<WebRequest> {
  public:
    using Callback = std::function<void(WebRequest&)>;

    /// Starts a download of text with the runtime's default options.
    [[nodiscard]] static std::shared_ptr<WebRequest> get(std::string_view url);
    [[nodiscard]] static std::shared_ptr<WebRequest> get(std::string_view url,
                                                         const WebRequestOptions& options);
    /// Starts a download of an image, decoded into texture().
    [[nodiscard]] static std::shared_ptr<WebRequest> getTexture(std::string_view url);
    [[nodiscard]] static std::shared_ptr<WebRequest> getTexture(std::string_view url,
                                                                const WebRequestOptions& options);

    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;
    ~WebRequest();

    [[nodiscard]] const std::string& url() const { return m_url; }
    [[nodiscard]] WebRequestKind kind() const { return m_kind; }
    [[nodiscard]] const WebRequestOptions& options() const { return m_options; }

    [[nodiscard]] bool isDone() const { return m_result != WebRequestResult::InProgress; }
    [[nodiscard]] WebRequestResult result() const { return m_result; }
    /// Why it failed; empty on success. Protocol errors read like "HTTP/1.1 404 Not Found".
    [[nodiscard]] const std::string& error() const { return m_error; }
    /// HTTP status of the last reply (0 when none arrived).
    [[nodiscard]] long responseCode() const { return m_responseCode; }
    /// The reply body (also for protocol errors).
    [[nodiscard]] const std::string& text() const { return m_body; }
    [[nodiscard]] std::span<const std::uint8_t> data() const;
    /// The decoded image of a texture request that succeeded, else nullptr.
    [[nodiscard]] const std::shared_ptr<Texture2D>& texture() const { return m_texture; }

    /// Called on the main thread when the result arrives (at once when it already has).
    void onComplete(Callback callback);
    /// The same, skipped when owner has been destroyed by then.
    void onComplete(Object& owner, Callback callback);
    /// Awaitable in a step sequence: resumes in the update phase once the request is done. Held while
    /// the time scale is 0, as every until wait is: a screen shown while paused uses onComplete.
    [[nodiscard]] WaitAwaiter done();
    /// Gives up: done at once with a connection error "Request aborted"; no callback runs.
    void abort();

  private:
    friend class WebRequestSystem;
    WebRequest(std::string url, WebRequestKind kind, const WebRequestOptions& options);
    static std::shared_ptr<WebRequest> start(std::string_view url, WebRequestKind kind,
                                             const WebRequestOptions* options);
    void finish(WebRequestResult result, std::string error, long code, std::string body,
                std::shared_ptr<Texture2D> texture);

    std::string m_url;
    WebRequestKind m_kind;
    WebRequestOptions m_options;
    WebRequestResult m_result{WebRequestResult::InProgress};
    std::string m_error;
    long m_responseCode{0};
    std::string m_body;
    std::shared_ptr<Texture2D> m_texture;
    Callback m_callback;
    Ref<Object> m_owner;
    bool m_hasOwner{false};
    std::uint64_t m_id{0};
    WebRequestSystem* m_system{nullptr}; ///< set while in flight
};

} // namespace engine
