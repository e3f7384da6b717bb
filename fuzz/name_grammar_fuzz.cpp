// Random node names through every label reader of the aircraft assembly; then, for one input in eight, the
// names, one node per line, assembled into an aircraft that is flown a few steps
// through a sweep of channel values. The label readers are cheap and the flight is not: flying every
// input would spend nearly all the time building worlds.

#include "flight/flight_components.hpp"
#include "flight/flight_statics.hpp"
#include "flight/g_aircraft.hpp"
#include "flight/g_pivot.hpp"
#include "flight/g_surface.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

engine::Runtime& fuzzRuntime() {
    static engine::Runtime* runtime = [] {
        engine::Log::setConsoleEnabled(false);
        kex::registerFlightComponents();
        return new engine::Runtime();
    }();
    return *runtime;
}

/// One aircraft whose log formatting is exercised (console off: lines are built, then dropped).
kex::GAircraft& loggingAircraft() {
    static kex::GAircraft* aircraft = [] {
        (void)fuzzRuntime();
        auto& a = engine::GameObject::create("fuzz").addComponent<kex::GAircraft>();
        a.globalDebugNodes = true;
        return &a;
    }();
    return *aircraft;
}

bool finite(float v) {
    return std::isfinite(v);
}

/// Whether everything the surface and drive steps hand on (to the body, the parts, the named values) is
/// finite.
bool allFinite(const kex::GAircraft& a, const engine::Rigidbody& body) {
    bool ok = body.velocity().isFinite() && body.angularVelocity().isFinite() && body.position().isFinite() &&
              finite(a.kineticsPropwash_internal) && finite(a.kineticsGroundEffectForce) &&
              finite(a.total_engine_force) && finite(a.stall);
    for (int i = 0; i < a.labeled_surfaces_count; ++i) {
        const auto& s = *a.labeled_surfaces[static_cast<std::size_t>(i)];
        ok = ok && s.drag.isFinite() && s.lift.isFinite();
    }
    for (int i = 0; i < a.labeled_surfacedrives_count; ++i) {
        const auto& d = *a.labeled_surfacedrives[static_cast<std::size_t>(i)];
        ok = ok && finite(d.drive_rpm) && finite(d.drive_shaft) && finite(d.drive_output) &&
             finite(d.bladeWashSpeed) && d.rotorGyroscopicLastUp.isFinite();
    }
    if (kex::GPivot::anyPivots) {
        for (const auto& [name, value] : *kex::GPivot::anyPivots) {
            ok = ok && finite(value);
        }
    }
    return ok;
}

