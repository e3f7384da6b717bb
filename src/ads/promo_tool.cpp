#include "ads/promo_tool.hpp"

#include "ads/promotion_list.hpp"
#include "platform/application.hpp"
#include "platform/log.hpp"
#include "platform/net/web_request.hpp"
#include "platform/runtime.hpp"

#include <chrono>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

namespace kex {

namespace {

constexpr std::string_view kName = "kexcity promo: ";
constexpr std::string_view kUsage =
    "usage: kexcity promo check FILE|URL [--app-id ID]\n"
    "  FILE|URL     a promotion list (a JSON array of apps), read from a file or "
    "fetched over http or https\n"
    "  --app-id ID  this app's identifier (default: the game's own)\n"
    "exit status: 0 an entry would show, 1 none would, 2 unreadable or malformed "
    "list, or bad arguments\n";

std::optional<std::string> readFile(const std::string& path, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot open " + path;
        return std::nullopt;
    }
    std::string text;
    text.resize(kPromotionListMaxBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

std::optional<std::string> fetch(const std::string& url, std::string& why) {
    engine::Runtime runtime;
    engine::WebRequestOptions options;
    options.maxBytes = kPromotionListMaxBytes;
    const std::shared_ptr<engine::WebRequest> request = engine::WebRequest::get(url, options);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!request->isDone() && std::chrono::steady_clock::now() < until) {
        runtime.step(0.02f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (request->result() != engine::WebRequestResult::Success) {
        why = request->isDone() ? request->error() : "no answer";
        return std::nullopt;
    }
    return request->text();
}

} // namespace

int runPromoTool(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
    if (args.empty() || args[0] == "help" || args[0] == "--help" || args[0] == "-h") {
        (args.empty() ? err : out) << kUsage;
        return args.empty() ? 2 : 0;
    }
    if (args[0] != "check" || args.size() < 2) {
        err << kName << "unknown command\n" << kUsage;
        return 2;
    }
    const std::string source(args[1]);
    std::string appId = engine::Application::identifier();
    for (std::size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "--app-id" && i + 1 < args.size()) {
            appId = std::string(args[++i]);
        } else {
            err << kName << "unknown argument " << args[i] << "\n" << kUsage;
            return 2;
        }
    }

    std::string why;
    std::optional<std::string> text;
    {
        const engine::LogCapture quiet; // the engine's own lines stay out of the report
        text = isWebAddress(source) ? fetch(source, why) : readFile(source, why);
    }
    if (!text) {
        err << kName << "unreadable list: " << why << "\n";
        return 2;
    }
    const engine::Result<PromotionList> list = parsePromotionList(*text);
    if (!list) {
        err << kName << "malformed list: " << list.error() << "\n";
        return 2;
    }
    for (const std::string& line : list.value().dropped) {
        out << "refused: " << line << "\n";
    }
    const std::vector<MissionStats>& entries = list.value().entries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const MissionStats& e = entries[i];
        out << "entry " << i << ": \"" << e.name << "\" " << e.bundle_id << " slot " << e.index << "\n";
        if (!isWebAddress(e.game_link)) {
            out << "refused: \"" << e.name << "\": link \"" << e.game_link << "\" is not http or https\n";
        }
        if (const std::string problem = thumbnailIdProblem(e.thumbnail_id); !problem.empty()) {
            out << "refused: \"" << e.name << "\": " << problem << "\n";
        }
    }
    std::vector<std::string> refusals;
    const auto slots = arrangeSlots(entries, &refusals);
    for (const std::string& line : refusals) {
        out << "refused: " << line << "\n";
    }
    const std::optional<std::size_t> chosen = chooseSlot(slots, appId);
    if (!chosen || !thumbnailIdProblem(slots[*chosen]->thumbnail_id).empty()) {
        out << "shows: nothing\n";
        return 1;
    }
    out << "shows: slot " << *chosen << " \"" << slots[*chosen]->name << "\"\n";
    return 0;
}

} // namespace kex
