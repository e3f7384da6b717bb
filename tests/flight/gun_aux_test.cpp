/*
 * Steps a scene at a fixed 1/128 s and checks how a gun turns a held key into shots, rounds and
 * blasts. A shot takes a round from the gun's idle list or builds one from the template; impact or
 * death puts it back, and an impact also places a blast that follows the same cycle. The tests
 * read the gun's counters and the heads of its two idle lists, after stepping with the key pressed
 * or after calling the gun's methods by hand. Later tests cover templates made from scene nodes
 * and the copying of settings.
 */
#include "flight/auxiliaries/gs_gun_aux.hpp"
#include "flight/auxiliaries/node_template.hpp"
#include "flight/flight_components.hpp"
#include "flight/g_wind_basic.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/find_objects.hpp"
#include "platform/game_object.hpp"
#include "platform/input/input_system.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/platform_components.hpp"
#include "platform/prefab.hpp"
#include "platform/registry.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "support/aircraft_scene.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace {

using engine::GameObject;
using engine::Vector3;
using kex::GSExplosionAux;
using kex::GSGunAux;
using kex::GSProjectileAux;

std::shared_ptr<engine::Prefab> roundTemplate() {
    return std::make_shared<engine::Prefab>(
        engine::Prefab{"round", [](GameObject& root) { root.addComponent<GSProjectileAux>(); }});
}
std::shared_ptr<engine::Prefab> blastTemplate() {
    return std::make_shared<engine::Prefab>(
        engine::Prefab{"blast", [](GameObject& root) { root.addComponent<GSExplosionAux>(); }});
}

/// Guns stepped at 128 steps per second, fired by the Return key.
class Guns : public kex::test::AircraftScene {
  protected:
    // A step of 1/128 s adds up exactly, so periods of a quarter second come out in whole steps.
    static constexpr float kDt = 1.0f / 128.0f;
    // The base class runs first, then the step length is set over whatever it left, and the input
    // system is looked up once for the tests to press keys on.
    void SetUp() override {
        AircraftScene::SetUp();
        engine::Time::setFixedDeltaTime(kDt);
        input = &runtime.system<engine::InputSystem>();
    }
    // Adds a gun that listens to keys and has both templates set, so a test can fire it and let
    // its rounds blow up without more wiring. The reference is good until the gun's object is
    // destroyed.
    GSGunAux& gun(const std::string& name, Vector3 at = {}) {
        GameObject& go = GameObject::create(name);
        go.transform().setPosition(at);
        auto& g = go.addComponent<GSGunAux>();
        g.inputShotSource = GSGunAux::TAxisSource::keys;
        g.projectileClass = roundTemplate();
        g.explosionClass = blastTemplate();
        return g;
    }
    /// Steps until t seconds have passed, recording the times at which each gun's shot count rose.
    void run(float seconds, std::vector<std::pair<GSGunAux*, std::vector<double>*>> watch = {}) {
        // Rounds to whole steps: run(0.09f) is 11.52 steps and becomes 12, run(0.02f) is 2.56 and
        // becomes 3.
        const int n = static_cast<int>(std::lround(seconds / kDt));
        for (int i = 0; i < n; ++i) {
            // The counts are taken before the step, so a rise is pinned to the step that caused
            // it; two shots in one step would give one entry.
            std::vector<int> before;
            for (auto& [g, times] : watch) {
                before.push_back(g->shots);
            }
            runtime.step(kDt);
            ++stepsRun;
            for (std::size_t k = 0; k < watch.size(); ++k) {
                if (watch[k].first->shots > before[k]) {
                    // Uses the steps of the whole test, not of this call, so times from several
                    // runs stay on one clock.
                    watch[k].second->push_back(static_cast<double>(stepsRun) * static_cast<double>(kDt));
                }
            }
        }
    }
    engine::InputSystem* input{nullptr};
    long stepsRun{0};
};

