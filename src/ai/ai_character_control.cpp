#include "ai/ai_character_control.hpp"

#include "kits/character/character_mover.hpp"
#include "kits/character/hit_box.hpp"
#include "kits/navigation/nav_mesh.hpp"
#include "kits/navigation/nav_mesh_agent.hpp"

#include "ai/ai_controller.hpp"
#include "game/custom_game_manager.hpp"
#include "platform/animation/animator.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/coroutine.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/random.hpp"
#include "platform/registry.hpp"
#include "platform/render/renderer.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "vehicles/ai_contoller.hpp"

#include <cmath>
#include <string>

namespace kex {

namespace {

using engine::Vector3;

engine::Coroutine blockFor(engine::Ref<kit::NavMeshAgent> agent, float time) {
    if (kit::NavMeshAgent* a = agent.get()) {
        a->setEnabled(false);
    }
    co_await engine::seconds(time);
    if (kit::NavMeshAgent* a = agent.get()) {
        a->setEnabled(true);
    }
}

} // namespace

void AICharacterControl::fields(engine::FieldVisitor& visitor) {
    visitor.field("boundsSize", bounds.boundsSize);
    visitor.field("totalHealth", totalHealth);
    visitor.field("currentHealth", currentHealth);
    visitor.field("blockTime", blockTime);
    visitor.field("isHitted", isHitted);
    visitor.field("ragdollForce", ragdollForce);
    visitor.field("coolTime", coolTime);
    visitor.field("coolCounter", coolCounter);
    visitor.field("isCooled", isCooled);
}

void AICharacterControl::start() {
    agent = gameObject().getComponentInChildren<kit::NavMeshAgent>();
    character = getComponent<kit::CharacterMover>();
    if (agent != nullptr) {
        agent->updateRotation = false;
        agent->updatePosition = true;
    }
    currentHealth = totalHealth;
}

void AICharacterControl::update() {
    if (m_dead || agent == nullptr || !agent->enabled()) {
        return;
    }
    if (agent->pathPending()) {
        return;
    }
    MuckAbout();
    Vector3 velocity{};
    if (agent->remainingDistance() > agent->stoppingDistance) {
        if (!isHitted || isCooled) {
            velocity = agent->desiredVelocity() * 0.5f;
        } else {
            coolCounter += engine::Time::deltaTime();
            if (coolCounter >= coolTime) {
                isHitted = false;
                isCooled = true;
                coolCounter = 0.0f;
            }
            velocity = agent->desiredVelocity();
        }
    }
    if (character != nullptr && character->enabled()) {
        character->move(velocity, false, false);
    }
}

void AICharacterControl::MuckAbout() {
    if (agent != nullptr && agent->desiredVelocity().magnitude() < 0.1f) {
        agent->setDestination(GetRandomTargetPoint());
    }
}

Vector3 AICharacterControl::GetRandomTargetPoint() {
    return bounds.GetRandomTargetPoint(kit::NavMesh::of(gameObject().scene()), transform().position());
}

void AICharacterControl::onTriggerEnter(engine::Collider& other) {
    if (other.compareTag("Ignore Ragdoll")) {
        meleeHit(other);
    }
}

void AICharacterControl::meleeHit(engine::Collider& trigger) {
    if (m_dead) {
        return;
    }
    const kit::HitBox* box = trigger.getComponent<kit::HitBox>();
    if (box == nullptr) {
        if (!m_warnedNoHitBox) {
            m_warnedNoHitBox = true;
            engine::Log::warning("'" + gameObject().name() +
                                 "' was touched by an \"Ignore Ragdoll\" trigger without a hit box");
        }
        return;
    }
    currentHealth -=
        box->damagePercentage < 0 ? kUnsetMeleeDamage : static_cast<float>(box->damagePercentage);
    if (currentHealth < 0.0f) {
        die(Death::Melee, trigger.transform().position());
        return;
    }
    hurt();
    cancelInvoke("lookAtDelay");
    engine::Ref<AICharacterControl> self(this);
    invoke(
        [self] {
            if (AICharacterControl* c = self.get()) {
                c->lookAtDelay();
            }
        },
        kLookAtDelay, "lookAtDelay");
}

void AICharacterControl::OnBulletEffect(int dmg, Vector3 /*dir*/) {
    if (m_dead) {
        return;
    }
    engine::Log::info("Bullet DMG: " + std::to_string(dmg));
    currentHealth -= static_cast<float>(dmg);
    if (currentHealth < 0.0f) {
        die(Death::Bullet, {});
        return;
    }
    if (auto* animator = getComponent<engine::Animator>()) {
        animator->setBool("Hitted", true);
    }
    hurt();
}

void AICharacterControl::onCollisionEnter(const engine::Collision& collision) {
    if (m_dead || collision.collider == nullptr || !collision.collider->compareTag("Vehicle") ||
        collision.rigidbody == nullptr) {
        return;
    }
    if (collision.rigidbody->velocity().magnitude() > kRunOverSpeed) {
        die(Death::Vehicle, collision.rigidbody->transform().position());
    }
}

void AICharacterControl::lookAtDelay() {
    if (engine::GameObject* player = engine::GameObject::findWithTag("Player")) {
        Vector3 to = player->transform().position() - transform().position();
        to.y = 0.0f;
        if (to.magnitude() > 1e-4f) {
            transform().setRotation(engine::Quaternion::lookRotation(to.normalized()));
        }
    }
    if (auto* animator = getComponent<engine::Animator>()) {
        animator->setTrigger("Hitted");
    }
}

void AICharacterControl::startBlocking(float time) {
    startCoroutine(blockFor(engine::Ref(agent), time));
}

void AICharacterControl::hurt() {
    isCooled = false;
    isHitted = true;
    play(DontKillMe, m_warnedNoPlea, "DontKillMe");
    if (bloodParticle) {
        if (engine::GameObject* blood = engine::instantiate(
                *bloodParticle, transform().position() + Vector3{0, 1, 0}, engine::Quaternion::identity())) {
            engine::Object::destroy(blood, kBloodSeconds);
        }
    }
    stopAllCoroutines();
    if (agent != nullptr) {
        agent->setEnabled(true);
    }
    startBlocking(blockTime);
}

void AICharacterControl::play(const std::vector<std::shared_ptr<engine::AudioClip>>& clips, bool& warned,
                              const char* what) {
    if (clips.empty()) {
        if (!warned) {
            warned = true;
            engine::Log::warning("'" + gameObject().name() + "' has no " + what + " clips");
        }
        return;
    }
    const auto& clip =
        clips[static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(clips.size())))];
    if (auto* source = getComponent<engine::AudioSource>()) {
        source->playOneShot(clip);
    }
}

