#include "flight/auxiliaries/gs_cursor_aux.hpp"
#include "flight/auxiliaries/gs_gun_aux.hpp"
#include "flight/auxiliaries/gs_shadow_aux.hpp"
#include "flight/auxiliaries/gs_small_aux.hpp"
#include "flight/auxiliaries/gs_wind_meter_aux.hpp"
#include "flight/auxiliaries/rotatable_gui_texture.hpp"
#include "flight/g_aircraft.hpp"
#include "flight/tools/headless_flight.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/screen_overlay.hpp"
#include "platform/transform.hpp"
#include "support/bit_hash.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The sample models' auxiliaries as their files wire them: the jet's coupled guns with their templates,
// cursor, shadow, wind meter and exhaust, the helicopter's rotor holder.

namespace {

using kex::FlightControls;
using kex::GSGunAux;
using kex::HeadlessFlight;

std::string model(const char* file) {
    return std::string(KEX_CONTENT_DIR) + "/aircraft/" + file;
}

std::unique_ptr<HeadlessFlight> load(const char* file) {
    auto loaded = HeadlessFlight::load(model(file), 50.0f);
    EXPECT_TRUE(loaded) << loaded.error();
    return loaded ? std::move(*loaded) : nullptr;
}

/// The jet's take-off on afterburner with both guns firing from the start (the fire button held).
FlightControls firingTakeOff(double t) {
    FlightControls c;
    c.throttle = 2.0f;
    c.elevator = t < 14.0 ? 0.7f : 0.56f;
    c.fire = 1.0f;
    return c;
}

std::vector<GSGunAux*> guns(const HeadlessFlight& flight) {
    return flight.root().getComponentsInChildren<GSGunAux>(true);
}

/// Every bit of every step's telemetry and of the guns' counts over seconds of firing.
std::uint64_t fireAndHash(double seconds) {
    auto flight = load("jet.gltf");
    if (!flight) {
        return 0;
    }
    kex::test::BitHash hash;
    while (flight->time() < seconds - 1e-9) {
        flight->step(firingTakeOff(flight->time()));
        const kex::FlightSample& s = flight->sample();
        hash.add(s.position);
        for (float v : {s.altitude, s.airspeed, s.climb, s.pitch, s.roll, s.heading, s.groundSpeed,
                        s.revolutions, s.throttle}) {
            hash.add(v);
        }
        hash.add(s.onGround ? 1.0f : 0.0f);
        hash.add(s.crashed ? 1.0f : 0.0f);
        const kex::FlightSummary& sum = flight->summary();
        hash.add(static_cast<float>(sum.shots));
        hash.add(static_cast<float>(sum.impacts));
        hash.add(static_cast<float>(sum.explosions));
    }
    const kex::FlightSummary& sum = flight->summary();
    EXPECT_GT(sum.shots, 100);
    EXPECT_GT(sum.impacts, 0) << "rounds fired on the runway fall onto it";
    EXPECT_EQ(sum.explosions, sum.impacts);
    for (const GSGunAux* gun : guns(*flight)) {
        EXPECT_GT(gun->shots, 50) << gun->gameObject().name();
    }
    return hash.value();
}

TEST(SampleAuxiliaries, JetFiringBothGunsRepeatsItsTelemetryBitForBit) {
    // Exact comparison on purpose: the same build must repeat itself, rounds, blasts and recoil included.
    const std::uint64_t first = fireAndHash(30.0);
    const std::uint64_t second = fireAndHash(30.0);
    EXPECT_NE(first, 0u);
    EXPECT_EQ(first, second);
}

TEST(SampleAuxiliaries, JetGunsAreACoupledPairWhosePoolsStopGrowing) {
    auto flight = load("jet.gltf");
    ASSERT_NE(flight, nullptr);
    flight->step(FlightControls{});
    const std::vector<GSGunAux*> pair = guns(*flight);
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(pair[0]->dualGunCouple.get(), pair[1]);
    EXPECT_EQ(pair[1]->dualGunCouple.get(), pair[0]);
    for (const GSGunAux* gun : pair) {
        SCOPED_TRACE(gun->gameObject().name());
        EXPECT_TRUE(gun->projectileClass) << "the round template named in the file";
        EXPECT_TRUE(gun->explosionClass) << "the blast template named in the file";
        ASSERT_TRUE(gun->gunHalo);
        EXPECT_FALSE(gun->gunHalo->activeSelf()) << "the flash is hidden until a shot";
        EXPECT_EQ(gun->parent.get(), &flight->aircraft());
        EXPECT_FLOAT_EQ(gun->inputShotRate, 5.0f);
    }
    // Rounds live 6 s and blasts 2 s: once the jet has flown one round lifetime after lifting off (about
    // 15 s), every shot reuses an idle round.
    std::vector<int> warmRounds;
    std::vector<int> warmBlasts;
    while (flight->time() < 30.0 - 1e-9) {
        flight->step(firingTakeOff(flight->time()));
        if (warmRounds.empty() && flight->time() >= 22.0 - 1e-9) {
            for (const GSGunAux* gun : pair) {
                warmRounds.push_back(gun->projectilesCreated);
                warmBlasts.push_back(gun->explosionsCreated);
            }
        }
    }
    ASSERT_EQ(warmRounds.size(), 2u);
    for (std::size_t i = 0; i < pair.size(); ++i) {
        EXPECT_GT(warmRounds[i], 0);
        EXPECT_EQ(pair[i]->projectilesCreated, warmRounds[i]);
        EXPECT_EQ(pair[i]->explosionsCreated, warmBlasts[i]);
        EXPECT_LT(pair[i]->projectilesCreated, pair[i]->shots);
    }
}

TEST(SampleAuxiliaries, JetPresentationPartsFindTheirNodes) {
    auto flight = load("jet.gltf");
    ASSERT_NE(flight, nullptr);
    // High enough for the shadow: its ray starts 25 m down the light from the aircraft.
    flight->startInTheAir(200.0f, 150.0f);
    flight->step(FlightControls{});
    engine::GameObject& root = flight->root();

    const auto* cursor = root.getComponentInChildren<kex::GSCursorAux>();
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->pivotObject.get(), &root);
    EXPECT_EQ(cursor->cursorMode, kex::GSCursorAux::TCursorMode::deltaVelocity);
    ASSERT_NE(cursor->targetRotatableGUITexture.get(), nullptr);
    EXPECT_FLOAT_EQ(cursor->targetRotatableGUITexture->pixelInset.width, 32.0f);

