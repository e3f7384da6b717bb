/*
 * Keeps an AI driver on the seat while the car drives, acts out the driver leaving, removes a used
 * car and lets a tank fire on a timer. The state is shared through driving and the animator's
 * Police flag: update pins the driver to the seat while driving is set, eases it to the handle
 * after getOff_Aim, and leaves it alone after getOff_Die. ResetAICar must have found the animator
 * before either exit can change the pose. Voice lines and the push on a missile run as coroutines,
 * which fetch their objects after the wait because they may be gone.
 */
#include "vehicles/car_components.hpp"

#include "kits/character/projectile.hpp"

#include "platform/animation/animator.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/math.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/prefab.hpp"
#include "platform/random.hpp"
#include "platform/registry.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "platform/tween/tween.hpp"
#include "vehicles/ai_contoller.hpp"

#include <array>
#include <string_view>

namespace kex {

namespace {
// Indexed by the value of vehicleType, so the order must match the enum: Tank is 0, FireBrigade is
// 1.
constexpr std::array<std::string_view, 2> kVehicleTypeNames{"Tank", "FireBrigade"};
constexpr float kDriverLifeSeconds = 10.0f;
constexpr float kRemoveAfterUseSeconds = 5.0f;
constexpr float kMissileSpeed = 30.0f; ///< m/s added to the missile
constexpr float kShotDelaySeconds = 0.01f;
constexpr float kDriverWalkRate = 20.0f; ///< per second, of the way to the handle
constexpr float kDoorOpenYaw = 45.0f;    ///< degrees
constexpr float kDoorTurnRate = 250.0f;  ///< degrees per second
} // namespace

void visitCameraViewSetting(engine::FieldVisitor& visitor, CameraViewSetting& setting) {
    visitor.record("cameraViewSetting", [&setting](engine::FieldVisitor& v) {
        v.field("cameraViews", setting.cameraViews);
        v.field("distance", setting.distance);
        v.field("height", setting.height);
        v.field("Angle", setting.Angle);
    });
}

// The clips, the dialogue and Missile are not visited here; randomDeathClip, playEngineSound and
// LaunchMissile each cope with finding theirs empty.
void CarComponents::fields(engine::FieldVisitor& visitor) {
    visitor.field("handleTrigger", handleTrigger);
    visitor.field("door", door);
    visitor.field("sitPoint", sitPoint);
    visitor.field("driver", driver);
    visitCameraViewSetting(visitor, cameraViewSetting);
    visitor.field("driving", driving);
    visitor.field("DestroyedAfterUSe", DestroyedAfterUSe);
    visitor.field("isWeaponaryVehicle", isWeaponaryVehicle);
    visitor.enumeration("myVehicle", myVehicle, kVehicleTypeNames);
    visitor.field("MissileFirePoint", MissileFirePoint);
    visitor.field("fireRate", fireRate);
    visitor.field("counterFire", counterFire);
    visitor.field("canShoot", canShoot);
    visitor.field("isDestroyed", isDestroyed);
    visitor.field("aimTargetLayer", aimTargetLayer);
    visitor.field("ignoreTags", ignoreTags);
    visitor.field("turretTank", turretTank);
}

void CarComponents::awake() {
    // DriveVehicle looks for this component on the root of the handle it touches, so a car left
    // under a parent would not be found.
    transform().setParent(nullptr, true);
}

void CarComponents::start() {
    ResetAICar();
}

void CarComponents::ResetAICar() {
    driving = true;
    if (engine::GameObject* d = driver.get()) {
        if (auto* animator = d->getComponentInChildren<engine::Animator>()) {
            Anim = animator;
            animator->setBool("Driving", true);
        }
    }
}

engine::AudioSource* CarComponents::driverAudio() const {
    engine::GameObject* d = driver.get();
    return d != nullptr ? d->getComponentInChildren<engine::AudioSource>() : nullptr;
}

std::shared_ptr<engine::AudioClip> CarComponents::randomDeathClip() {
    if (deathSoundClips.empty()) {
        if (!m_warnedNoDeathClips) {
            m_warnedNoDeathClips = true;
            engine::Log::warning("CarComponents '" + gameObject().name() + "': no deathSoundClips");
        }
        return nullptr;
    }
    // Relies on range leaving out its upper end: with 3 clips the index is 0, 1 or 2.
    return deathSoundClips[static_cast<std::size_t>(
        engine::Random::range(0, static_cast<int>(deathSoundClips.size())))];
}

void CarComponents::doomDriver() {
    // Once per driver: getting in calls this every frame and each call would queue another removal.
    if (!m_driverDoomed) {
        m_driverDoomed = true;
        engine::Object::destroy(driver.get(), kDriverLifeSeconds);
    }
}

void CarComponents::DestroyCarAfterUse() {
    if (isDestroyed || !DestroyedAfterUSe) {
        return;
    }
    // Set before anything else, so that further calls during the 5 s wait neither count the car
    // out again nor queue a second removal; DriveVehicle calls this on several frames in a row.
    isDestroyed = true;
    if (AIContoller* traffic = AIContoller::manager.get()) {
        traffic->countOut(gameObject());
    }
    engine::Object::destroy(gameObject(), kRemoveAfterUseSeconds);
}

void CarComponents::getOff_Die() {
    // Stops update from putting the driver back on the seat; with Police false as well, update
    // then does not move the driver at all.
    driving = false;
    if (engine::GameObject* d = driver.get()) {
        const engine::AudioSource* audio = driverAudio();
        if (audio == nullptr || !audio->isPlaying()) {
            stopAllCoroutines();
            startCoroutine(playEngineSound());
            doomDriver();
        }
        if (engine::GameObject* handle = handleTrigger.get()) {
            d->transform().setPosition(handle->transform().position());
        }
        // Once detached, the driver is neither carried along by the car nor removed with it.
        d->transform().setParent(nullptr, true);
    }
    if (engine::Animator* animator = Anim.get()) {
        animator->setBool("Driving", false);
        animator->setBool("Police", false);
    }
}

void CarComponents::getOff_Aim() {
    driving = false;
    if (engine::Animator* animator = Anim.get()) {
        animator->setBool("Driving", false);
        // This flag is what makes update walk the driver to the handle and turn the door.
        animator->setBool("Police", true);
    }
    engine::AudioSource* audio = driverAudio();
    if (audio == nullptr || audio->isPlaying()) {
        return; // without a voice the driver only takes the pose
    }
    if (auto clip = randomDeathClip()) {
        audio->setClip(std::move(clip));
        audio->play();
    }
    doomDriver();
}

// Plays one random dialogue line, waits for its length, then plays a death clip on the same
// source. Without dialogue it ends at once, and no death clip is played either.
engine::Coroutine CarComponents::playEngineSound() {
    if (dialogue.empty()) {
        co_return;
    }
    engine::AudioSource* audio = driverAudio();
    if (audio == nullptr) {
        co_return;
    }
    const auto& line =
        dialogue[static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(dialogue.size())))];
    audio->setClip(line);
    audio->play();
    co_await engine::seconds(line ? line->length() : 0.0f);
    // Fetched again because the driver may have been removed during the wait, which would leave
    // the earlier pointer dangling.
    audio = driverAudio();
    if (audio == nullptr) {
        co_return;
    }
    if (auto clip = randomDeathClip()) {
        audio->setClip(std::move(clip));
        audio->play();
    }
}

