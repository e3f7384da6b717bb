// Random bytes through the glTF model import (both forms), then the aircraft start-up on what it built.

#include "flight/flight_components.hpp"
#include "flight/flight_statics.hpp"
#include "platform/game_object.hpp"
#include "platform/gltf/gltf_import.hpp"
#include "platform/log.hpp"
#include "platform/physics/physics_components.hpp"
#include "platform/platform_components.hpp"
#include "platform/runtime.hpp"

#include <cstddef>
#include <cstdint>
#include <span>

namespace {

engine::Runtime& runtime() {
    static engine::Runtime* rt = [] {
        engine::Log::setConsoleEnabled(false);
        auto* r = new engine::Runtime();
        engine::registerPlatformComponents();
        engine::registerPhysicsComponents();
        kex::registerFlightComponents();
        return r;
    }();
    return *rt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Runtime& rt = runtime();
    engine::GltfImportOptions options;
    options.maxNodes = 2048;
    options.maxDepth = 64;
    options.maxFileBytes = 1u << 20;
    const engine::Result<engine::GltfImport> result =
        engine::importGltfMemory(std::span<const std::uint8_t>(data, size), options);
    if (!result.ok() && result.error().empty()) {
        __builtin_trap(); // a failure always says why
    }
    for (const char c : result.error()) {
        if (static_cast<unsigned char>(c) < 0x20) {
            __builtin_trap(); // an error is one line of plain text
        }
    }
    // Runs the start of whatever came in (aircraft from extras assemble here).
    rt.step(0.02f);
    for (const auto& root : result.valueOr({}).roots) {
        if (engine::GameObject* go = root.get()) {
            engine::Object::destroyImmediate(*go);
        }
    }
    kex::resetFlightStatics();
    return 0;
}
