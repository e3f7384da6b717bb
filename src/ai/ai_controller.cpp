/*
 * Drives a character's body from its agent's planned path and, for an enemy, runs a small state
 * machine once per frame. update() first listens for rounds in flight, then think() tests sight
 * once and hands the result to the step of the current state. The steps share m_lastKnown, the
 * place to run to or search, which sight, sound and damage all write. Damage and death arrive
 * through listeners that start() registers, and die() ends in a state that update() never leaves.
 * A free function swaps the dead character for a ragdoll, whose push waits for a physics step.
 */
#include "ai/ai_controller.hpp"

#include "kits/character/character_mover.hpp"
#include "kits/character/enemy_ai.hpp"
#include "kits/character/gun.hpp"
#include "kits/character/melee_manager.hpp"
#include "kits/character/projectile.hpp"
#include "kits/character/shooter_manager.hpp"
#include "kits/navigation/nav_mesh_agent.hpp"

#include "platform/find_objects.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/random.hpp"
#include "platform/registry.hpp"
#include "platform/render/ray.hpp"
#include "platform/render/renderer.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kex {

namespace {

using engine::Vector3;

/// Turning speed while looking around a search spot, degrees per second.
constexpr float kLookAroundSpeed = 60.0f;
/// How far the player may move before a chaser asks its agent for a new path, m.
constexpr float kRepathDistance = 0.5f;
/// Leaving the attack only beyond this share of the reach keeps it from flickering at the edge.
constexpr float kReachSlack = 1.25f;

// An infinite component gives an infinite length, which passes a minimum-length test, and dividing
// by it would then put NaN into an impulse.
bool finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Drops the height, so that a player uphill or downstairs is judged by heading alone and the body
// never tilts when it turns.
Vector3 flat(Vector3 v) {
    v.y = 0.0f;
    return v;
}

} // namespace

// Neither deadBody nor target is visited here; start() can look up target, but deadBody has to be
// assigned by other code.
void AiController::fields(engine::FieldVisitor& visitor) {
    visitor.field("sightRange", sightRange);
    visitor.field("fieldOfView", fieldOfView);
    visitor.field("eyeHeight", eyeHeight);
    visitor.field("hearingRadius", hearingRadius);
    visitor.field("attackRange", attackRange);
    visitor.field("shootRange", shootRange);
    visitor.field("attackCooldown", attackCooldown);
    visitor.field("aimSpreadDegrees", aimSpreadDegrees);
    visitor.field("loseSightSeconds", loseSightSeconds);
    visitor.field("searchSeconds", searchSeconds);
    visitor.field("walkShare", walkShare);
    visitor.field("ragdollForce", ragdollForce);
    visitor.field("bodySeconds", bodySeconds);
}

// Finds the parts, then hooks into the health component. Without one the character can still walk
// but never becomes an enemy. One that is already dead goes straight to die(), with a zero
// m_lastBlow and therefore no push.
void AiController::start() {
    m_agent = gameObject().getComponentInChildren<kit::NavMeshAgent>();
    m_mover = getComponent<kit::CharacterMover>();
    m_health = getComponent<kit::EnemyAI>();
    m_enemy = m_health != nullptr && gameObject().compareTag("Enemy");
    if (m_agent != nullptr && m_mover != nullptr) {
        // The mover walks and turns the body; the agent only plans.
        m_agent->updateRotation = false;
    }
    if (!target) {
        target = engine::GameObject::findWithTag("Player");
    }
    // Until the player is noticed, lastKnownPosition() gives the character's own starting place
    // instead of the world origin.
    m_lastKnown = transform().position();
    if (m_health == nullptr) {
        return;
    }
    if (m_health->isDead) {
        die();
        return;
    }
    // The listeners hold a Ref and test it on each call, because the health component may call
    // them after this controller is gone.
    engine::Ref<AiController> self(this);
    m_health->addDamageListener([self](const kit::DamageInfo& info) {
        if (AiController* c = self.get()) {
            // Stored for pedestrians too, since die() uses the latest direction for their ragdoll
            // as well.
            c->m_lastBlow = info.direction;
            // Anyone hurt by the player knows where it is.
            if (c->m_enemy && c->m_state != AiState::Dead && c->target && info.sender &&
                info.sender->isChildOf(c->target->transform())) {
                c->m_lastKnown = c->target->transform().position();
                // A chase or attack in progress keeps its state and only gets the fresh position.
                // Coming from Search, m_unseenFor still holds the time that ended the last chase,
                // so without the reset the first unseen frame would fall back to Search.
                if (c->m_state == AiState::Idle || c->m_state == AiState::Search) {
                    c->m_state = AiState::Chase;
                    c->m_unseenFor = 0.0f;
                }
            }
        }
    });
    m_health->addDeathListener([self] {
        if (AiController* c = self.get()) {
            c->die();
        }
    });
}