TEST_F(Guns, RateFourFiresEveryQuarterSecondAndTheCoupledPartnerInBetween) {
    GSGunAux& left = gun("left");
    GSGunAux& right = gun("right", {2, 0, 0});
    left.inputShotRate = right.inputShotRate = 4;
    left.dualGunCouple = &right;
    right.dualGunCouple = &left;
    right.inputShotRate_value = 1.05f; // the right gun is ready a little later
    input->pressKey(engine::KeyCode::Return);
    std::vector<double> l, r;
    run(4, {{&left, &l}, {&right, &r}});
    ASSERT_GT(l.size(), 8u);
    ASSERT_GT(r.size(), 8u);
    for (const std::vector<double>* times : {&l, &r}) {
        for (std::size_t i = 1; i < times->size(); ++i) {
            // At rate 4 the period is 0.25 s, or 32 steps. A shot may come up to one step late,
            // but not early.
            EXPECT_GE((*times)[i] - (*times)[i - 1], 0.25 - 1e-6) << i;
            EXPECT_LE((*times)[i] - (*times)[i - 1], 0.25 + kDt + 1e-6) << i;
        }
    }
    // Each shot of one gun holds the other off for at least half its period.
    std::vector<std::pair<double, int>> all;
    // Both lists go into one, tagged 0 for left and 1 for right, so that sorting by time shows
    // whether the guns take turns.
    for (double t : l) {
        all.push_back({t, 0});
    }
    for (double t : r) {
        all.push_back({t, 1});
    }
    std::sort(all.begin(), all.end());
    for (std::size_t i = 1; i < all.size(); ++i) {
        EXPECT_NE(all[i].second, all[i - 1].second) << "two shots of one gun in a row at " << all[i].first;
        EXPECT_GE(all[i].first - all[i - 1].first, 0.125 - 1e-6) << all[i].first;
    }
}

TEST_F(Guns, WithAFlashTheRoundLeavesWhenTheFlashEnds) {
    GSGunAux& g = gun("gun");
    GameObject& halo = GameObject::create("halo");
    g.gunHalo = &halo;
    // Zero makes the gun ready at once, so the single step below is enough for its first shot.
    g.inputShotRate_value = 0;
    g.projectileLifetime = 100;
    input->pressKey(engine::KeyCode::Return);
    run(kDt);
    input->releaseKey(engine::KeyCode::Return);
    ASSERT_EQ(g.shots, 1);
    EXPECT_TRUE(halo.activeSelf());
    // The shot counts when the flash starts, the round when it leaves, so the two counters differ
    // while the halo is lit.
    EXPECT_EQ(g.projectilesCreated, 0);
    run(0.09f);
    EXPECT_EQ(g.projectilesCreated, 0);
    // The shot came on step 1, so 12 steps (0.094 s) have passed since then, and 15 (0.117 s) will
    // have passed after this run; the flash must end between the two.
    run(0.02f);
    EXPECT_EQ(g.projectilesCreated, 1);
    EXPECT_FALSE(halo.activeSelf());
}

TEST_F(Guns, AfterWarmUpThePoolsCreateNothing) {
    GSGunAux& g = gun("gun");
    g.inputShotRate = 10;
    g.inputShotRate_value = 0;
    // At 10 shots a second and 0.3 s of life about three rounds are in the air at once, which is
    // why a limit of 5 is enough however long the gun fires.
    g.projectileLifetime = 0.3f;
    input->pressKey(engine::KeyCode::Return);
    run(1);
    const int created = g.projectilesCreated;
    EXPECT_GT(created, 1);
    EXPECT_LE(created, 5);
    run(3);
    EXPECT_GT(g.shots, 35);
    EXPECT_EQ(g.projectilesCreated, created);
}

TEST_F(Guns, AFastRoundStopsAtAThinWallAndItsBlastBlows) {
    GameObject& wall = GameObject::create("wall");
    wall.transform().setPosition({0, 0, 40});
    // The wall is centred at z = 40, so its near face is at 40 - 0.1 = 39.9, the place checked
    // below.
    wall.addComponent<engine::BoxCollider>().setSize({10, 10, 0.2f});
    GSGunAux& g = gun("gun");
    g.inputShotRate_value = 0;
    g.explosionForce = 50;
    g.projectileInitialSpeed = 500; // 5 m a step: the wall is 0.2 m thick
    input->pressKey(engine::KeyCode::Return);
    run(kDt);
    input->releaseKey(engine::KeyCode::Return);
    run(0.2f);
    EXPECT_EQ(g.impacts, 1);
    EXPECT_EQ(g.explosions, 1);
    ASSERT_TRUE(g.firstSleepedProjectile);
    // The round goes back to the idle list but stays where it hit, so its position gives the
    // contact point.
    EXPECT_NEAR(g.firstSleepedProjectile->gameObject().transform().position().z, 39.9f, 1e-3f);
    EXPECT_GT(kex::GWindBasic::windAt({0, 0, 37}).magnitude(), 0.0f);
}

