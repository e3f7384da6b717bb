/*
 * Runs web requests against a local HTTP server and checks how results, errors and callbacks reach
 * the game. The transfer goes on outside the frame, and a test sees its outcome only after
 * stepping the runtime, which runUntilDone does until the request ends or a time limit passes.
 * TestServer gives the normal replies, SilentServer stands for a host that does not answer, and
 * closedPort for one that refuses. The last tests cover waiting in a coroutine, aborting, and a
 * runtime that ends before its downloads do.
 */
#include "platform/component.hpp"
#include "platform/coroutine.hpp"
#include "platform/game_object.hpp"
#include "platform/net/download_worker.hpp"
#include "platform/net/web_request.hpp"
#include "platform/net/web_request_system.hpp"
#include "platform/render/texture.hpp"
#include "platform/runtime.hpp"
#include "support/png_image.hpp"
#include "support/silent_server.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <chrono>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using kex::test::SilentServer;

using engine::WebRequest;
using engine::WebRequestOptions;
using engine::WebRequestResult;

// Sixteen bytes make a 2 by 2 image with four bytes per pixel. The decoded texture is compared
// with the whole array, so a change in row or channel order would show.
const std::vector<std::uint8_t> kPixels{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 8, 7, 6};

/// A loopback HTTP server with the replies the tests need, shared by the suite.
class TestServer {
  public:
    // Routes are registered before the listening thread starts, so the handler table is not
    // changed while requests are being served.
    TestServer() {
        m_server.Get("/text", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello kex", "text/plain");
        });
        m_server.Get("/image.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kextest::encodePng(2, 2, kPixels), "image/png");
        });
        m_server.Get("/page", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>not a picture</html>", "text/html");
        });
        m_server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(4096, 'x'), "text/plain");
        });
        m_server.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            // A chunked reply declares no length in advance, so the client can only notice the
            // size limit by counting the bytes as they come in.
            res.set_chunked_content_provider("text/plain", [](std::size_t offset, httplib::DataSink& sink) {
                // The provider is called again with a growing offset: eight pieces of 512 bytes
                // reach 4096, and the next call ends the reply.
                if (offset >= 4096) {
                    sink.done();
                    return true;
                }
                const std::string piece(512, 'y');
                sink.write(piece.data(), piece.size());
                return true;
            });
        });
        m_server.Get("/redirect",
                     [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/text"); });
        m_server.Get("/redirect-file", [](const httplib::Request&, httplib::Response& res) {
            // Points out of HTTP on purpose. The client has to stop at this reply and report its
            // 302 rather than open the target.
            res.set_redirect("file:///etc/passwd");
        });
        // Binding happens here and not in the thread, so m_port is already known when url() is
        // first used. The system picks a free port, which lets test runs share a machine.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Waits until the thread is really serving, so that the first request finds the server
        // ready and stop() has a running server to end.
        while (!m_server.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~TestServer() {
        // Stopping makes listen_after_bind return, which lets join finish. Destroying a thread
        // that was not joined would end the program.
        m_server.stop();
        m_thread.join();
    }
    [[nodiscard]] std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }

  private:
    httplib::Server m_server;
    int m_port{0};
    std::thread m_thread;
};

/// A port with nothing listening on it.
int closedPort() {
    // The port in addr stays 0, which asks the system to choose a free one. getsockname then reads
    // the number back, and the socket is closed without ever listening, so a connection to that
    // port is refused.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    // The port is stored in network byte order and must be converted before it goes into an
    // address.
    return ntohs(addr.sin_port);
}

/// Counts frames through a behaviour, to show the game goes on while downloads wait.
class FrameCounter : public engine::Behaviour {
    ENGINE_COMPONENT(FrameCounter)
  public:
    void update() override { ++frames; }
    int frames{0};
};

class WebRequestTest : public ::testing::Test {
  protected:
    // Built once for the suite, since starting a server and its thread for each test would only
    // cost time. Its handlers keep no state, so tests cannot affect each other through it.
    static void SetUpTestSuite() { s_server = new TestServer(); }
    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
    }
    // The component is created in the initialiser list, which needs a live runtime. That is why
    // runtime is declared before counter.
    WebRequestTest() : counter(engine::GameObject::create("Counter").addComponent<FrameCounter>()) {}

    /// Steps frames (sleeping a little between them) until the request is done or 5 s pass.
    void runUntilDone(const std::shared_ptr<WebRequest>& request) {
        // The limit is real time, not game time. A request that never ends leaves the loop after 5
        // s, and the checks that follow fail instead of the test hanging.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!request->isDone() && std::chrono::steady_clock::now() < deadline) {
            runtime.step(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    static std::string url(const std::string& path) { return s_server->url(path); }

    static TestServer* s_server;
    engine::Runtime runtime;
    FrameCounter& counter;
};
TestServer* WebRequestTest::s_server = nullptr;

TEST_F(WebRequestTest, TextArrivesOnTheMainThreadInALaterFrame) {
    auto request = WebRequest::get(url("/text"));
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(request->result(), WebRequestResult::InProgress);
    // However long the worker takes, the answer only lands when a frame starts.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(request->isDone());
    runUntilDone(request);
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->result(), WebRequestResult::Success) << request->error();
    EXPECT_EQ(request->responseCode(), 200);
    EXPECT_EQ(request->text(), "hello kex");
    EXPECT_EQ(request->error(), "");
    // The system has let go of the finished request, although the test still holds it through its
    // shared pointer.
    EXPECT_EQ(runtime.system<engine::WebRequestSystem>().inFlight(), 0u);
}

TEST_F(WebRequestTest, ImageIsDecodedIntoATexture) {
    auto request = WebRequest::getTexture(url("/image.png"));
    runUntilDone(request);
    ASSERT_EQ(request->result(), WebRequestResult::Success) << request->error();
    ASSERT_NE(request->texture(), nullptr);
    EXPECT_EQ(request->texture()->width(), 2);
    EXPECT_EQ(request->texture()->height(), 2);
    EXPECT_EQ(request->texture()->pixels(), kPixels);
}

TEST_F(WebRequestTest, EachFailureGivesItsResultAndErrorText) {
    SilentServer silent;
    WebRequestOptions quick;
    // Far below the 5 s of runUntilDone, so the request's own timeout is what ends the wait.
    quick.timeoutSeconds = 0.5f;
    WebRequestOptions capped;
    // A quarter of the 4096 bytes that both large replies send.
    capped.maxBytes = 1024;
    struct Case {
        const char* why;
        std::shared_ptr<WebRequest> request;
        WebRequestResult result;
        std::string error; ///< expected start of the error text
        // 0 where no reply arrived. Otherwise it is the status received, even when the request
        // failed afterwards, as with 200 for a reply over the limit.
        long code;
    };
    const std::string refusedPort = "http://127.0.0.1:" + std::to_string(closedPort()) + "/";
    // The requests start as they are added, so they run side by side, and the frames stepped for
    // one case move the others on too.
    std::vector<Case> cases;
    cases.push_back({"missing page", WebRequest::get(url("/missing")), WebRequestResult::ProtocolError,
                     "HTTP/1.1 404 Not Found", 404});
    cases.push_back({"server never answers", WebRequest::get(silent.url("/never"), quick),
                     WebRequestResult::ConnectionError, "Request timeout: no complete reply within 0.5 s",
                     0});
    cases.push_back({"reply over the cap", WebRequest::get(url("/big"), capped),
                     WebRequestResult::DataProcessingError, "Reply is larger than the limit of 1024 bytes",
                     200});
    cases.push_back({"streamed reply over the cap", WebRequest::get(url("/big-chunked"), capped),
                     WebRequestResult::DataProcessingError, "Reply is larger than the limit of 1024 bytes",
                     200});
    // The transfer itself succeeds with 200. The failure comes from decoding the HTML as an image.
    cases.push_back({"a page where a picture was expected", WebRequest::getTexture(url("/page")),
                     WebRequestResult::DataProcessingError, "Failed to decode the image: ", 200});
    cases.push_back({"nothing listening", WebRequest::get(refusedPort), WebRequestResult::ConnectionError,
                     "Cannot connect to destination host", 0});
    cases.push_back({"redirect out of http", WebRequest::get(url("/redirect-file")),
                     WebRequestResult::ConnectionError, "Redirect refused", 302});
    for (const Case& c : cases) {
        runUntilDone(c.request);
        EXPECT_EQ(c.request->result(), c.result) << c.why << ": " << c.request->error();
        // Only the start is compared, because the rest of a message, such as the decoder's reason,
        // is not fixed here.
        EXPECT_EQ(c.request->error().substr(0, c.error.size()), c.error) << c.why;
        EXPECT_EQ(c.request->responseCode(), c.code) << c.why;
        EXPECT_EQ(c.request->texture(), nullptr) << c.why;
    }
    // Counts on from the present value, since the number of frames spent waiting differs from run
    // to run.
    const int before = counter.frames;
    runtime.runFrames(3);
    EXPECT_EQ(counter.frames, before + 3) << "the game keeps running";
}

TEST_F(WebRequestTest, RedirectWithinHttpIsFollowed) {
    auto request = WebRequest::get(url("/redirect"));
    runUntilDone(request);
    // The caller sees only the final reply: success and the text of the target page.
    EXPECT_EQ(request->result(), WebRequestResult::Success) << request->error();
    EXPECT_EQ(request->text(), "hello kex");
}

TEST(WebRedirects, AnHttpsTransferIsNeverRedirectedToPlainHttp) {
    struct Case {
        const char* url;
        const char* allowed;
    };
    // The scheme is matched in any letter case, and only a full https address narrows the list.
    // The bare word "https" and the empty text do not count as one, so they get both protocols.
    const Case cases[] = {
        {"https://example.org/a", "https"},
        {"HTTPS://example.org/a", "https"},
        {"HttpS://example.org", "https"},
        {"http://example.org/a", "http,https"},
        {"https", "http,https"},
        {"", "http,https"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(engine::detail::redirectProtocolsFor(c.url), c.allowed) << c.url;
    }
}

TEST_F(WebRequestTest, OnlyHttpAndHttpsAddressesAreFetched) {
    // Besides other schemes, the list has an address with a leading space, which is not trimmed,
    // and one with no host after the scheme.
    const char* refused[] = {"file:///etc/passwd", "ftp://127.0.0.1/x", "javascript:alert(1)",
                             " http://127.0.0.1/", "http://",           "gopher://x"};
    std::vector<std::shared_ptr<WebRequest>> requests;
    for (const char* address : refused) {
        requests.push_back(WebRequest::get(address));
        EXPECT_FALSE(requests.back()->isDone()) << "even a refusal arrives in a later frame";
    }
    // A single frame is enough, because a refusal needs no answer from the network.
    runtime.step(1.0f / 60.0f);
    for (std::size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i]->result(), WebRequestResult::ConnectionError) << refused[i];
        // rfind with position 0 looks only at the start of the text, so the result 0 means the
        // error begins with this prefix.
        EXPECT_EQ(requests[i]->error().rfind("Refused address: ", 0), 0u) << requests[i]->error();
    }
}

