/*
 * Tests the country lookup and the consent decision that follows it, with the ads manager alone in
 * a runtime instead of a game scene. CheckConsent sends a request to a loopback server, stepped
 * frames bring in its canned reply, and the outcome is read from the manager's country code, the
 * log and the presence of the age dialog. A last test calls StartConsent directly, to check how
 * codes are compared without a request.
 */
#include "ads/ads_manager.hpp"
#include "ads/ads_templates.hpp"
#include "game/base/profile_store.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/net/web_request_system.hpp"
#include "platform/runtime.hpp"
#include "support/geo_server.hpp"
#include "support/scripted_mediation.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace kex {
namespace {

using engine::GameObject;
using test::GeoServer;
using test::SilentServer;

class ConsentTest : public ::testing::Test {
  protected:
    // The bad replies differ in what is wrong with them: no country code, a number in its place,
    // text that is not JSON, an empty body, or a 500 status on an otherwise good body.
    static void SetUpTestSuite() {
        s_server = new GeoServer();
        s_server->reply("compact", 200, R"({"status":"success","countryCode":"DE"})");
        s_server->reply("spaced", 200, "{\n  \"country\": \"Germany\",\n  \"countryCode\" : \"DE\"\n}");
        s_server->reply("gb", 200, R"({"countryCode":"GB"})");
        s_server->reply("uk", 200, R"({"countryCode":"UK"})");
        s_server->reply("nocode", 200, R"({"status":"fail","message":"reserved range"})");
        s_server->reply("wrongtype", 200, R"({"countryCode":49})");
        s_server->reply("notjson", 200, R"(countryCode":"DE")");
        s_server->reply("empty", 200, "");
        s_server->reply("error", 500, R"({"countryCode":"DE"})");
        // The body is valid and names a listed country, so its size, over 20000 characters, is the
        // one reason to refuse it.
        s_server->reply("huge", 200, R"({"countryCode":"DE","pad":")" + std::string(20000, 'x') + "\"}");
        s_server->start();
    }
    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
    }

    void SetUp() override {
        ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done);
        manager = &GameObject::create("AdsManager").addComponent<AdsManager>();
        // Network and dialog template are handed over before the step below, the manager's first
        // frame. The 1 s limit keeps the silent-server test short.
        manager->setMediation(network);
        manager->DialogBox = makeDialogBoxTemplate();
        manager->geoIpTimeoutSeconds = 1.0f;
        runtime.step(0.02f);
    }

    /// Looks the country up and runs frames until the reply has been handled.
    void lookUp(const std::string& url) {
        manager->geoIpUrl = url;
        manager->CheckConsent();
        auto& web = runtime.system<engine::WebRequestSystem>();
        // A backstop against a hanging test; normally the reply or the manager's own 1 s timeout
        // ends the loop long before.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (web.inFlight() > 0 && std::chrono::steady_clock::now() < until) {
            runtime.step(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        runtime.step(0.02f);
    }

    // Both signs are needed: the dialog exists, and it was asked for exactly once since the log
    // was last cleared.
    [[nodiscard]] bool asked() const {
        return engine::GameObject::find("AgePopUp") != nullptr && log.count("asking consent") == 1;
    }

    static inline GeoServer* s_server{nullptr};
    engine::Runtime runtime;
    std::shared_ptr<test::ScriptedMediation> network = std::make_shared<test::ScriptedMediation>();
    AdsManager* manager{nullptr};
    engine::LogCapture log;
};

TEST_F(ConsentTest, TheCountryDecidesWhetherTheAgeQuestionIsAsked) {
    struct Case {
        const char* reply;
        const char* earlierCode;
        bool consentReceived;
        bool asks;
        const char* codeAfter;
    };
    // An empty body and a reply without a code differ when an earlier code is held. Both leave FR
    // in place, but after "empty" the question is asked and after "nocode" it is not. With consent
    // already received, DE is recorded and nothing is asked.
    const Case cases[] = {
        {"compact", "", false, true, "DE"},  {"spaced", "", false, true, "DE"},
        {"gb", "", false, false, "GB"},      {"uk", "", false, true, "UK"},
        {"compact", "", true, false, "DE"},  {"nocode", "FR", false, false, "FR"}, // quiet: the routine ends
        {"wrongtype", "", false, false, ""}, {"notjson", "", false, false, ""},
        {"empty", "FR", false, true, "FR"},                                     // the earlier code stands
        {"empty", "", false, false, ""},     {"missing", "", false, false, ""}, // 404
        {"error", "", false, false, ""},     {"huge", "", false, false, ""},    // over the reply cap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reply) + " after \"" + c.earlierCode + "\"");
        // The rows share one manager, so profile, code and log are reset for each; a leftover
        // would decide the next row.
        ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done);
        if (c.consentReceived) {
            ProfileStore::instance().writeString("ConsentReceived", "true");
        }
        manager->countryCode = c.earlierCode;
        log.clear();
        lookUp(s_server->url(c.reply));
        EXPECT_EQ(asked(), c.asks);
        EXPECT_EQ(manager->countryCode, c.codeAfter);
        // An open dialog would still be found by asked() in the next row, so it is removed, with a
        // step to complete that.
        if (GameObject* age = GameObject::find("AgePopUp")) {
            engine::Object::destroy(*age);
            runtime.step(0.02f);
        }
    }
}

TEST_F(ConsentTest, ASilentServerAsksNothingAndTheGameRunsOn) {
    SilentServer silent;
    const std::uint64_t before = engine::Time::frameCount();
    lookUp(silent.url("/json/"));
    EXPECT_FALSE(asked());
    // Waiting out the 1 s timeout takes far more than 5 frames; the low bound still holds on a
    // slow machine and fails if the lookup blocks the loop.
    EXPECT_GT(engine::Time::frameCount(), before + 5) << "frames went on while the lookup waited";
    EXPECT_TRUE(manager->countryCode.empty());
}

TEST_F(ConsentTest, AReplyAfterTheManagerIsGoneIsDropped) {
    manager->geoIpUrl = s_server->url("compact");
    manager->CheckConsent();
    // Destroyed before a single frame has run, so the reply comes in with its manager gone. The
    // loop keeps stepping until the request has ended.
    engine::Object::destroy(manager->gameObject());
    auto& web = runtime.system<engine::WebRequestSystem>();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (web.inFlight() > 0 && std::chrono::steady_clock::now() < until) {
        runtime.step(0.02f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    runtime.step(0.02f);
    EXPECT_EQ(log.count("asking consent"), 0);
}

TEST_F(ConsentTest, StartConsentComparesTheListedCodesExactly) {
    struct Case {
        const char* code;
        bool asks;
    };
    // Letter case and trailing blanks count: DE is listed, yet neither "de" nor "DE " matches it.
    // EL is listed where GR is not.
    const Case cases[] = {{"EL", true},  {"GR", false},  {"LI", true},
                          {"de", false}, {"DE ", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        log.clear();
        manager->countryCode = c.code;
        manager->StartConsent();
        EXPECT_EQ(log.count("asking consent"), c.asks ? 1 : 0);
    }
}

} // namespace
} // namespace kex