/// The input's lines as the parts of one aircraft, flown six steps through a sweep of channel values and
/// body velocities; traps when a step hands on a NaN or an infinity.
void flyAssembledAircraft(std::string_view input) {
    engine::Runtime& runtime = fuzzRuntime();
    engine::GameObject& root = engine::GameObject::create("aircraft");
    auto& body = root.addComponent<engine::Rigidbody>();
    body.setUseGravity(false);
    std::size_t start = 0;
    for (int made = 0; made < 12 && start <= input.size(); ++made) {
        const std::size_t end = input.find('\n', start);
        const std::string_view line = input.substr(start, end == std::string_view::npos ? end : end - start);
        engine::GameObject& node = engine::GameObject::create(std::string(line));
        node.transform().setParent(&root.transform(), false);
        const auto k = static_cast<float>(made);
        node.transform().setLocalPosition({k - 3.0f, 0.5f * k, 2.0f - k});
        node.transform().setLocalScale({1.0f + k, 0.1f + 0.1f * k, 2.0f});
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    auto& a = root.addComponent<kex::GAircraft>();
    a.globalDebugNodes = input.size() % 3 == 0;
    runtime.step(0.02f);
    a.simulationForcesActive = true;
    a.kineticsSurfaceMethod = static_cast<kex::gaircraft::TSurfaceMethod>(input.size() % 4);
    a.kineticsGroundEffect = static_cast<kex::gaircraft::TGroundEffectType>(input.size() % 7);

    constexpr std::array<float, 6> kSweep{-1.0f, 0.0f, 0.5f, 1.0f, 2.0f, 1e6f};
    engine::PhysicsWorld& world = engine::PhysicsWorld::of(*root.scene());
    for (std::size_t i = 0; i < kSweep.size(); ++i) {
        a.inputThrottle_output = kSweep[i];
        a.inputElevator_output = kSweep[(i + 1) % kSweep.size()];
        a.inputAilerons_output = kSweep[(i + 2) % kSweep.size()];
        a.inputRudder_output = kSweep[(i + 3) % kSweep.size()];
        body.setVelocity({0.0f, -3.0f * static_cast<float>(i), 20.0f * static_cast<float>(i)});
        a.rigidbodyVelocity = body.velocity();
        kex::GAircraft::GAircraftDropPointVelocity = i == 0;
        a.ProcessDrives({});
        a.ProcessLiftnDrag({});
        world.fixedStep(0.02f);
        if (!allFinite(a, body)) {
            __builtin_trap();
        }
    }
    engine::Object::destroy(root);
    runtime.step(0.02f);
}

/// The same answer for the same input (so every finding replays): one in eight by a hash of the bytes.
bool shouldFly(std::string_view input) {
    std::uint32_t h = 2166136261u;
    for (const char c : input) {
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return (h & 7u) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) {
        return 0; // node names are short; longer inputs only slow the search down
    }
    const std::string name(reinterpret_cast<const char*>(data), size);
    kex::GAircraft& a = loggingAircraft();
    // Half the inputs log through the singleton, half run silent.
    const bool logging = size % 2 == 0;
    kex::GAircraft::singleton = logging ? &a : nullptr;
    const kex::GAircraft* through = logging ? &a : nullptr;

    kex::GAircraft::LabeledSurfaceDesc surface;
    kex::GAircraft::readSurfaceLabel(name, surface, through);
    kex::GAircraft::LabeledSurfacePivotDesc pivot;
    kex::GAircraft::readPivotLabel(name, pivot, through);
    kex::GAircraft::LabeledSurfaceMiscDesc misc;
    (void)kex::GAircraft::readMiscLabel(name, misc, through);
    kex::GAircraft::LabeledSurfaceDriveDesc drive;
    kex::GAircraft::readDriveLabel(name, drive, through);
    kex::GAircraft::LabeledSurfaceTrailDesc trail;
    kex::GAircraft::readTrailLabel(name, trail, through);

    // The raw searches with the name split into text, prefix and suffix at its first two zero bytes.
    const std::string_view all(name);
    const std::size_t a1 = all.find('\0');
    const std::size_t a2 = a1 == std::string_view::npos ? a1 : all.find('\0', a1 + 1);
    if (a2 != std::string_view::npos) {
        const std::string_view s = all.substr(0, a1);
        const std::string_view prefix = all.substr(a1 + 1, a2 - a1 - 1);
        const std::string_view suffix = all.substr(a2 + 1);
        std::string text;
        float f = 0;
        bool b = false;
        (void)kex::GAircraft::FindIsSet(s, prefix, suffix);
        (void)kex::GAircraft::FindString(s, prefix, suffix, text);
        (void)kex::GAircraft::FindFloat(s, prefix, suffix, f);
        (void)kex::GAircraft::FindBool(s, prefix, suffix, b);
        (void)kex::GAircraft::FindStringIgnoreCase(s, prefix, suffix, text);
        (void)kex::GAircraft::FindFloatIgnoreCase(s, prefix, suffix, f);
        (void)kex::GAircraft::FindBoolIgnoreCase(s, prefix, suffix, b);
    }
    std::int32_t end = 0;
    (void)kex::GSurface::shapeTypeFromParameterReturnEndPosition(
        name, kex::GSurface::TSurfaceShapeType::plane, end);
    if (end < 0 || static_cast<std::size_t>(end) > size) {
        __builtin_trap();
    }
    kex::resetFlightStatics();
    if (shouldFly(name)) {
        flyAssembledAircraft(name);
        kex::resetFlightStatics();
    }
    return 0;
}