void AICharacterControl::die(Death how, const Vector3& from) {
    if (m_dead) {
        return;
    }
    m_dead = true;
    if (how != Death::Vehicle && character != nullptr) {
        character->setEnabled(false);
    }
    engine::Object::destroy(this);
    if (auto* body = getComponent<engine::Rigidbody>()) {
        body->setIsKinematic(true);
    }
    if (auto* collider = getComponent<engine::Collider>()) {
        collider->setIsTrigger(true);
    }
    if (auto* animator = getComponent<engine::Animator>()) {
        animator->setTrigger("Dead");
    }
    if (agent != nullptr) {
        engine::Object::destroy(agent);
        agent = nullptr;
    }
    if (how == Death::Vehicle && character != nullptr) {
        character->setEnabled(false);
    }
    play(deathSoundClips, m_warnedNoDeathSound, "deathSoundClips");
    if (AIContoller* traffic = AIContoller::manager.get()) {
        // One of the traffic spawner's is counted out through it, so removing the body later does not
        // count it out again; any other lowers the count, never below 0.
        if (!traffic->countOut(gameObject()) && traffic->currentHumans > 0) {
            --traffic->currentHumans;
        }
    }
    const Vector3 at = transform().position();
    switch (how) {
    case Death::Melee:
        isHitted = false;
        if (CustomGameManager* game = CustomGameManager::Instance.get(); game != nullptr && game->fallMoney) {
            engine::instantiate(*game->fallMoney, at + Vector3{-3, 0, 0}, engine::Quaternion::identity());
        }
        DeadRagdoll(at - from);
        break;
    case Death::Bullet:
        isHitted = false;
        break;
    case Death::Vehicle:
        DeadRagdoll(at - from);
        break;
    }
    engine::Object::destroy(gameObject(), kBodySeconds);
}

void AICharacterControl::DeadRagdoll(Vector3 dir) {
    for (const auto& part : SkinParts) {
        if (engine::Renderer* r = part.get()) {
            r->setEnabled(false);
        }
    }
    if (!DeadBody) {
        return;
    }
    engine::GameObject* body = engine::instantiate(*DeadBody, transform().position(), transform().rotation());
    if (body == nullptr) {
        return;
    }
    const float length = dir.magnitude();
    if (length > 1e-6f && std::isfinite(length)) {
        body->addComponent<RagdollPush>().impulse = dir / length * ragdollForce;
    }
    engine::Object::destroy(body, kBodySeconds);
}

void AICharacterControl::DisableRagdoll(bool active) {
    if (!playerRoot) {
        return;
    }
    const engine::GameObject& root = playerRoot->gameObject();
    for (engine::Rigidbody* body : root.getComponentsInChildren<engine::Rigidbody>(true)) {
        body->setIsKinematic(!active);
    }
    if (active) {
        for (engine::Collider* collider : root.getComponentsInChildren<engine::Collider>(true)) {
            collider->setEnabled(true);
        }
    }
}

} // namespace kex