void AiController::update() {
    if (m_state == AiState::Dead) {
        return;
    }
    const float dt = engine::Time::deltaTime();
    if (!m_enemy) {
        walk(1.0f);
        return;
    }
    listenForShots();
    think(dt);
}

// Tests run from cheap to costly: distance, angle, then the ray. Both ends are raised by the same
// eyeHeight, so the distance equals that between the two positions.
bool AiController::canSeeTarget() const {
    const engine::GameObject* player = target.get();
    if (player == nullptr || !player->activeInHierarchy()) {
        return false;
    }
    const Vector3 up{0.0f, eyeHeight, 0.0f};
    const Vector3 eye = transform().position() + up;
    const Vector3 toPlayer = player->transform().position() + up - eye;
    const float distance = toPlayer.magnitude();
    if (distance > sightRange) {
        return false;
    }
    // Answers before the division by distance below, which needs a length above zero.
    if (distance < 1e-4f) {
        return true;
    }
    // With the player straight above or below there is no heading to compare, so the angle test is
    // skipped. Otherwise half the cone counts on each side: 120 degrees lets the player be up to
    // 60 off the forward direction.
    const Vector3 across = flat(toPlayer);
    if (across.magnitude() > 1e-4f &&
        Vector3::angle(flat(transform().forward()), across) > fieldOfView * 0.5f) {
        return false;
    }
    // Hits on the character's own colliders are passed over, and the first other hit decides,
    // which relies on the hits coming nearest first. Triggers do not block the view, and a ray
    // that meets nothing else counts as clear.
    for (const engine::RaycastHit& hit : engine::Physics::raycastAll(
             eye, toPlayer / distance, distance, engine::Physics::kDefaultRaycastLayers,
             engine::QueryTriggerInteraction::Ignore)) {
        const engine::Transform& at = hit.collider->transform();
        if (at.isChildOf(transform())) {
            continue;
        }
        return at.isChildOf(player->transform());
    }
    return true;
}

void AiController::hearShot(const Vector3& from, const engine::Transform* shooter) {
    if (!m_enemy || m_state == AiState::Dead || shooter == nullptr || !target ||
        !shooter->isChildOf(target->transform())) {
        return;
    }
    if ((from - transform().position()).magnitude() > hearingRadius) {
        return;
    }
    // A further shot during a search moves the goal and restarts the time spent looking around.
    if (m_state == AiState::Idle || m_state == AiState::Search) {
        m_state = AiState::Search;
        m_lastKnown = from;
        m_searchFor = 0.0f;
        if (m_agent != nullptr && m_agent->enabled()) {
            m_agent->setIsStopped(false);
            m_agent->setDestination(from);
        }
    }
}

void AiController::reportShot(const Vector3& from, const engine::Transform* shooter) {
    for (AiController* c : engine::findObjectsOfType<AiController>()) {
        c->hearShot(from, shooter);
    }
}

// Runs before think(), so an enemy that both hears and sees the player goes from Search to Chase
// within one frame. A round is reported again in each frame it stays in flight, which holds
// m_searchFor at zero until it is spent or gone.
void AiController::listenForShots() {
    // Rounds in flight are the shots: each one is heard from where it left the gun.
    const std::uint64_t frame = engine::Time::frameCount();
    if (m_shotsHeardUpTo == frame || !target) {
        return;
    }
    m_shotsHeardUpTo = frame;
    if (m_state == AiState::Chase || m_state == AiState::Attack) {
        return;
    }
    for (const kit::Projectile* p : kit::Projectile::inFlight()) {
        if (!p->spent() && p->shooter) {
            hearShot(p->startPosition, p->shooter.get());
        }
    }
}