    const auto* shadow = root.getComponent<kex::GSShadowAux>();
    ASSERT_NE(shadow, nullptr);
    EXPECT_NE(shadow->sunlight.get(), nullptr);
    EXPECT_NE(shadow->shadowcontainer.get(), nullptr);
    EXPECT_NE(shadow->shadow.get(), nullptr);
    // The blob lies on the ground, 0.1 m above it back along the light (60 degrees down).
    EXPECT_NEAR(shadow->shadowcontainer->transform().position().y, 0.1f * 0.866f, 0.05f);

    const auto* meter = root.getComponentInChildren<kex::GSWindMeterAux>();
    ASSERT_NE(meter, nullptr);
    EXPECT_NE(meter->pivot.get(), nullptr);
    EXPECT_NE(meter->scaler.get(), nullptr);
    EXPECT_NE(meter->node.get(), nullptr);

    const auto* exhaust = root.getComponentInChildren<kex::GSParticleAux>();
    ASSERT_NE(exhaust, nullptr);
    EXPECT_EQ(exhaust->gAircraft.get(), &flight->aircraft());
}

TEST(SampleAuxiliaries, JetCursorMarksTheFlightPathOnTheScreen) {
    auto flight = load("jet.gltf");
    ASSERT_NE(flight, nullptr);
    flight->startInTheAir(200.0f, 150.0f);
    flight->step(FlightControls{});
    // A main camera 30 m straight behind the jet, looking along its flight.
    const engine::Transform& jet = flight->root().transform();
    engine::GameObject& eye = engine::GameObject::create("eye");
    eye.setTag(std::string(engine::Camera::kMainCameraTag));
    eye.addComponent<engine::Camera>();
    eye.transform().setPositionAndRotation(jet.position() - jet.forward() * 30.0f, jet.rotation());
    engine::ScreenOverlay::instance().clear();
    flight->step(FlightControls{});
    const auto* cursor = flight->root().getComponentInChildren<kex::GSCursorAux>();
    ASSERT_NE(cursor, nullptr);
    EXPECT_TRUE(cursor->shown);
    const std::vector<engine::OverlayQuad>& quads = engine::ScreenOverlay::instance().items();
    ASSERT_EQ(quads.size(), 1u) << "the cursor's mark, drawn by its rotatable texture";
    const engine::OverlayQuad& mark = quads[0];
    // 200 m ahead along the velocity: at the screen's centre, the 32-pixel mark upright and green.
    EXPECT_NEAR(mark.rect.x + mark.rect.width / 2, 640.0f, 4.0f);
    EXPECT_NEAR(mark.rect.y + mark.rect.height / 2, 360.0f, 12.0f);
    EXPECT_FLOAT_EQ(mark.rect.width, 32.0f);
    EXPECT_NEAR(mark.rotation, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(mark.color.g, 2.0f);
}

TEST(SampleAuxiliaries, HelicopterRotorHolderBelongsToItsAircraft) {
    auto flight = load("helicopter.gltf");
    ASSERT_NE(flight, nullptr);
    flight->step(FlightControls{});
    const auto* holder = flight->root().getComponentInChildren<kex::GSRotorBreakAux>();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->parentGAircraft.get(), &flight->aircraft());
    EXPECT_FALSE(holder->debugMessagesEnabled);
}

} // namespace
