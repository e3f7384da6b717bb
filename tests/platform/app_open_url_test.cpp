/*
 * Sends addresses through Application::openURL and checks which are accepted and what becomes of
 * them. In Record mode an accepted address only joins a list the tests can read; in Launch mode
 * xdg-open is started, and the tests decide what that name finds by changing PATH. A refused
 * address returns false, leaves one log line and never joins the list. The mode, the list and PATH
 * belong to the whole process, so tests must set or restore them around their work.
 */
#include "platform/app/open_url.hpp"
#include "platform/log.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace Application = engine::Application;

class OpenUrlTest : public ::testing::Test {
  protected:
    // Record mode keeps a test run from opening a real browser. The mode is set before each test
    // because the launch tests change it.
    void SetUp() override {
        Application::setUrlOpenMode(engine::UrlOpenMode::Record);
        Application::clearOpenedURLs();
    }
    void TearDown() override { Application::clearOpenedURLs(); }
};

TEST_F(OpenUrlTest, HttpAndHttpsAddressesAreRecordedHeadless) {
    EXPECT_TRUE(Application::openURL("https://example.org"));
    EXPECT_TRUE(Application::openURL("http://promo.example.net/s/abc?dl=1"));
    EXPECT_TRUE(Application::openURL("HTTPS://Example.org/Store"));
    // The list keeps call order and the exact spelling, so the upper-case scheme is accepted but
    // not rewritten.
    EXPECT_EQ(Application::openedURLs(),
              (std::vector<std::string>{"https://example.org", "http://promo.example.net/s/abc?dl=1",
                                        "HTTPS://Example.org/Store"}));
}

TEST_F(OpenUrlTest, EverythingElseIsRefusedWithALogLine) {
    // The rows cover other schemes, a leading or inner space, a line break, text that starts like
    // a command option, a missing scheme, an empty host and empty text.
    const std::string refused[] = {
        "file:///etc/passwd",
        "javascript:alert(document.cookie)",
        " http://x",
        "http://x\n--help",
        "https://exa mple.org",
        "market://details?id=com.kexcity.game",
        "mailto:someone@example.org",
        "example.org",
        "-e http://x",
        "http://",
        "https:///path",
        "",
    };
    for (const std::string& url : refused) {
        // A new capture for each address makes the count of 1 apply to that address alone.
        engine::LogCapture log;
        EXPECT_FALSE(Application::openURL(url)) << url;
        EXPECT_EQ(log.countContaining("Application.openURL: refused"), 1) << url;
    }
    EXPECT_TRUE(Application::openedURLs().empty());
}

TEST_F(OpenUrlTest, RefusalLogLineShowsNoControlCharacters) {
    engine::LogCapture log;
    Application::openURL("http://x\r\nFAKE LOG LINE");
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].text.find('\n'), std::string::npos);
    EXPECT_EQ(log.entries()[0].text.find('\r'), std::string::npos);
}

TEST_F(OpenUrlTest, LaunchPassesTheAddressAsOneArgumentWithoutAShell) {
    // A stand-in opener first on PATH writes out the arguments it was given.
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("kex-open-url-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path log = dir / "args.txt";
    const fs::path marker = dir / "shell-ran";
    {
        std::ofstream script(dir / "xdg-open");
        // The script writes "count|first argument" to a .tmp file and then renames it, so the
        // polling loop below cannot see args.txt half written.
        script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << log.string() << ".tmp'\n"
               << "mv '" << log.string() << ".tmp' '" << log.string() << "'\n";
    }
    ::chmod((dir / "xdg-open").c_str(), 0755);
    // The value is copied into a string because setenv may invalidate the pointer that getenv
    // returned.
    const std::string oldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);

    // Backquotes, $(), semicolon, ampersand and pipe all mean something to a shell. The text
    // matches below only if it arrives unchanged as a single argument.
    const std::string url = "https://example.org/?q=`touch%20" + marker.string() + "`;$(id)&x=|y";
    Application::setUrlOpenMode(engine::UrlOpenMode::Launch);
    EXPECT_TRUE(Application::openURL(url));
    // The opener is a separate process and may still be running when openURL returns, so its file
    // is awaited for up to 5 s.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!fs::exists(log) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::setenv("PATH", oldPath.c_str(), 1);
    std::ifstream in(log);
    std::stringstream got;
    // If the wait ran out there is no file to read, the text stays empty and the comparison fails.
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "1|" + url);
    EXPECT_FALSE(fs::exists(marker));
    fs::remove_all(dir);
}

TEST_F(OpenUrlTest, AnOpenerThatCannotStartIsLoggedAndReported) {
    namespace fs = std::filesystem;
    // With PATH naming only this empty directory, no xdg-open can be found, even on a machine that
    // has one installed.
    const fs::path empty = fs::temp_directory_path() / ("kex-no-opener-" + std::to_string(::getpid()));
    fs::create_directories(empty);
    const std::string oldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    ::setenv("PATH", empty.c_str(), 1);
    engine::LogCapture log;
    Application::setUrlOpenMode(engine::UrlOpenMode::Launch);
    // The result is kept so that the mode, PATH and directory are put back before anything is
    // checked.
    const bool opened = Application::openURL("https://example.org/");
    Application::setUrlOpenMode(engine::UrlOpenMode::Record);
    ::setenv("PATH", oldPath.c_str(), 1);
    fs::remove_all(empty);
    EXPECT_FALSE(opened);
    EXPECT_EQ(log.countContaining("Application.openURL: could not start xdg-open"), 1);
}

} // namespace
