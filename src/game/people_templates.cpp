/*
 * Builds the game's computer-controlled people as prefabs and puts them into the resource store
 * under the names of the header. A template is a function that fills an empty root object:
 * person() lays down body, agent and voice, dress() colours the bones, and the builder then adds
 * the brains. Bodies, blood, ragdolls and sounds are looked up by name in the store when a builder
 * runs, not when it is registered, so the templates must be in the store before the first person
 * is built. armWithPistol() works apart from this, on a gangster that already exists.
 */
#include "game/people_templates.hpp"

#include "kits/character/enemy_ai.hpp"
#include "kits/character/gun.hpp"
#include "kits/character/hit_box.hpp"
#include "kits/character/melee_manager.hpp"
#include "kits/character/shooter_manager.hpp"
#include "kits/navigation/nav_mesh_agent.hpp"

#include "ai/ai_character_control.hpp"
#include "ai/ai_controller.hpp"
#include "ai/fightwith_player.hpp"
#include "ai/free_roaming_ai.hpp"
#include "game/character_templates.hpp"
#include "game/city_map.hpp"
#include "game/life_size.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/prefab.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/transform.hpp"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kex {

namespace {

using engine::GameObject;
using engine::Vector3;

/// The sounds are silent placeholders of the real clips' lengths, so timing and choice can be heard in the
/// log and tested before the recordings exist.
struct SilentClip {
    // The key under which the clip is kept in the resource store.
    const char* name;
    float seconds;
};
constexpr SilentClip kDeathClips[] = {{"DeathScream1", 1.2f}, {"DeathScream2", 0.9f}, {"DeathGroan", 1.6f}};
constexpr SilentClip kPleaClips[] = {{"DontKillMe1", 1.4f}, {"DontKillMe2", 1.1f}, {"PleaseNo", 0.8f}};
constexpr SilentClip kFallClips[] = {{"PedestrianFall1", 0.7f}, {"PedestrianFall2", 1.0f}};

// Returns one clip for each entry, in the same order. A clip already stored under the name is used
// as it is, so a recording added beforehand takes the place of the silent one, and the second
// civilian shares the clips the first one created.
std::vector<std::shared_ptr<engine::AudioClip>> clips(std::span<const SilentClip> wanted) {
    std::vector<std::shared_ptr<engine::AudioClip>> out;
    for (const SilentClip& c : wanted) {
        auto clip = engine::Resources::load<engine::AudioClip>(c.name);
        if (!clip) {
            clip = engine::AudioClip::create(c.name, c.seconds);
            // Stored at once, so the next call with this name finds the clip instead of making
            // another.
            engine::Resources::add<engine::AudioClip>(c.name, clip);
        }
        out.push_back(std::move(clip));
    }
    return out;
}

// Looks a template up by name; the result tests false when the store has none, which person() and
// addTemplate() rely on.
std::shared_ptr<engine::Prefab> prefab(std::string_view name) {
    return engine::Resources::load<engine::Prefab>(std::string(name));
}

/// Colours the bones, so a civilian, a pedestrian and a gangster can be told apart across a street.
void dress(GameObject& root, const engine::Color& torso, const engine::Color& legs) {
    // The two materials are made anew on each call, so recolouring one person's leaves everyone
    // else's alone, while the bones of one person share them.
    auto top = engine::Material::create("Standard");
    top->setColor(torso);
    auto bottom = engine::Material::create("Standard");
    bottom->setColor(legs);
    for (engine::MeshRenderer* r : root.getComponentsInChildren<engine::MeshRenderer>(true)) {
        const std::string& bone = r->gameObject().name();
        // Only the names that begin with UpperLeg or LowerLeg count as legs; a bone of another
        // name takes the torso colour.
        r->setSharedMaterial(bone.starts_with("UpperLeg") || bone.starts_with("LowerLeg") ? bottom : top);
    }
}

/// A humanoid with a navigation agent and a voice: what every computer-controlled person starts as.
void person(GameObject& root, float speed) {
    // Without the humanoid template the person gets no body but still gets its agent and audio
    // source, so a builder can go on.
    if (auto humanoid = prefab(kHumanoidTemplate)) {
        humanoid->build(root);
    }
    auto& agent = root.addComponent<kit::NavMeshAgent>();
    agent.radius = 0.35f;
    agent.height = 1.8f;
    agent.speed = speed;
    agent.acceleration = 8.0f;
    agent.stoppingDistance = 0.3f;
    root.addComponent<engine::AudioSource>();
}

// Looks under the root for the body's bones, so it has to be called after person() has built them.
engine::Transform* skeleton(GameObject& root) {
    return root.transform().find("Skeleton");
}

// The body must exist before the rest: dress() and the SkinParts loop both walk the mesh renderers
// that person() has just built, and would find none if they ran earlier.
void buildCivilian(GameObject& root) {
    root.setTag("Human");
    person(root, 3.0f);
    dress(root, {0.85f, 0.7f, 0.25f, 1}, {0.25f, 0.3f, 0.5f, 1});
    auto& ai = root.addComponent<AICharacterControl>();
    ai.playerRoot = skeleton(root);
    for (engine::MeshRenderer* r : root.getComponentsInChildren<engine::MeshRenderer>(true)) {
        ai.SkinParts.emplace_back(r);
    }
    ai.deathSoundClips = clips(kDeathClips);
    ai.DontKillMe = clips(kPleaClips);
    ai.bloodParticle = prefab(kBloodTemplate);
    ai.DeadBody = prefab(kRagdollTemplate);
}

// Sets no tag, unlike the civilian and the gangster. The work is split between two components:
// AiController holds the ragdoll, FreeRoamingAI the skeleton and the fall sounds.
void buildPedestrian(GameObject& root) {
    person(root, 2.4f);
    dress(root, {0.3f, 0.6f, 0.55f, 1}, {0.35f, 0.3f, 0.25f, 1});
    auto& walker = root.addComponent<AiController>();
    walker.deadBody = prefab(kRagdollTemplate);
    auto& roam = root.addComponent<FreeRoamingAI>();
    roam.playerRoot = skeleton(root);
    roam.deathSoundClips = clips(kFallClips);
}

/// A striking part of a gangster: a trigger box that its melee swings open.
engine::Collider& hitBox(GameObject& root, const char* name, const Vector3& at, int percentage) {
    GameObject& go = GameObject::create(name);
    // Parented without keeping the world pose, so the position set next is an offset from the
    // person's root.
    go.transform().setParent(&root.transform(), false);
    go.transform().setLocalPosition(at);
    // Kinematic, so physics does not pull the box away from the body it hangs on.
    go.addComponent<engine::Rigidbody>().setIsKinematic(true);
    auto& box = go.addComponent<engine::BoxCollider>();
    box.setSize({0.3f, 0.3f, 0.5f});
    box.setIsTrigger(true);
    go.addComponent<kit::HitBox>().damagePercentage = percentage;
    return box;
}

// The three striking boxes hang on the root at fixed offsets, not on the bones, so they turn and
// move with the gangster but do not follow an arm or a leg. The leg's box carries 150 percent
// against 100 for the hands.
void buildGangster(GameObject& root) {
    root.setTag("Enemy");
    person(root, 3.5f);
    dress(root, {0.5f, 0.1f, 0.1f, 1}, {0.12f, 0.12f, 0.12f, 1});
    root.addComponent<kit::EnemyAI>();
    auto& melee = root.addComponent<kit::MeleeManager>();
    melee.damage = 12.0f;
    auto& fighter = root.addComponent<FightwithPlayer>();
    fighter.leftHandCollider = &hitBox(root, "LeftHand", {-0.25f, 1.2f, 0.5f}, 100);
    fighter.rightHandCollider = &hitBox(root, "RightHand", {0.25f, 1.2f, 0.5f}, 100);
    fighter.RightlegCollider = &hitBox(root, "RightLeg", {0.1f, 0.5f, 0.5f}, 150);
    auto& ai = root.addComponent<AiController>();
    ai.deadBody = prefab(kRagdollTemplate);
}

/// A short spray of red drops, over within its second.
void buildBlood(GameObject& root) {
    // Drops are emitted for 0.3 s at 150 a second, about 45 in all and so below the limit of 60.
    // The last ones are born at 0.3 s and live 0.6 s, which ends the spray at about 0.9 s.
    auto& ps = root.addComponent<engine::ParticleSystem>();
    auto& main = ps.main();
    main.duration = 0.3f;
    main.loop = false;
    main.startLifetime = 0.6f;
    main.startSpeed = 2.5f;
    main.startSize = 0.08f;
    main.startColor = {0.6f, 0.02f, 0.02f, 1.0f};
    main.maxParticles = 60;
    ps.emission().rateOverTime = 150.0f;
}

// Leaves a name that is already taken alone. This is what makes addPeopleTemplates() repeatable,
// and it also means that a template registered earlier under the same name wins.
void addTemplate(std::string_view name, std::function<void(GameObject&)> build) {
    if (!prefab(name)) {
        engine::Resources::add<engine::Prefab>(
            std::string(name),
            std::make_shared<engine::Prefab>(engine::Prefab{std::string(name), std::move(build)}));
    }
}

} // namespace

