/*
 * Plays both the promotion-list host and the picture host on one loopback port, served from a
 * background thread. A test joins entry() objects into a list body, stores it in lists under a
 * name and points the client at base(). The server is already listening when the constructor
 * returns.
 */
#pragma once

#include "support/png_image.hpp"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace kex::test {

/// The 2 × 2 picture the loopback file host serves.
inline const std::vector<std::uint8_t> kPixels{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 8, 7, 6};

/// One promotion-list entry as the list host writes it.
inline std::string entry(const std::string& name, const std::string& bundle, int index,
                         const std::string& thumb = "pic",
                         const std::string& link = "https://store.example/app") {
    // The strings go in unescaped, so a quote or backslash in an argument would break the JSON;
    // index is written as a bare number.
    return R"({"name":")" + name + R"(","status":"live","bundle_id":")" + bundle + R"(","thumbnail_id":")" +
           thumb + R"(","game_link":")" + link + R"(","index":)" + std::to_string(index) + "}";
}

/// A loopback host for the list and the pictures; it counts picture requests.
class PromoServer {
  public:
    PromoServer() {
        m_server.Get(R"(/list/(\w+))", [this](const httplib::Request& req, httplib::Response& res) {
            const auto it = lists.find(req.matches[1]);
            if (it == lists.end()) {
                res.status = 404;
                return;
            }
            res.set_content(it->second, "application/json");
        });
        m_server.Get(R"(/s/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            // Counted before the check, so requests answered with 404 count too.
            ++pictureRequests;
            // Only "/s/pic?dl=1" yields the PNG; another id, or a missing dl, gets 404.
            if (req.matches[1] == "pic" && req.get_param_value("dl") == "1") {
                res.set_content(kextest::encodePng(2, 2, kPixels), "image/png");
            } else {
                res.status = 404;
            }
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~PromoServer() {
        // Stopping comes first because the thread stays in the listen loop until then, and join
        // would wait on it.
        m_server.stop();
        m_thread.join();
    }
    [[nodiscard]] std::string base() const { return "http://127.0.0.1:" + std::to_string(m_port); }

    // Complete JSON bodies by list name, read by the handler without a lock: fill them before the
    // client asks.
    std::map<std::string, std::string> lists;
    // Atomic because the server's side increments it while the test reads it.
    std::atomic<int> pictureRequests{0};

  private:
    httplib::Server m_server;
    int m_port{0};
    std::thread m_thread;
};

} // namespace kex::test