TEST_F(WebRequestTest, CallbacksRunInTheFrameUnlessTheirOwnerIsGone) {
    int called = 0;
    std::string text;
    auto request = WebRequest::get(url("/text"));
    request->onComplete([&](WebRequest& r) {
        ++called;
        text = r.text();
        // The callback runs inside a frame of this runtime, so code in it may use the engine's
        // static calls.
        EXPECT_EQ(engine::Runtime::current(), &runtime);
    });
    engine::GameObject& panel = engine::GameObject::create("Panel");
    int ownerCalls = 0;
    auto owned = WebRequest::get(url("/text"));
    // Naming an owner ties the callback to the panel's life: once the panel is destroyed the call
    // is dropped. The lambda can then refer to things that belong to the owner.
    owned->onComplete(panel, [&](WebRequest&) { ++ownerCalls; });
    engine::Object::destroy(panel);
    runUntilDone(request);
    runUntilDone(owned);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(text, "hello kex");
    EXPECT_EQ(ownerCalls, 0) << "the panel was destroyed before the reply came";
    // A callback added after the end runs at once.
    request->onComplete([&](WebRequest&) { ++called; });
    EXPECT_EQ(called, 2);
}

/// Waits for a download in a step sequence, as the promotion panel does.
class Downloader : public engine::Behaviour {
    ENGINE_COMPONENT(Downloader)
  public:
    explicit Downloader(std::string address) : m_address(std::move(address)) {}
    void start() override { startCoroutine(download()); }
    // Suspends at co_await until the request ends, then goes on in a later frame. The local shared
    // pointer lives in the coroutine's frame and keeps the request alive across the wait. The
    // result is stored before finished is set, so a reader that sees finished also has the text.
    engine::Coroutine download() {
        auto request = WebRequest::get(m_address);
        co_await request->done();
        result = request->text();
        finished = true;
    }
    std::string result;
    bool finished{false};

