// Random node names through every label reader of the aircraft assembly.

#include "flight/flight_statics.hpp"
#include "flight/g_aircraft.hpp"
#include "flight/g_surface.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

/// One aircraft whose log formatting is exercised (console off: lines are built, then dropped).
kex::GAircraft& loggingAircraft() {
    static engine::Runtime* runtime = [] {
        engine::Log::setConsoleEnabled(false);
        return new engine::Runtime();
    }();
    static kex::GAircraft* aircraft = [] {
        (void)runtime;
        auto& a = engine::GameObject::create("fuzz").addComponent<kex::GAircraft>();
        a.globalDebugNodes = true;
        return &a;
    }();
    return *aircraft;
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
    return 0;
}
