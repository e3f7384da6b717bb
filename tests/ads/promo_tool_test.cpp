/*
 * Checks the promo list checker two ways: in process through runPromoTool with captured streams,
 * and as a child process of the game binary, which proves that the "promo" subcommand is wired to
 * the same code. Both read fixture lists under kData and compare the exit status and the printed
 * lines.
 */
#include "ads/promo_tool.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <vector>

namespace kex {
namespace {

const std::string kData = std::string(KEX_TEST_DATA_DIR) + "/promo/";

struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

// The string_views point into words, which is taken by value and so outlives the call to
// runPromoTool.
ToolRun promo(std::vector<std::string> words) {
    std::vector<std::string_view> args(words.begin(), words.end());
    std::ostringstream out;
    std::ostringstream err;
    const int status = runPromoTool(args, out, err);
    return {status, out.str(), err.str()};
}

TEST(PromoTool, ChecksListFixtures) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::vector<std::string> lines;
    };
    // Status 0 means a slot would show, even if entries were refused on the way; 1 means the list
    // was read but nothing shows; 2 covers unreadable input and bad usage.
    const Case cases[] = {
        {{"check", kData + "shows_second.json", "--app-id", "city.kex.game"},
         0,
         {"entry 0: \"Harbour Racer\" example.harbour.racer slot 1", "shows: slot 1 \"Harbour Racer\""}},
        {{"check", kData + "shows_second.json", "--app-id", "someone.else"},
         0,
         {"shows: slot 0 \"Kex City\""}},
        {{"check", kData + "only_self.json", "--app-id", "city.kex.game"}, 1, {"shows: nothing"}},
        {{"check", kData + "refusals.json", "--app-id", "city.kex.game"},
         0,
         {"refused: \"Sky Hop\": link \"javascript:alert(1)\" is not http or https",
          "refused: \"Far Away\": index 7 out of range",
          "refused: \"Sky Hop\": index 0 repeated, replaced by \"Twice\"", "shows: slot 0 \"Twice\""}},
        {{"check", kData + "not_a_list.json"}, 2, {}},
        {{"check", kData + "no_such_file.json"}, 2, {}},
        {{"check"}, 2, {}},
        {{"check", kData + "only_self.json", "--bogus"}, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.size() > 1 ? c.args[1] : c.args[0]);
        const ToolRun run = promo(c.args);
        EXPECT_EQ(run.status, c.status) << run.out << run.err;
        for (const std::string& line : c.lines) {
            // The added newline pins the end of the line, so longer text after the expected words
            // fails the search.
            EXPECT_NE(run.out.find(line + "\n"), std::string::npos) << line << "\n--- got:\n" << run.out;
        }
    }
}

TEST(PromoTool, RunsFromTheGameBinary) {
    const std::string command =
        std::string(KEX_APP_PATH) + " promo check " + kData + "shows_second.json --app-id city.kex.game 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        out += buffer;
    }
    // pclose waits for the child and returns a wait status, hence WEXITSTATUS to get the exit
    // code.
    const int status = ::pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
    EXPECT_NE(out.find("shows: slot 1 \"Harbour Racer\""), std::string::npos) << out;
}

} // namespace
} // namespace kex
