/*
 * Flies an aircraft model in a window, with the flight itself stepped by HeadlessFlight. parse
 * turns the words into WindowFlightArgs, then runWindowFlight opens the window, loads the flight
 * and adds ground, sun, camera and HUD to its world. Each frame passes key events through Keys
 * into one FlightControls, runs as many fixed steps as the elapsed time has earned, moves the
 * camera and draws. The controls start from the command line and carry over between frames. When
 * the time is up or the window closes, the loop ends and the summary is printed.
 */
#include "window_flight.hpp"

#include "host/screenshot.hpp"
#include "host/window_host.hpp"

#include "flight/tools/flight_fly_tool.hpp"
#include "flight/tools/headless_flight.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/light.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/texture.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>

namespace kex {

namespace {

constexpr const char* kName = "kexcity flight fly: ";
// Frame length of a screenshot run, which does not follow the clock.
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr float kKnotsPerMps = 1.943844f;
constexpr float kFeetPerMetre = 3.28084f;

struct WindowFlightArgs {
    std::string file;
    float seconds{0.0f}; ///< 0: until the window closes
    float hz{50.0f};
    FlightControls controls;
    std::string screenshot;
};

// Accepts only text that is a finite number from end to end; "50Hz", "inf" and empty text all
// fail.
bool number(std::string_view text, float& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc{} && ptr == end && std::isfinite(out);
}

bool parse(std::span<const std::string_view> args, WindowFlightArgs& a, std::ostream& err) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const bool hasValue = i + 1 < args.size();
        // Reads the value of the current option and moves the loop's i onto it. The order of the
        // tests matters: hasValue comes first, so args[++i] is never read past the end. Both
        // limits are allowed values.
        const auto value = [&](float& out, float lo, float hi, const char* what) {
            if (!hasValue || !number(args[++i], out) || out < lo || out > hi) {
                err << kName << arg << " takes " << what << "\n";
                return false;
            }
            return true;
        };
        // Already acted on by wantsFlightWindow, so it is only stepped over here.
        if (arg == "--window") {
            continue;
        }
        if (arg == "--seconds") {
            if (!value(a.seconds, 0.0f, 1e6f, "a number of seconds from 0 to 1000000")) {
                return false;
            }
        } else if (arg == "--hz") {
            if (!value(a.hz, 10.0f, 1000.0f, "steps per second from 10 to 1000")) {
                return false;
            }
        } else if (arg == "--throttle") {
            if (!value(a.controls.throttle, -1.0f, 2.0f, "a throttle from -1 to 2")) {
                return false;
            }
        } else if (arg == "--flaps") {
            if (!value(a.controls.flaps, 0.0f, 1.0f, "flaps from 0 to 1")) {
                return false;
            }
        } else if (arg == "--gear") {
            if (!value(a.controls.gear, 0.0f, 1.0f, "gear from 0 (up) to 1 (down)")) {
                return false;
            }
        } else if (arg == "--screenshot") {
            if (!hasValue || args[i + 1].empty()) {
                err << kName << "--screenshot takes a PNG file name\n";
                return false;
            }
            a.screenshot = std::string(args[++i]);
        } else if (a.file.empty() && !arg.starts_with("--")) {
            a.file = std::string(arg);
        } else {
            err << kName
                << "with --window: FILE [--seconds S] [--hz H] [--throttle T] [--flaps F] [--gear G] "
                   "[--screenshot FILE.png]; not '"
                << arg << "'\n";
            return false;
        }
    }
    if (a.file.empty()) {
        err << kName << "which model? kexcity flight fly FILE --window\n";
        return false;
    }
    return true;
}

