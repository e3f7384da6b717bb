/*
 * Keeps one process-wide list of named shader objects, seeded with the built-in names. Lookup,
 * adding and listing all go through table(), so a name added once is found by later lookups and
 * the object handed out is shared by its users.
 */
#include "platform/render/shader.hpp"

#include "platform/log.hpp"

#include <algorithm>
#include <array>

namespace engine {
namespace {

// The shaders the game's code and content ask for by name.
constexpr std::array<std::string_view, 16> kBuiltIn{
    "Standard",
    "Unlit/Color",
    "Unlit/Texture",
    "Unlit/Transparent",
    "Sprites/Default",
    "UI/Default",
    "Particles/Additive",
    "Particles/Alpha Blended",
    "Particles/Standard Unlit",
    "Legacy Shaders/Diffuse",
    "Legacy Shaders/Transparent/Diffuse",
    "Legacy Shaders/Particles/Additive",
    "Legacy Shaders/Particles/Alpha Blended",
    "Mobile/Diffuse",
    "Skybox/Procedural",
    "Hidden/Internal-Colored",
};

// Built on first use, so callers running during static initialisation still find a filled list.
// Nothing here locks the list while it is read or extended.
std::vector<std::shared_ptr<Shader>>& table() {
    static std::vector<std::shared_ptr<Shader>> shaders = [] {
        std::vector<std::shared_ptr<Shader>> v;
        for (std::string_view n : kBuiltIn) {
            v.push_back(std::make_shared<Shader>(std::string(n)));
        }
        return v;
    }();
    return shaders;
}

} // namespace

std::shared_ptr<Shader> Shader::find(std::string_view name) {
    // A linear, case-sensitive search: "standard" does not match "Standard".
    for (const auto& s : table()) {
        if (s->name() == name) {
            return s;
        }
    }
    Log::warning("Shader '" + std::string(name) + "' not found");
    return nullptr;
}

void Shader::add(std::string_view name) {
    auto& t = table();
    // Skipping known names keeps each name unique, so find() goes on returning the object it gave
    // out before.
    if (name.empty() || std::any_of(t.begin(), t.end(), [&](const auto& s) { return s->name() == name; })) {
        return;
    }
    t.push_back(std::make_shared<Shader>(std::string(name)));
}

std::vector<std::string> Shader::names() {
    std::vector<std::string> out;
    for (const auto& s : table()) {
        out.push_back(s->name());
    }
    return out;
}

} // namespace engine