TEST_F(Guns, ExplosionShrinksToHalfAtHalfItsLife) {
    GSGunAux& g = gun("gun");
    g.explosionLifetime = 5;
    runtime.step(kDt);
    // The last argument is a drift of 1 m/s along x: after 2.5 s the blast is at x = 2.5, and with
    // half of its 5 s gone it has half its scale.
    ASSERT_TRUE(g.explosionPlace({0, 0, 0}, engine::Quaternion::identity(), 1, {1, 0, 0}));
    const std::vector<GSExplosionAux*> blasts = engine::findObjectsOfType<GSExplosionAux>(true);
    ASSERT_EQ(blasts.size(), 1u);
    GSExplosionAux& e = *blasts[0];
    run(2.5f);
    EXPECT_TRUE(e.alive);
    EXPECT_NEAR(e.gameObject().transform().localScale().x, 0.5f, 1e-3f);
    EXPECT_NEAR(e.gameObject().transform().position().x, 2.5f, 1e-3f); // drifting with its speed
    run(2.6f);
    EXPECT_FALSE(e.alive);
    // A dead blast is switched off and put at the head of the idle list, not destroyed, so the
    // reference e is still good.
    EXPECT_EQ(g.firstSleepedExplosion.get(), &e);
    EXPECT_FALSE(e.gameObject().activeSelf());
}

TEST_F(Guns, ReturningAnIdleRoundOrExplosionAgainDoesNothing) {
    GSGunAux& g = gun("gun");
    runtime.step(kDt);
    ASSERT_TRUE(g.projectileLaunch());
    ASSERT_TRUE(g.projectileLaunch());
    engine::Collision hit;
    // Take both rounds back by hand: impact and death in one step for the first, two impacts for the
    // second.
    const std::vector<GSProjectileAux*> flying = engine::findObjectsOfType<GSProjectileAux>(true);
    ASSERT_EQ(flying.size(), 2u);
    // The impact already returns the round to the pool, so the death reported afterwards must find
    // it idle and leave the list alone.
    g.OnProjectileImpact(flying[0], hit);
    g.OnProjectileDied(flying[0]);
    g.OnProjectileImpact(flying[1], hit);
    // The repeated impact must neither count nor place another blast: three impact calls give two
    // impacts, and two explosions are found below.
    g.OnProjectileImpact(flying[1], hit);
    EXPECT_EQ(g.impacts, 2);
    std::set<GSProjectileAux*> seen;
    int length = 0;
    // The limit of 10 ends the walk if the list has become a ring, so a double return fails the
    // test instead of hanging it.
    for (GSProjectileAux* p = g.firstSleepedProjectile.get(); p != nullptr && length < 10;
         p = p->nextSleeped.get(), ++length) {
        EXPECT_TRUE(seen.insert(p).second) << "a round twice in the pool";
    }
    EXPECT_EQ(length, 2);
    // Two launches take both out and make nothing new; the pool is then empty.
    ASSERT_TRUE(g.projectileLaunch());
    ASSERT_TRUE(g.projectileLaunch());
    EXPECT_EQ(g.projectilesCreated, 2);
    EXPECT_FALSE(g.firstSleepedProjectile);

    // The two impacts made two explosions; each returned twice still links each once.
    const std::vector<GSExplosionAux*> blasts = engine::findObjectsOfType<GSExplosionAux>(true);
    ASSERT_EQ(blasts.size(), 2u);
    // The repeats come when the other blast may be at the head. Linking blindly would give 0, then
    // 1 to 0, then 0 to 1 to 0: a ring, which the null link after the second blast rules out.
    for (GSExplosionAux* e : {blasts[0], blasts[1], blasts[0], blasts[1]}) {
        g.OnExplosionDied(e);
    }
    ASSERT_TRUE(g.firstSleepedExplosion);
    GSExplosionAux* second = g.firstSleepedExplosion->explosionNextSleeped();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, g.firstSleepedExplosion.get());
    EXPECT_EQ(second->explosionNextSleeped(), nullptr);
}

