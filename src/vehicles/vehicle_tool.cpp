/*
 * Measures how a vehicle drives by simulating it and prints the figures. Arguments become
 * DriveOptions and then a model path; a trial build weeds out models that cannot be assembled, and
 * three further runs measure the asked drive, the braking distance and the turning circle. Each
 * run is a Drive with its own runtime, so it starts from the same settled pose and inherits
 * nothing from the run before; only the rolled flag is gathered across them. Components are
 * registered before the first model is built.
 */
#include "vehicles/vehicle_tool.hpp"

#include "kits/vehicles/ai_vehicle.hpp"
#include "kits/vehicles/car_controller.hpp"

#include "game/game_components.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/plane_collider.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "vehicles/vehicle_templates.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace kex {

namespace {

// Seconds per simulation step, 50 steps a second. The step counts below depend on it: 5 steps are
// 0.1 s and 3000 are 60 s.
constexpr float kStep = 0.02f;
constexpr float kRadToDeg = 57.2957795f;

// The values used for options left out: seconds in s, throttle 0 to 1, steer -1 to 1, brakeFrom in
// km/h. An empty csv means no recording was asked for.
struct DriveOptions {
    std::string name;
    float seconds{60.0f};
    float throttle{1.0f};
    float steer{0.0f};
    float brakeFrom{100.0f};
    std::string csv;
};

std::optional<float> parseNumber(std::string_view text, float lo, float hi) {
    float v = 0.0f;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text has to be a number, so "12abc" and an empty text are refused. from_chars also
    // reads "nan" and "inf"; the finite check is needed because NaN compares false with both
    // bounds and would pass them. The bounds themselves are allowed.
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(v) || v < lo || v > hi) {
        return std::nullopt;
    }
    return v;
}

/// One vehicle on a flat road in a runtime of its own.
struct Drive {
    // Declared first, so it is running before the constructor body creates the road and the
    // vehicle. root and ai only point into it and own nothing.
    engine::Runtime runtime;
    engine::GameObject* root{nullptr};
    kit::AIVehicle* ai{nullptr};
    bool rolled{false};
    std::string error; ///< why the model could not be built; empty when it drives

    // When error is set, ai is still null and the vehicle has not settled, so speed() and step()
    // must not be called. The trial build in runVehicleTool makes that check for the model the
    // later runs use.
    explicit Drive(const std::string& model) {
        engine::GameObject::create("road").addComponent<engine::PlaneCollider>();
        {
            // The parts wake together once the whole vehicle exists.
            engine::ConstructionScope scope;
            root = &engine::GameObject::create(std::filesystem::path(model).stem().string());
            auto built = assembleVehicleFile(model, *root);
            if (!built) {
                error = built.error();
                return;
            }
            // Comes after the import so that it overrides any placement in the model, and inside
            // the scope so that the parts wake at this pose: 0.9 m up, facing +z.
            root->transform().setPosition({0, 0.9f, 0});
            root->transform().setRotation(engine::Quaternion::identity());
        }
        // Not null here: assembleVehicleFile refuses a model without an AIVehicle.
        ai = root->getComponent<kit::AIVehicle>();
        ai->status = kit::VehicleStatus::Player;
        runtime.runFor(1.0f, kStep); // settle on the springs
    }
    [[nodiscard]] float speed() const { return ai->speedKmh(); }
    [[nodiscard]] float lean() const {
        const engine::Transform& t = root->transform();
        // The horizontal direction across the heading, so pitch on a slope does not count as lean.
        // The dot product is the sine of the angle: 0.5 gives 30 degrees. Rounding can push it
        // just past 1, where asin would return NaN, hence the clamp. An upside-down vehicle reads
        // 0 again, which is why rolling is tracked apart.
        const engine::Vector3 side = engine::Vector3::cross(engine::Vector3::up(), t.forward()).normalized();
        return std::asin(std::clamp(engine::Vector3::dot(t.up(), side), -1.0f, 1.0f)) * kRadToDeg;
    }
    void step(float throttle, float brake, float steer) {
        ai->inputs = {throttle, brake, steer, false};
        runtime.step(kStep);
        // Tilted by more than 60 degrees (cos 60 = 0.5) in any direction. The flag sticks, so a
        // vehicle that lands back on its wheels still counts as rolled.
        rolled = rolled || root->transform().up().y < 0.5f;
    }
    /// Full throttle until kmh; seconds taken, or nothing within the limit.
    std::optional<float> accelerateTo(float kmh, float limit) {
        for (float t = 0.0f; t < limit; t += kStep) {
            // Tested before stepping, so t covers just the steps already run; a vehicle at the
            // speed already returns 0 without moving.
            if (speed() >= kmh) {
                return t;
            }
            step(1.0f, 0.0f, 0.0f);
        }
        return std::nullopt;
    }
};