/// A checker of two greens, 20 m squares once tiled over the ground.
std::shared_ptr<engine::Texture2D> groundTexture() {
    constexpr int kSide = 64;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(kSide * kSide * 4));
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // Each cell is 32 texels wide, and the sum of its column and row decides the shade.
            // Texel (40, 10) is in column 1, row 0, so the sum is odd and it gets the lighter
            // green; (40, 40) gives 2 and the darker one.
            const bool dark = ((x / 32) + (y / 32)) % 2 == 0;
            // The first row and column of each cell form a pale grid line, which overrides both
            // greens.
            const bool line = x % 32 == 0 || y % 32 == 0;
            std::uint8_t* p = px.data() + static_cast<std::size_t>((y * kSide + x) * 4);
            p[0] = line ? 150 : (dark ? 70 : 90);
            p[1] = line ? 160 : (dark ? 120 : 140);
            p[2] = line ? 140 : (dark ? 60 : 70);
            p[3] = 255;
        }
    }
    auto t = std::make_shared<engine::Texture2D>();
    t->setPixels(kSide, kSide, std::move(px));
    return t;
}

/// The ground drawn under the flight: a square of side metres centred on the start, facing up.
void addGround(float side) {
    // Two triangles share the corners, and one texture is stretched over the whole square, so the
    // detail comes from the texture scale alone.
    auto mesh = std::make_shared<engine::Mesh>();
    const float h = side * 0.5f;
    mesh->setVertices({{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}});
    mesh->setNormals({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
    mesh->setUV({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    mesh->setTriangles({0, 1, 2, 0, 2, 3});
    auto material = engine::Material::create("Standard");
    material->setColor(engine::Color::white());
    material->setMainTexture(groundTexture());
    // One texture is two cells wide and covers 40 m. For a side of 20000 m that is 500 repeats
    // each way.
    material->setMainTextureScale({side / 40.0f, side / 40.0f});
    engine::GameObject& ground = engine::GameObject::create("WindowGround");
    // One centimetre below zero, so the plane does not coincide with a surface drawn at height
    // zero.
    ground.transform().setPosition({0, -0.01f, 0});
    ground.addComponent<engine::MeshFilter>().setSharedMesh(mesh);
    ground.addComponent<engine::MeshRenderer>().setSharedMaterial(material);
}

/// The keyboard's hold on the channels.
struct Keys {
    bool up{false}, down{false}, left{false}, right{false}, q{false}, e{false};
    bool throttleUp{false}, throttleDown{false}, brakes{false};

    // Held keys only set a flag, which apply turns into movement over time, so repeated key-down
    // events change nothing. Flaps and gear act on the press itself and must skip repeats, or
    // holding the key would run through the steps.
    void take(const SDL_Event& ev, FlightControls& c) {
        if (ev.type != SDL_KEYDOWN && ev.type != SDL_KEYUP) {
            return;
        }
        const bool down_ = ev.type == SDL_KEYDOWN;
        switch (ev.key.keysym.sym) {
        case SDLK_UP:
            up = down_;
            break;
        case SDLK_DOWN:
            down = down_;
            break;
        case SDLK_LEFT:
            left = down_;
            break;
        case SDLK_RIGHT:
            right = down_;
            break;
        case SDLK_q:
            q = down_;
            break;
        case SDLK_e:
            e = down_;
            break;
        case SDLK_PAGEUP:
        case SDLK_PLUS:
        case SDLK_EQUALS:
        case SDLK_KP_PLUS:
            throttleUp = down_;
            break;
        case SDLK_PAGEDOWN:
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
            throttleDown = down_;
            break;
        case SDLK_b:
            brakes = down_;
            break;
        case SDLK_f:
            if (down_ && ev.key.repeat == 0) {
                // Four presses go from 0 to fully out. A start value off the quarter steps is kept
                // off them until a limit is hit: 0.9 becomes 1, then 0.75 on the way back.
                c.flaps = std::min(1.0f, c.flaps + 0.25f);
            }
            break;
        case SDLK_v:
            if (down_ && ev.key.repeat == 0) {
                c.flaps = std::max(0.0f, c.flaps - 0.25f);
            }
            break;
        case SDLK_g:
            if (down_ && ev.key.repeat == 0) {
                // A gear value between the ends snaps to one: 0.3 counts as up and becomes 1, 0.8
                // counts as down and becomes 0.
                c.gear = c.gear > 0.5f ? 0.0f : 1.0f;
            }
            break;
        default:
            break;
        }
    }

    /// Moves the channels for dt seconds of holding: surfaces travel to the held side and centre again
    /// when let go, the throttle moves at half its range a second and stays.
    void apply(float dt, FlightControls& c) const {
        // Moves v by at most 2 units a second and stops exactly on the target, so it can't swing
        // past and tremble. From the centre at 0.5 to full deflection takes a quarter of a second,
        // about 15 frames at 60 a second.
        const auto toward = [dt](float& v, float target) {
            const float rate = 2.0f * dt;
            v = v < target ? std::min(target, v + rate) : std::max(target, v - rate);
        };
        // Up pushes the nose down, down pulls back.
        toward(c.elevator, up == down ? 0.5f : (down ? 1.0f : 0.0f));
        // For these channels 0.5 is the centre. Two opposite keys held together cancel out and
        // centre the surface, just like neither.
        toward(c.ailerons, left == right ? 0.5f : (right ? 1.0f : 0.0f));
        toward(c.rudder, q == e ? 0.5f : (e ? 1.0f : 0.0f));
        // Clamped only while one throttle key is held, so a throttle from the command line stays
        // as given until then.
        if (throttleUp != throttleDown) {
            c.throttle = std::clamp(c.throttle + (throttleUp ? 0.5f : -0.5f) * dt,
                                    controlMin(FlightChannel::throttle), controlMax(FlightChannel::throttle));
        }
        // Overwritten each frame, so the brakes last exactly as long as the key is held.
        c.brakes = brakes ? 1.0f : 0.0f;
    }
};

// Speed, height and climb come from the flight's sample, while throttle, flaps, gear and brakes
// show what is being asked for through the controls. 100 m/s reads as 194 kt and 1000 m as 3281
// ft. snprintf cuts the text at the buffer's size instead of writing past it.
std::string hudText(const FlightSample& s, const FlightControls& c) {
    char buffer[512];
    std::snprintf(
        buffer, sizeof(buffer),
        "airspeed %.0f kt\naltitude %.1f m  %.0f ft\nclimb %+.1f m/s\nthrottle %.0f %%\nflaps %.0f %%\n"
        "gear %s\nbrakes %s%s",
        static_cast<double>(s.airspeed * kKnotsPerMps), static_cast<double>(s.altitude),
        static_cast<double>(s.altitude * kFeetPerMetre), static_cast<double>(s.climb),
        static_cast<double>(c.throttle * 100.0f), static_cast<double>(c.flaps * 100.0f),
        c.gear > 0.5f ? "down" : "up", c.brakes > 0.5f ? "on" : "off", s.crashed ? "\nCRASHED" : "");
    return buffer;
}

engine::Text& addHud() {
    engine::GameObject& canvas = engine::GameObject::create("WindowHud");
    canvas.addComponent<engine::Canvas>();
    engine::GameObject& panel = engine::GameObject::create("HudPanel");
    panel.transform().setParent(&canvas.transform(), false);
    auto& rt = engine::RectTransform::of(panel);
    // Anchor and pivot are both the top left corner, so the position is an offset from that
    // corner: 12 units in and 12 down.
    rt.setAnchors({0, 1}, {0, 1});
    rt.setPivot({0, 1});
    rt.setSizeDelta({250, 190});
    rt.setAnchoredPosition({12, -12});
    panel.addComponent<engine::Image>().setColor({0.0f, 0.0f, 0.0f, 0.45f});
    engine::GameObject& label = engine::GameObject::create("HudText");
    label.transform().setParent(&panel.transform(), false);
    auto& lt = engine::RectTransform::of(label);
    // Stretched over the panel, so the size is relative to it: a panel of 250 by 190 leaves 230 by
    // 174 for the text.
    lt.setAnchors({0, 0}, {1, 1});
    lt.setSizeDelta({-20, -16});
    lt.setAnchoredPosition({0, 0});
    auto& text = label.addComponent<engine::Text>();
    text.setColor(engine::Color::white());
    text.setFontSize(18);
    return text;
}

/// Size of the aircraft: the radius of its drawn parts around the root.
float aircraftRadius(engine::GameObject& root) {
    // The floor keeps the camera sums usable for a model with tiny parts or no drawn parts at all.
    float radius = 2.0f;
    const engine::Vector3 centre = root.transform().position();
    for (engine::MeshRenderer* r : root.getComponentsInChildren<engine::MeshRenderer>()) {
        const engine::Bounds b = r->bounds();
        // Distance to the box's centre plus the length of its extents reaches past its farthest
        // corner. A part centred 6 m away with extents 1.5 m long counts as 7.5 m.
        radius = std::max(radius, (b.center - centre).magnitude() + b.extents.magnitude());
    }
    return radius;
}

} // namespace

bool wantsFlightWindow(std::span<const std::string_view> args) {
    // Matches the word anywhere in the list, so it may stand before or after the model file.
    return std::find(args.begin(), args.end(), std::string_view("--window")) != args.end();
}

int runWindowFlight(std::span<const std::string_view> argv, std::ostream& out, std::ostream& err) {
    WindowFlightArgs args;
    if (!parse(argv, args, err)) {
        return 2;
    }
    host::WindowSettings settings;
    settings.title = "Kex City: flight";
    settings.sound = false;
    std::string error;
    auto window = host::WindowHost::open(settings, error);
    if (!window) {
        err << kName << "no window: " << error << "\n";
        return 1;
    }
    // Log output would run through the terminal during the flight. The capture is set up before
    // the load, so messages from loading are caught as well.
    engine::Log::setConsoleEnabled(false);
    engine::LogCapture quiet;
    engine::Result<std::unique_ptr<HeadlessFlight>> loaded = HeadlessFlight::load(args.file, args.hz);
    if (!loaded) {
        err << kName << loaded.error() << "\n";
        return 2;
    }
    std::unique_ptr<HeadlessFlight> flight = std::move(*loaded);
    // What the window adds lives in the flight's own world, apart from its physics: a ground to see,
    // a sun, a chase camera and the HUD.
    addGround(20000.0f);
    engine::GameObject& sun = engine::GameObject::create("WindowSun");
    sun.transform().setRotation(engine::Quaternion::euler(50.0f, -30.0f, 0.0f));
    auto& light = sun.addComponent<engine::Light>();
    light.type = engine::LightType::Directional;
    engine::GameObject& eye = engine::GameObject::create("ChaseCamera");
    // The main camera: the jet's cursor and guns aim through it.
    eye.setTag(std::string(engine::Camera::kMainCameraTag));
    auto& camera = eye.addComponent<engine::Camera>();
    camera.farClipPlane = 8000.0f;
    camera.nearClipPlane = 0.2f;
    camera.backgroundColor = {0.55f, 0.7f, 0.9f, 1.0f};
    engine::Text& hud = addHud();

    const float radius = aircraftRadius(flight->root());
    // The camera's distance grows with the aircraft: a radius of 7.5 m gives 19.5 m, while one of
    // 2 m gives 5.2 and is raised to 8.
    const float distance = std::max(8.0f, radius * 2.6f);
    engine::Vector3 heading = flight->root().transform().forward();
    const bool screenshot = !args.screenshot.empty();
    // Zero means no time limit. A screenshot run must end by itself, so it gets 2 seconds when
    // none are given.
    const float seconds = args.seconds > 0.0f ? args.seconds : (screenshot ? 2.0f : 0.0f);
    FlightControls controls = args.controls;
    Keys keys;
    double owed = 0.0;
    auto last = std::chrono::steady_clock::now();
    bool shot = false;
    for (;;) {
        const bool open = window->pumpEvents([&](const SDL_Event& e) { keys.take(e, controls); });
        const auto now = std::chrono::steady_clock::now();
        // The upper limit keeps a long stall from being made up in one burst: at 50 steps a second
        // a frame can add at most 5 steps. The flight then falls behind the clock. A screenshot
        // run uses fixed frames, so its step count does not depend on the machine's speed.
        const float dt = screenshot
                             ? kFrameSeconds
                             : std::clamp(std::chrono::duration<float>(now - last).count(), 1e-4f, 0.1f);
        last = now;
        keys.apply(dt, controls);
        // Steps owed, with the fraction carried to the next frame. At 50 steps a second a 1/60 s
        // frame adds 0.83: the first frame runs no step, the second reaches 1.67, runs one and
        // keeps 0.67.
        owed += static_cast<double>(dt) * static_cast<double>(flight->hz());
        for (; owed >= 1.0; owed -= 1.0) {
            flight->step(controls);
        }
        // Emptied each frame, or the captured messages would pile up for the whole flight.
        quiet.clear();
        // The camera follows behind along the aircraft's heading over the ground, above its height.
        const engine::Transform& body = flight->root().transform();
        engine::Vector3 flat = body.forward();
        flat.y = 0.0f;
        // Pointing almost straight up or down leaves no usable direction over the ground, so the
        // camera keeps its last heading instead of normalizing a vector near zero.
        if (flat.sqrMagnitude() > 1e-4f) {
            heading =
                engine::Vector3::lerp(heading, flat.normalized(), std::min(1.0f, dt * 3.0f)).normalized();
        }
        const engine::Vector3 target = body.position() + engine::Vector3::up() * (radius * 0.3f);
        engine::Vector3 place = target - heading * distance + engine::Vector3::up() * (distance * 0.3f);
        // Held at least 1 m up, so a low aircraft does not take the camera below the ground.
        place.y = std::max(place.y, 1.0f);
        eye.transform().setPosition(place);
        eye.transform().lookAt(target);
        hud.setText(hudText(flight->sample(), controls));

        window->draw();
        // Measured in the flight's own time, not the clock's. The small allowance stops a rounding
        // error in the summed time from costing an extra frame.
        const bool done = !open || (seconds > 0.0f && flight->time() >= static_cast<double>(seconds) - 1e-9);
        // The picture is taken after draw, so it shows the last steps, and before the swap. A
        // window closed early gives no picture, and the run then returns 1.
        if (done && screenshot && open) {
            shot = host::writePng(window->capture(), args.screenshot, error);
            if (!shot) {
                err << kName << error << "\n";
            }
        }
        if (open) {
            window->window().swap();
        }
        if (done) {
            break;
        }
        if (!screenshot) {
            // Sleeps away the rest of a 1/120 s frame, so a display that does not hold back the
            // swap can't make the loop spin. With 3 ms spent, 5.33 ms remain and the delay is cut
            // to 5.
            const auto spent = std::chrono::steady_clock::now() - now;
            const auto budget = std::chrono::duration<double>(1.0 / 120.0);
            if (spent < budget) {
                SDL_Delay(
                    static_cast<Uint32>(std::chrono::duration<double, std::milli>(budget - spent).count()));
            }
        }
    }
    out << "flight: " << args.file << ", " << flight->time() << " s at " << flight->hz()
        << " steps per second, in the window\n";
    for (const SummaryLine& line : flightSummaryLines(flight->summary(), flight->sample())) {
        out << line.label << ": " << line.text << "\n";
    }
    if (screenshot && shot) {
        out << "screenshot: " << args.screenshot << "\n";
    }
    return screenshot && !shot ? 1 : 0;
}

} // namespace kex