  private:
    std::string m_address;
};

TEST_F(WebRequestTest, StepSequenceAwaitsTheDownload) {
    auto& d = engine::GameObject::create("Loader").addComponent<Downloader>(url("/text"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The request is local to the coroutine, so runUntilDone cannot be used and the loop watches
    // the finished flag.
    while (!d.finished && std::chrono::steady_clock::now() < deadline) {
        runtime.step(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(d.finished);
    EXPECT_EQ(d.result, "hello kex");
}

TEST_F(WebRequestTest, AbortEndsAtOnceWithoutCallback) {
    SilentServer silent;
    auto request = WebRequest::get(silent.url("/never"));
    bool called = false;
    request->onComplete([&](WebRequest&) { called = true; });
    // Lets the download get under way first, so that abort meets a running transfer.
    runtime.runFrames(3);
    request->abort();
    // No frame is stepped between abort and these checks: the request is done as soon as the call
    // returns. The frames after them show that no callback follows late.
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(request->error(), "Request aborted");
    runtime.runFrames(3);
    EXPECT_FALSE(called);
}

// Uses no fixture, because the runtime has to end in the middle of the test.
TEST(WebRequestShutdown, RuntimeEndsSafelyWithDownloadsInFlight) {
    SilentServer silent;
    std::shared_ptr<WebRequest> request;
    bool called = false;
    {
        // The runtime lives only in this block, while silent, request and called outlive it. The
        // download is still waiting when the runtime is destroyed, and the request can be examined
        // afterwards.
        engine::Runtime runtime;
        request = WebRequest::get(silent.url("/never"));
        request->onComplete([&](WebRequest&) { called = true; });
        runtime.runFrames(2);
    }
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->result(), WebRequestResult::ConnectionError);
    EXPECT_FALSE(called) << "no callback once the game is gone";
    // No later frame could deliver a failure here, so the request is already finished when get
    // returns.
    auto late = WebRequest::get(silent.url("/never"));
    EXPECT_TRUE(late->isDone()) << "without a runtime a request fails at once";
}

} // namespace
