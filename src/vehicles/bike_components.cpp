/*
 * Keeps a rider on a bike until he comes off, then plays his sounds and releases him. While
 * driving is set, update copies the seat's position and rotation to the driver; getOff_Die clears
 * it and starts the coroutine that ends by detaching him and emptying the driver reference.
 * Removing the bike after use is a separate path, with its own flag against running twice.
 */
#include "vehicles/bike_components.hpp"

#include "platform/animation/animator.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/random.hpp"
#include "platform/registry.hpp"
#include "platform/transform.hpp"
#include "vehicles/ai_contoller.hpp"

namespace kex {

namespace {
constexpr float kDriverLifeSeconds = 10.0f;
constexpr float kRemoveAfterUseSeconds = 5.0f;
constexpr float kDetachAfterSeconds = 0.3f;
} // namespace

void BikeComponents::fields(engine::FieldVisitor& visitor) {
    visitor.field("handleTrigger", handleTrigger);
    visitor.field("sitPoint", sitPoint);
    visitor.field("driver", driver);
    visitor.field("driving", driving);
    visitCameraViewSetting(visitor, cameraViewSetting);
    visitor.field("DestroyedAfterUSe", DestroyedAfterUSe);
    visitor.field("isDestroyed", isDestroyed);
}

void BikeComponents::awake() {
    // Set here whatever value the fields gave, so a bike always begins with its rider held to the
    // seat.
    driving = true;
    if (engine::GameObject* d = driver.get()) {
        if (auto* animator = d->getComponentInChildren<engine::Animator>()) {
            Anim = animator;
            animator->setBool("Driving", true);
        }
    }
    transform().setParent(nullptr, true);
}

engine::AudioSource* BikeComponents::driverAudio() const {
    engine::GameObject* d = driver.get();
    return d != nullptr ? d->getComponentInChildren<engine::AudioSource>() : nullptr;
}

void BikeComponents::DestroyCarAfterUse() {
    if (isDestroyed || !DestroyedAfterUSe) {
        return;
    }
    isDestroyed = true;
    if (AIContoller* traffic = AIContoller::manager.get()) {
        // Counted out at once, not when the object goes 5 seconds later, so its place in the
        // traffic count is free during the delay. With no manager alive, the bike is still
        // removed.
        traffic->countOut(gameObject());
    }
    engine::Object::destroy(gameObject(), kRemoveAfterUseSeconds);
}

void BikeComponents::getOff_Die() {
    if (!driving) {
        return;
    }
    // Cleared first, so update lets go of the driver and a repeated call returns early.
    driving = false;
    // Must come before the start below, or it would stop the new coroutine as well.
    stopAllCoroutines();
    startCoroutine(playEngineSound());
    if (engine::Animator* animator = Anim.get()) {
        animator->setBool("Driving", false);
    }
}

engine::Coroutine BikeComponents::playEngineSound() {
    engine::AudioSource* audio = driverAudio();
    if (!dialogue.empty() && audio != nullptr) {
        const auto& line =
            dialogue[static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(dialogue.size())))];
        audio->setClip(line);
        audio->play();
        // Waits for the spoken line to finish, since the death sound uses the same source. A null
        // clip waits 0 seconds.
        co_await engine::seconds(line ? line->length() : 0.0f);
        // Fetched again because the driver or his audio source may have been destroyed during the
        // wait.
        audio = driverAudio();
        if (audio != nullptr) {
            if (deathSoundClips.empty()) {
                if (!m_warnedNoDeathClips) {
                    m_warnedNoDeathClips = true;
                    engine::Log::warning("BikeComponents '" + gameObject().name() + "': no deathSoundClips");
                }
            } else {
                audio->setClip(deathSoundClips[static_cast<std::size_t>(
                    engine::Random::range(0, static_cast<int>(deathSoundClips.size())))]);
                audio->play();
            }
        }
    }
    // The death sound is not waited for: the driver is detached 0.3 seconds after it starts and
    // carries the source with him.
    co_await engine::seconds(kDetachAfterSeconds);
    if (engine::GameObject* d = driver.get()) {
        // The 10 second delay keeps d usable on the next line. Unparenting him keeps him from
        // being removed along with the bike, which may go sooner.
        engine::Object::destroy(d, kDriverLifeSeconds);
        d->transform().setParent(nullptr, true);
    }
    driver.set(nullptr);
}

void BikeComponents::update() {
    engine::GameObject* d = driver.get();
    engine::GameObject* seat = sitPoint.get();
    if (d != nullptr && driving && seat != nullptr) {
        d->transform().setPosition(seat->transform().position());
        d->transform().setRotation(seat->transform().rotation());
    }
}

} // namespace kex