void CarComponents::LaunchMissile() {
    engine::GameObject* firePoint = MissileFirePoint.get();
    if (!Missile || firePoint == nullptr) {
        if (!m_warnedNoLauncher) {
            m_warnedNoLauncher = true;
            engine::Log::warning("CarComponents '" + gameObject().name() +
                                 "': no Missile or MissileFirePoint");
        }
        return;
    }
    const engine::Transform& muzzle = firePoint->transform();
    engine::GameObject* missile = engine::instantiate(*Missile, muzzle.position(), muzzle.rotation());
    if (missile == nullptr) {
        return;
    }
    ++m_shots;
    if (auto* projectile = missile->getComponent<kit::Projectile>()) {
        projectile->shooter = &transform();
        projectile->ignoreTags = ignoreTags;
        projectile->hitLayers = aimTargetLayer;
        projectile->damageSender = &transform();
        projectile->minDamage = 50.0f;
        projectile->maxDamage = 200.0f;
        projectile->dropOffStart = 8.0f;
        projectile->dropOffEnd = 10.0f;
        projectile->startPosition = missile->transform().position();
    }
    // The direction is copied at the moment of firing, so a turret that turns during the short
    // delay does not bend the shot.
    startCoroutine(ShootBullet(missile, muzzle.forward()));
    if (engine::GameObject* turret = turretTank.get()) {
        // Held as a Ref because the turret may be destroyed before the recoil ends. The barrel
        // goes to -1.66 in 0.08 s and returns to -1.33 in 0.2 s, 0.28 s in all, well inside the
        // default fireRate of 1.5 s.
        engine::Ref<engine::Transform> barrel = &turret->transform();
        engine::Tween::moveLocalZ(turret->transform(), -1.66f, 0.08f).onComplete([barrel] {
            if (engine::Transform* t = barrel.get()) {
                engine::Tween::moveLocalZ(*t, -1.33f, 0.2f);
            }
        });
    }
}

engine::Coroutine CarComponents::ShootBullet(engine::Ref<engine::GameObject> missile,
                                             engine::Vector3 direction) {
    co_await engine::seconds(kShotDelaySeconds);
    // The missile may have hit something or been removed in the meantime: then there is nothing to push.
    engine::GameObject* go = missile.get();
    auto* body = go != nullptr ? go->getComponent<engine::Rigidbody>() : nullptr;
    if (body != nullptr && direction.magnitude() > 0.0f) {
        body->addForce(direction.normalized() * kMissileSpeed, engine::ForceMode::VelocityChange);
    }
}

void CarComponents::update() {
    const float dt = engine::Time::deltaTime();
    if (myVehicle == vehicleType::Tank && canShoot) {
        // The counter runs only while fire is held and keeps its value on release: with fireRate
        // 1.5, holding for 1 s, letting go and pressing again fires after another 0.5 s.
        counterFire += dt;
        if (counterFire >= fireRate) {
            counterFire = 0.0f;
            LaunchMissile();
        }
    }
    engine::GameObject* d = driver.get();
    if (d == nullptr) {
        return;
    }
    if (driving) {
        if (engine::GameObject* seat = sitPoint.get()) {
            d->transform().setPosition(seat->transform().position());
            d->transform().setRotation(seat->transform().rotation());
        }
        return;
    }
    engine::Animator* animator = Anim.get();
    if (animator == nullptr || !animator->getBool("Police")) {
        return;
    }
    if (engine::GameObject* handle = handleTrigger.get()) {
        // A share of the remaining way, so the driver slows down as it gets near: at 60 frames per
        // second each frame covers 20 / 60, a third of what is left.
        d->transform().setPosition(engine::Vector3::lerp(
            d->transform().position(), handle->transform().position(), kDriverWalkRate * dt));
    }
    if (engine::GameObject* doorObject = door.get()) {
        engine::Transform& t = doorObject->transform();
        t.setLocalRotation(engine::Quaternion::rotateTowards(
            t.localRotation(), engine::Quaternion::euler(0, kDoorOpenYaw, 0), kDoorTurnRate * dt));
    }
}

} // namespace kex