void AiController::think(float dt) {
    // The cooldown runs down in every living state, so breaking off an attack and returning does
    // not allow an earlier blow.
    m_cooldownLeft = std::max(0.0f, m_cooldownLeft - dt);
    const bool sees = canSeeTarget();
    // Must come before the switch, because the chase steers by m_lastKnown. A true result also
    // proves that target is set.
    if (sees) {
        m_lastKnown = target->transform().position();
        m_unseenFor = 0.0f;
    }
    switch (m_state) {
    case AiState::Idle:
        if (sees) {
            m_state = AiState::Chase;
        }
        walk(walkShare);
        break;
    case AiState::Chase:
        chaseStep(dt, sees);
        break;
    case AiState::Attack:
        attackStep(dt, sees);
        break;
    case AiState::Search:
        searchStep(dt, sees);
        break;
    case AiState::Dead:
        break;
    }
}

float AiController::reach() const {
    const auto* shooter = getComponent<kit::ShooterManager>();
    return shooter != nullptr && shooter->gun() != nullptr ? shootRange : attackRange;
}

// Losing sight does not stop the run: the character heads for the last known place until
// loseSightSeconds is used up, and still takes its step in the frame that switches to Search.
void AiController::chaseStep(float dt, bool sees) {
    if (!sees) {
        m_unseenFor += dt;
        if (m_unseenFor >= loseSightSeconds) {
            m_state = AiState::Search;
            m_searchFor = 0.0f;
        }
    }
    // With no target the distance is infinite, so no reach can admit an attack.
    const float distance = target ? (target->transform().position() - transform().position()).magnitude()
                                  : std::numeric_limits<float>::infinity();
    if (sees && distance <= reach()) {
        m_state = AiState::Attack;
        attackStep(dt, sees);
        return;
    }
    if (m_agent != nullptr && m_agent->enabled()) {
        m_agent->setIsStopped(false);
        // Asking again only after 0.5 m of movement, or when no path exists, avoids planning a new
        // path every frame.
        if ((m_agent->destination() - m_lastKnown).magnitude() > kRepathDistance || !m_agent->hasPath()) {
            m_agent->setDestination(m_lastKnown);
        }
    }
    walk(1.0f);
}

void AiController::attackStep(float /*dt*/, bool sees) {
    const float distance = target ? (target->transform().position() - transform().position()).magnitude()
                                  : std::numeric_limits<float>::infinity();
    // Attack begins at the reach but ends only past 1.25 times it: 1.8 m becomes 2.25 m for melee,
    // 15 m becomes 18.75 m with a gun. The agent must be released here, as walk() stands still
    // while it is stopped.
    if (!sees || distance > reach() * kReachSlack) {
        m_state = AiState::Chase;
        if (m_agent != nullptr && m_agent->enabled()) {
            m_agent->setIsStopped(false);
        }
        walk(1.0f);
        return;
    }
    if (m_agent != nullptr && m_agent->enabled()) {
        m_agent->setIsStopped(true);
    }
    if (m_mover != nullptr && m_mover->enabled()) {
        m_mover->move(Vector3{}, false, false);
    }
    faceTarget();
    if (m_cooldownLeft <= 0.0f) {
        strike();
        m_cooldownLeft = attackCooldown;
    }
}

void AiController::searchStep(float dt, bool sees) {
    if (sees) {
        m_state = AiState::Chase;
        chaseStep(dt, sees);
        return;
    }
    // A character without a working agent counts as arrived and searches on the spot. A pending
    // path does not count, since its remaining distance is not settled yet.
    const bool arrived =
        m_agent == nullptr || !m_agent->enabled() ||
        (!m_agent->pathPending() && m_agent->remainingDistance() <= m_agent->stoppingDistance + 0.5f);
    if (!arrived) {
        if ((m_agent->destination() - m_lastKnown).magnitude() > kRepathDistance) {
            m_agent->setDestination(m_lastKnown);
        }
        walk(walkShare);
        return;
    }
    if (m_mover != nullptr && m_mover->enabled()) {
        m_mover->move(Vector3{}, false, false);
    }
    // At 60 degrees per second, the default 8 seconds make 480 degrees, one and a third turns.
    // Only time spent at the spot is counted, not the way there.
    transform().setRotation(engine::Quaternion::angleAxis(kLookAroundSpeed * dt, Vector3::up()) *
                            transform().rotation());
    m_searchFor += dt;
    if (m_searchFor >= searchSeconds) {
        m_state = AiState::Idle;
        m_searchFor = 0.0f;
    }
}