// The character templates go in first because the people here are put together from them.
void addPeopleTemplates() {
    addCharacterTemplates();
    addTemplate(kBloodTemplate, buildBlood);
    addTemplate(kCivilianTemplate, buildCivilian);
    addTemplate(kPedestrianTemplate, buildPedestrian);
    addTemplate(kGangsterTemplate, buildGangster);
    addTemplate(kDroppedGangsterTemplate, [](GameObject& root) {
        // Runs the plain gangster's builder, so a change to that one reaches the dropped gangster
        // too.
        buildGangster(root);
        root.addComponent<LifeSize>();
    });
}

// Meant to be called once for a gangster: each call adds another ShooterManager and another pistol
// object.
void armWithPistol(GameObject& gangster) {
    auto& shooter = gangster.addComponent<kit::ShooterManager>();
    shooter.hitLayers = CityMap::kShotLayers;
    GameObject& pistol = GameObject::create("Pistol");
    pistol.transform().setParent(&gangster.transform(), false);
    pistol.transform().setLocalPosition({0.3f, 1.35f, 0.45f});
    auto& gun = pistol.addComponent<kit::Gun>();
    gun.fireRate = 2.0f;
    gun.clipSize = 12;
    // Equal to clipSize, so the gangster starts with a full clip.
    gun.ammoInClip = 12;
    gun.spareAmmo = -1;
    gun.minDamage = 5.0f;
    gun.maxDamage = 12.0f;
    // Comes last, so the shooter is handed a pistol that already has its place and its gun's
    // values.
    shooter.setRightWeapon(&pistol);
}

} // namespace kex