TEST_F(Guns, RoundsOfADestroyedGunDestroyThemselves) {
    GSGunAux& g = gun("gun");
    // Keeps age out of it: if the rounds vanish, the missing gun is the cause.
    g.projectileLifetime = 100;
    runtime.step(kDt);
    ASSERT_TRUE(g.projectileLaunch());
    engine::Object::destroy(g.gameObject());
    run(0.05f);
    EXPECT_TRUE(engine::findObjectsOfType<GSProjectileAux>(true).empty());
}

TEST_F(Guns, TemplatesFromInactiveNodesMakeActiveCopiesWithTheirSettingsAndLooks) {
    kex::registerFlightComponents();
    engine::registerPlatformComponents();
    // A round template as a model file keeps it: an inactive node with its settings, a mesh and a child.
    GameObject& node = GameObject::create("round_node");
    node.setLayer(2);
    node.transform().setLocalScale({0.05f, 0.05f, 0.6f});
    auto& settings = node.addComponent<GSProjectileAux>();
    settings.mass = 0.1f;
    settings.dragPerpendicular = 0.5f;
    auto mesh = std::make_shared<engine::Mesh>();
    node.addComponent<engine::MeshFilter>().setSharedMesh(mesh);
    node.addComponent<engine::MeshRenderer>();
    GameObject& tracer = GameObject::create("tracer");
    tracer.transform().setParent(&node.transform(), false);
    tracer.transform().setLocalPosition({0, 0, -1});
    // The node goes to sleep before the first step, so the template does not fly off itself.
    node.setActive(false);

    GSGunAux& g = gun("gun");
    g.projectileClass = kex::templateFromNode(node);
    g.inputShotRate_value = 0;
    input->pressKey(engine::KeyCode::Return);
    run(kDt);
    input->releaseKey(engine::KeyCode::Return);
    ASSERT_EQ(g.projectilesCreated, 1);
    std::vector<GSProjectileAux*> rounds;
    for (GSProjectileAux* p : engine::findObjectsOfType<GSProjectileAux>()) {
        if (p != &settings) {
            rounds.push_back(p);
        }
    }
    ASSERT_EQ(rounds.size(), 1u);
    GameObject& copy = rounds[0]->gameObject();
    EXPECT_TRUE(copy.activeInHierarchy());
    EXPECT_TRUE(rounds[0]->alive) << "the copy flies; the template stays asleep";
    EXPECT_FALSE(settings.alive);
    EXPECT_EQ(copy.name(), "round_node");
    EXPECT_EQ(copy.layer(), 2);
    EXPECT_FLOAT_EQ(copy.transform().localScale().z, 0.6f);
    EXPECT_FLOAT_EQ(rounds[0]->mass, 0.1f);
    ASSERT_NE(copy.getComponent<engine::MeshFilter>(), nullptr);
    EXPECT_EQ(copy.getComponent<engine::MeshFilter>()->sharedMesh(), mesh);
    EXPECT_NE(copy.getComponent<engine::MeshRenderer>(), nullptr);
    ASSERT_EQ(copy.childCount(), 1);
    EXPECT_EQ(copy.child(0)->name(), "tracer");
    EXPECT_FLOAT_EQ(copy.child(0)->transform().localPosition().z, -1.0f);

    // A blast whose sound is a child of its own: each copy plays its own child, not the template's.
    GameObject& blastNode = GameObject::create("blast_node");
    // The path is text relative to the blast's own node, so each copy can find the child of that
    // name below itself.
    blastNode.addComponent<GSExplosionAux>().explosionSoundNode.setPath("bang");
    GameObject& bang = GameObject::create("bang");
    bang.transform().setParent(&blastNode.transform(), false);
    bang.addComponent<engine::AudioSource>();
    blastNode.setActive(false);
    g.explosionClass = kex::templateFromNode(blastNode);
    ASSERT_TRUE(g.explosionPlace({0, 0, 5}, engine::Quaternion::identity(), 1, {}));
    GSExplosionAux* blast = nullptr;
    for (GSExplosionAux* e : engine::findObjectsOfType<GSExplosionAux>()) {
        blast = e;
    }
    ASSERT_NE(blast, nullptr);
    ASSERT_NE(blast->explosionSound.get(), nullptr);
    EXPECT_NE(blast->explosionSound.get(), bang.getComponent<engine::AudioSource>());
    EXPECT_EQ(&blast->explosionSound->gameObject(), blast->gameObject().child(0));

    // A template whose node is gone makes nothing the gun can fire.
    GSGunAux& orphan = gun("orphan");
    GameObject& gone = GameObject::create("gone");
    gone.addComponent<GSProjectileAux>();
    orphan.projectileClass = kex::templateFromNode(gone);
    // Removed at once, so the launch right below meets a template with no node behind it.
    engine::Object::destroyImmediate(gone);
    EXPECT_FALSE(orphan.projectileLaunch());
}