// Relies on attackStep() having just seen the player, as target is used unchecked. The gun aims
// from its muzzle at 0.8 of eye height, 1.28 m by default, and the shot is then scattered inside
// the spread cone.
void AiController::strike() {
    if (auto* shooter = getComponent<kit::ShooterManager>();
        shooter != nullptr && shooter->gun() != nullptr) {
        const engine::Transform& muzzle = shooter->gun()->transform();
        const Vector3 chest = target->transform().position() + Vector3{0.0f, eyeHeight * 0.8f, 0.0f};
        const Vector3 line = chest - muzzle.position();
        if (line.magnitude() < 1e-4f) {
            return;
        }
        const Vector3 dir = kit::spreadDirection(line.normalized(), aimSpreadDegrees, engine::Random::value(),
                                                 engine::Random::value());
        shooter->fire(engine::Ray(muzzle.position(), dir));
        return;
    }
    if (auto* melee = getComponent<kit::MeleeManager>()) {
        melee->attack();
    }
}

void AiController::faceTarget() {
    const Vector3 to = flat(target->transform().position() - transform().position());
    if (to.magnitude() > 1e-4f) {
        transform().setRotation(engine::Quaternion::lookRotation(to.normalized()));
    }
}

// Scales the agent's desired velocity, so 4 m/s at a share of 0.5 gives 2 m/s. A missing, disabled
// or stopped agent yields a zero move rather than no call, which tells the mover to stand.
void AiController::walk(float share) {
    if (m_mover == nullptr || !m_mover->enabled()) {
        return;
    }
    if (m_agent == nullptr || !m_agent->enabled() || m_agent->isStopped()) {
        m_mover->move(Vector3{}, false, false);
        return;
    }
    m_mover->move(m_agent->desiredVelocity() * share, false, false);
}

void AiController::die() {
    if (m_state == AiState::Dead) {
        return;
    }
    // Set before anything is switched off, so a second death call returns at once and the damage
    // listener no longer starts a chase.
    m_state = AiState::Dead;
    if (m_mover != nullptr) {
        m_mover->move(Vector3{}, false, false);
        m_mover->setEnabled(false);
    }
    if (m_agent != nullptr) {
        m_agent->setEnabled(false);
    }
    if (auto* melee = getComponent<kit::MeleeManager>()) {
        melee->setEnabled(false);
    }
    spawnDeadRagdoll(deadBody, gameObject(), m_lastBlow, ragdollForce, bodySeconds);
}

void RagdollPush::fixedUpdate() {
    if (m_done) {
        return;
    }
    m_done = true;
    for (engine::Rigidbody* bone : gameObject().getComponentsInChildren<engine::Rigidbody>()) {
        bone->addForce(impulse, engine::ForceMode::Impulse);
    }
}

engine::GameObject* spawnDeadRagdoll(const std::shared_ptr<engine::Prefab>& body,
                                     engine::GameObject& character, const Vector3& dir, float force,
                                     float seconds) {
    // Leaves before the renderers are hidden, so a character without a template stays visible
    // where it died.
    if (!body) {
        return nullptr;
    }
    for (engine::Renderer* r : character.getComponentsInChildren<engine::Renderer>()) {
        r->setEnabled(false);
    }
    engine::GameObject* ragdoll =
        engine::instantiate(*body, character.transform().position(), character.transform().rotation());
    if (ragdoll == nullptr) {
        return nullptr;
    }
    const float length = dir.magnitude();
    // The direction is scaled to unit length first, so only force sets the strength: a blow of (0,
    // 0, 4) with force 50 gives each bone (0, 0, 50).
    if (length > 1e-6f && finite(dir) && std::isfinite(force)) {
        ragdoll->addComponent<RagdollPush>().impulse = dir / length * force;
    }
    engine::Object::destroy(ragdoll, seconds);
    return ragdoll;
}

} // namespace kex
