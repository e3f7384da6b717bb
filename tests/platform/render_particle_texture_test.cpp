/*
 * Runs a particle system through emission, stopping, finite runs, pausing and hiding, and decodes
 * images into textures. The particle tests share one emitter with a one-second lifetime and
 * advance it by fixed frames, so the expected counts follow from rate × time. The texture tests
 * encode their own small PNG, load it from memory and compare pixels, then feed in unusable bytes.
 * A failed load must give an error text and leave the existing texture as it was.
 */
#include "platform/game_object.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/sprite.hpp"
#include "platform/render/texture.hpp"
#include "platform/runtime.hpp"
#include "support/png_image.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <string>
#include <vector>

namespace {

using engine::ParticleSystem;

// At 50 frames a second, 50 frames make one second; the frame counts below are chosen on that
// basis.
constexpr float kFrame = 1.0f / 50.0f;

class ParticleTest : public ::testing::Test {
  protected:
    ParticleTest() : go(engine::GameObject::create("Exhaust")), particles(go.addComponent<ParticleSystem>()) {
        particles.main().startLifetime = 1.0f;
    }
    // Must come first: members are built in declaration order, and the object and its component
    // are created inside a running engine.
    engine::Runtime runtime;
    engine::GameObject& go;
    ParticleSystem& particles;
};

TEST_F(ParticleTest, EmissionRateSetsHowManyParticlesAppear) {
    EXPECT_TRUE(particles.isPlaying()) << "plays on awake";
    particles.emission().rateOverTime = 2.5f;
    // One second at 2.5 a second yields 2.5 particles: two appear and the half is carried into the
    // next frames. After the second second the early ones have run out their life, so the count
    // stays at 3 or below.
    runtime.runFrames(50, kFrame);
    EXPECT_EQ(particles.particleCount(), 2) << "2.5 a second for 1 s, fractions carried";
    runtime.runFrames(50, kFrame);
    EXPECT_LE(particles.particleCount(), 3) << "each lives 1 s";
    // The aircraft's throttle sets the rate each frame: floor(throttle × 100).
    particles.emission().rateOverTime = std::floor(0.0f * 100.0f);
    // 60 frames are 1.2 s, longer than the one-second lifetime, so the particles emitted before
    // the rate fell to 0 are gone.
    runtime.runFrames(60, kFrame);
    EXPECT_EQ(particles.particleCount(), 0);
    EXPECT_TRUE(particles.isPlaying()) << "a rate of 0 still plays";
}

TEST_F(ParticleTest, StopLetsParticlesDieAndPlayStartsAgain) {
    particles.emission().rateOverTime = 20.0f;
    runtime.runFrames(25, kFrame);
    const int live = particles.particleCount();
    EXPECT_GT(live, 5);
    particles.stop();
    // stop() ends playing at once while live particles go on, so isPlaying() and isAlive() differ
    // until the last one dies.
    EXPECT_FALSE(particles.isPlaying());
    EXPECT_TRUE(particles.isAlive());
    runtime.runFrames(60, kFrame);
    EXPECT_EQ(particles.particleCount(), 0);
    EXPECT_FALSE(particles.isAlive());
    particles.play();
    runtime.runFrames(10, kFrame);
    EXPECT_GT(particles.particleCount(), 0);
}

TEST_F(ParticleTest, OneRunEndsAfterItsDurationAndLastParticle) {
    particles.stop(true, true);
    particles.main().loop = false;
    particles.main().duration = 0.5f;
    particles.play();
    // 30 frames are 0.6 s, past the 0.5 s duration, so emission has ended but particles remain.
    // Unlike after stop(), the system still counts as playing. The next 1.2 s outlast the
    // remaining lifetimes.
    runtime.runFrames(30, kFrame);
    EXPECT_FALSE(particles.isEmitting());
    EXPECT_TRUE(particles.isPlaying()) << "until the last particle is gone";
    runtime.runFrames(60, kFrame);
    EXPECT_FALSE(particles.isPlaying());
}

TEST_F(ParticleTest, HidingTheObjectClearsAndGameTimeDrivesIt) {
    runtime.runFrames(20, kFrame);
    ASSERT_GT(particles.particleCount(), 0);
    // The time scale is global, so it is put back to 1 below. The 100 frames would cover two
    // seconds, enough for all the held particles to die if they aged on unscaled time.
    engine::Time::setTimeScale(0.0f);
    const int held = particles.particleCount();
    runtime.runFrames(100, kFrame);
    EXPECT_EQ(particles.particleCount(), held) << "stands still at time scale 0";
    engine::Time::setTimeScale(1.0f);
    // Hiding drops the live particles immediately, with no frame in between, and showing the
    // object starts play again.
    go.setActive(false);
    EXPECT_EQ(particles.particleCount(), 0);
    EXPECT_FALSE(particles.isPlaying());
    go.setActive(true);
    EXPECT_TRUE(particles.isPlaying());
}

// Views the string's bytes without copying, so the string must outlive the span.
std::span<const std::uint8_t> bytesOf(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(Texture2D, LoadsAnEncodedImageTopRowFirst) {
    // 2 × 2: red, green on top; blue, white below.
    const std::vector<std::uint8_t> rgba{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    const std::string png = kextest::encodePng(2, 2, rgba);
    engine::Texture2D texture;
    const engine::Result<void> r = texture.loadImage(bytesOf(png));
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(texture.width(), 2);
    EXPECT_EQ(texture.height(), 2);
    EXPECT_EQ(texture.pixels(), rgba);
    // Column 1 of row 0 is the second pixel, bytes 0, 255, 0, 255, which reads as (0, 1, 0, 1):
    // row 0 is the top and 255 maps to 1.
    EXPECT_EQ(texture.getPixel(1, 0), (engine::Color{0, 1, 0, 1}));
    auto shared = std::make_shared<engine::Texture2D>(texture);
    auto sprite = engine::Sprite::create(shared, {0, 0});
    // With no rect given, the sprite covers the whole 2 × 2 texture.
    EXPECT_EQ(sprite->rect(), (engine::Vector4{0, 0, 2, 2}));
    EXPECT_EQ(sprite->pivot(), engine::Vector2(0, 0));
}

// The width and height bytes below are big-endian: 0x1f40 is 31 × 256 + 64 = 8000.
TEST(Texture2D, BadImagesAreErrorsAndLeaveTheTextureAlone) {
    // A PNG header that claims 8000 × 8000 pixels: refused before anything is allocated.
    std::string huge("\x89PNG\r\n\x1a\n", 8);
    // clang-format off
    const unsigned char ihdr[] = {0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                  0, 0, 0x1f, 0x40, 0, 0, 0x1f, 0x40, // width, height
                                  8, 6, 0, 0, 0, 0, 0, 0, 0};
    // clang-format on
    huge.append(reinterpret_cast<const char*>(ihdr), sizeof ihdr);
    const std::string png = kextest::encodePng(1, 1, {1, 2, 3, 4});
    struct Case {
        std::string bytes;
        const char* expected;
    };
    const Case cases[] = {
        {"", "empty"},
        {"<html>404 page</html>", "not a readable image"},
        {png.substr(0, png.size() / 2), "image"}, // cut short: unreadable or undecodable
        {huge, "too large"},
    };
    // Starts 3 wide, a width that none of the inputs carries, so a load that altered the texture
    // before failing would show.
    engine::Texture2D texture(3, 1);
    for (const Case& c : cases) {
        const engine::Result<void> r = texture.loadImage(bytesOf(c.bytes));
        EXPECT_FALSE(r.ok());
        EXPECT_NE(r.error().find(c.expected), std::string::npos) << r.error();
        EXPECT_EQ(texture.width(), 3);
    }
    // The factory reports the same kind of failure through its result, so there is no texture to
    // read when ok() is false.
    const auto made = engine::Texture2D::fromImage(bytesOf(cases[1].bytes));
    EXPECT_FALSE(made.ok());
    EXPECT_FALSE(made.error().empty());
}

} // namespace