// Returns the exit status for bad input, so callers can print and leave in one statement.
int usage(std::ostream& err, const std::string& what) {
    err << "kexcity vehicle: " << what << "\n";
    return 2;
}

} // namespace

int runVehicleTool(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
    if (args.empty() || args[0] == "--help" || args[0] == "help") {
        out << "usage: kexcity vehicle drive NAME|FILE.gltf [--seconds S] [--throttle T] [--steer S]\n"
               "                            [--brake-from KMH] [--csv OUT.csv]\n       vehicles:";
        for (std::string_view n : vehicleTemplateNames()) {
            out << " " << n;
        }
        out << "\n";
        // The same help text either way, but calling with no arguments counts as an error while
        // asking for help does not.
        return args.empty() ? 2 : 0;
    }
    if (args[0] != "drive") {
        return usage(err, "unknown command '" + std::string(args[0]) + "' (kexcity vehicle --help)");
    }
    DriveOptions o;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view a = args[i];
        if (!a.starts_with("--")) {
            if (!o.name.empty()) {
                return usage(err, "one vehicle at a time ('" + std::string(a) + "')");
            }
            o.name = a;
            continue;
        }
        if (i + 1 >= args.size()) {
            return usage(err, std::string(a) + " needs a value");
        }
        // Taken as it stands and skipped by the loop, so a negative number such as "--steer -0.5"
        // is not mistaken for a name or an option.
        const std::string_view v = args[++i];
        // Writes to its target only when the number is accepted. A repeated option overrides the
        // earlier one.
        const auto number = [&](float lo, float hi, float& into) {
            const std::optional<float> n = parseNumber(v, lo, hi);
            if (n) {
                into = *n;
            }
            return n.has_value();
        };
        bool ok = true;
        if (a == "--seconds") {
            ok = number(1.0f, 3600.0f, o.seconds);
        } else if (a == "--throttle") {
            ok = number(0.0f, 1.0f, o.throttle);
        } else if (a == "--steer") {
            ok = number(-1.0f, 1.0f, o.steer);
        } else if (a == "--brake-from") {
            ok = number(5.0f, 400.0f, o.brakeFrom);
        } else if (a == "--csv") {
            o.csv = v;
        } else {
            return usage(err, "unknown option '" + std::string(a) + "'");
        }
        if (!ok) {
            return usage(err, std::string(a) + " out of range: '" + std::string(v) + "'");
        }
    }
    if (o.name.empty()) {
        return usage(err, "drive needs a vehicle name");
    }
    const auto names = vehicleTemplateNames();
    std::string model = o.name;
    // A listed name wins over a file; anything else must end in .gltf or .glb, in lower case.
    // Whether that file exists comes out in the trial build.
    if (std::find(names.begin(), names.end(), o.name) != names.end()) {
        model = vehicleModelPath(o.name);
    } else if (!o.name.ends_with(".gltf") && !o.name.ends_with(".glb")) {
        return usage(err, "no vehicle named '" + o.name +
                              "' (a name from kexcity vehicle --help, or a .gltf file)");
    }
    registerGameComponents();
    {
        // A model that cannot be driven is refused before anything is written.
        Drive probe(model);
        if (!probe.error.empty()) {
            return usage(err, probe.error);
        }
    }
    std::ofstream csv;
    if (!o.csv.empty()) {
        csv.open(o.csv);
        if (!csv) {
            return usage(err, "cannot write '" + o.csv + "'");
        }
        csv << "time,x,y,z,speed_kmh,gear,rpm,steer,lean_deg\n";
    }

    bool rolled = false;
    // The drive as asked: throttle and steer held, recorded.
    std::optional<float> zeroToHundred;
    float topSpeed = 0.0f;
    {
        Drive d(model);
        // Time is worked out from the index, not summed, so rounding does not build up over up to
        // an hour of steps. The default 60 s makes 3000 steps.
        for (int i = 0; static_cast<float>(i) * kStep < o.seconds; ++i) {
            // Every fifth step is one row per 0.1 s. The row is taken before the step, so the
            // first one shows the settled vehicle at time 0.
            if (i % 5 == 0 && csv) {
                const engine::Vector3 p = d.root->transform().position();
                char line[200];
                std::snprintf(line, sizeof line, "%.2f,%.3f,%.3f,%.3f,%.2f,%d,%.0f,%.3f,%.2f\n",
                              static_cast<double>(static_cast<float>(i) * kStep), static_cast<double>(p.x),
                              static_cast<double>(p.y), static_cast<double>(p.z),
                              static_cast<double>(d.speed()), d.ai->currentGear(),
                              static_cast<double>(d.ai->engineRpm()), static_cast<double>(o.steer),
                              static_cast<double>(d.lean()));
                csv << line;
            }
            d.step(o.throttle, 0.0f, o.steer);
            topSpeed = std::max(topSpeed, d.speed());
            if (!zeroToHundred && d.speed() >= 100.0f) {
                // i + 1 because the step has just been run: first reaching 100 km/h at i = 499
                // gives 10.00 s. It is measured at the asked throttle and steer, so half throttle
                // gives a longer time.
                zeroToHundred = static_cast<float>(i + 1) * kStep;
            }
        }
        rolled = rolled || d.rolled;
    }
    // Braking from the asked speed, straight.
    std::optional<float> brakingDistance;
    {
        Drive d(model);
        // If the speed is not reached within 120 s the distance stays empty, and the report says
        // so instead of printing a number.
        if (d.accelerateTo(o.brakeFrom, 120.0f)) {
            const engine::Vector3 from = d.root->transform().position();
            // Stops at 0.5 km/h, since a simulated vehicle may creep and never read exactly 0;
            // 3000 steps (60 s) is the upper limit. With no steering the straight line between the
            // two points serves as the distance.
            for (int i = 0; i < 3000 && d.speed() > 0.5f; ++i) {
                d.step(0.0f, 1.0f, 0.0f);
            }
            brakingDistance = engine::Vector3::distance(from, d.root->transform().position());
        }
        rolled = rolled || d.rolled;
    }
    // Full lock at 20 km/h: the widest extent of the path over a few laps is the circle's diameter.
    float circle = 0.0f;
    {
        Drive d(model);
        (void)d.accelerateTo(20.0f, 30.0f);
        float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
        for (int i = 0; i < 1000; ++i) {
            const float error = 20.0f - d.speed();
            // Throttle and brake are never both on: 5 km/h too slow gives full throttle and no
            // brake, 2 km/h too fast gives no throttle and 0.2 brake.
            d.step(std::clamp(error * 0.2f, 0.0f, 1.0f), std::clamp(-error * 0.1f, 0.0f, 1.0f), 1.0f);
            // The first 6 s are left out, so the way into the circle does not widen it. The other
            // 14 s cover about 78 m at 20 km/h, a full lap of a circle up to about 25 m across.
            if (i >= 300) {
                const engine::Vector3 p = d.root->transform().position();
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
            }
        }
        circle = std::max(maxX - minX, maxZ - minZ);
        rolled = rolled || d.rolled;
    }

    char text[512];
    out << "vehicle " << o.name << "\n";
    if (zeroToHundred) {
        std::snprintf(text, sizeof text, "0-100 km/h: %.1f s\n", static_cast<double>(*zeroToHundred));
    } else {
        std::snprintf(text, sizeof text, "0-100 km/h: not reached in %.0f s\n",
                      static_cast<double>(o.seconds));
    }
    out << text;
    std::snprintf(text, sizeof text, "top speed: %.1f km/h\n", static_cast<double>(topSpeed));
    out << text;
    if (brakingDistance) {
        std::snprintf(text, sizeof text, "braking %.0f-0 km/h: %.1f m\n", static_cast<double>(o.brakeFrom),
                      static_cast<double>(*brakingDistance));
    } else {
        std::snprintf(text, sizeof text, "braking %.0f-0 km/h: %.0f km/h not reached\n",
                      static_cast<double>(o.brakeFrom), static_cast<double>(o.brakeFrom));
    }
    out << text;
    std::snprintf(text, sizeof text, "turning circle at 20 km/h: %.1f m\n", static_cast<double>(circle));
    out << text;
    out << "rolled: " << (rolled ? "yes" : "no") << "\n";
    // A rolled vehicle or a speed not reached is a finding, not a failure, so the status is still
    // 0.
    return 0;
}

} // namespace kex