TEST_F(Guns, ARoundWithARigidBodyFliesTrueToTheBarrelNotUnderGravity) {
    GSGunAux& g = gun("gun");
    g.projectileClass =
        std::make_shared<engine::Prefab>(engine::Prefab{"heavy round", [](GameObject& root) {
                                                            root.addComponent<GSProjectileAux>();
                                                            // A free body would fall about 1.2 m in 0.5 s and
                                                            // fail the height check below, so the round has to
                                                            // end up kinematic.
                                                            root.addComponent<engine::Rigidbody>();
                                                        }});
    g.inputShotRate_value = 0;
    g.projectileInitialSpeed = 100;
    input->pressKey(engine::KeyCode::Return);
    run(kDt);
    input->releaseKey(engine::KeyCode::Return);
    run(0.5f);
    GSProjectileAux* round = nullptr;
    for (GSProjectileAux* p : engine::findObjectsOfType<GSProjectileAux>()) {
        round = p;
    }
    ASSERT_NE(round, nullptr);
    const auto* body = round->gameObject().getComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isKinematic());
    // Born 1 m ahead, then 100 m/s along +z for every step flown since.
    const Vector3 at = round->gameObject().transform().position();
    EXPECT_NEAR(at.y, 0.0f, 1e-4f);
    EXPECT_NEAR(at.x, 0.0f, 1e-4f);
    // 64 steps at 100 m/s make 50 m, so z is about 51; one step of travel, 0.78 m, is allowed for
    // the step in which the round was fired.
    EXPECT_NEAR(at.z, 1.0f + 100.0f * 0.5f, 100.0f * kDt + 1e-3f);
}

TEST_F(Guns, CopiedSettingsOfEveryKindReachTheCopy) {
    // A gun's settings cover numbers, flags, texts, vectors, enumerations and node paths.
    GameObject& a = GameObject::create("a");
    GameObject& b = GameObject::create("b");
    auto& from = a.addComponent<GSGunAux>();
    auto& to = b.addComponent<GSGunAux>();
    from.inputShotRate = 7;
    from.shotAfterGunHalo = false;
    from.inputShotSourceAxisName = "Fire2";
    from.projectileAcceleration = {0, -9.81f, 0};
    from.inputShotSource = GSGunAux::TAxisSource::mix;
    from.raycastLayermask = 0x100;
    from.gunHaloNode.setPath("../flash");
    kex::copySettings(from, to);
    EXPECT_FLOAT_EQ(to.inputShotRate, 7.0f);
    EXPECT_FALSE(to.shotAfterGunHalo);
    EXPECT_EQ(to.inputShotSourceAxisName, "Fire2");
    EXPECT_FLOAT_EQ(to.projectileAcceleration.y, -9.81f);
    EXPECT_EQ(to.inputShotSource, GSGunAux::TAxisSource::mix);
    EXPECT_EQ(to.raycastLayermask, 0x100u);
    // The path is copied as text; there is no flash object in this test for it to lead to.
    EXPECT_EQ(to.gunHaloNode.path(), "../flash");
}

} // namespace
