/*
 * Keeps the music button's two halves, the audio source's mute flag and the stored music key in
 * step. start reads the key and applies it; MusicOn and MusicOff apply a new state and store it,
 * so the next start restores the choice.
 */
#include "game/sound_controller.hpp"

#include "game/base/profile_keys.hpp"
#include "game/base/profile_store.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"

namespace kex {

namespace {

// An unset or destroyed half is skipped.
void show(const engine::Ref<engine::GameObject>& go, bool visible) {
    if (go) {
        go->setActive(visible);
    }
}

void mute(engine::AudioSource* source, bool muted) {
    if (source != nullptr) {
        source->setMute(muted);
    }
}

} // namespace

void SoundController::start() {
    ProfileStore& store = ProfileStore::instance();
    // The first run stores music as on before the key is read below, so a new profile starts with
    // sound.
    if (store.readInt(ProfileKeys::kInitialized) == 0) {
        store.writeInt(ProfileKeys::kInitialized, 1);
        store.writeInt(ProfileKeys::kPlayMusics, 1);
    }
    // The source on this object, which is normally the one in mysource.
    auto* own = getComponent<engine::AudioSource>();
    const bool musicOn = store.readInt(ProfileKeys::kPlayMusics) != 0;
    show(on, !musicOn);
    show(off, musicOn);
    mute(own, !musicOn);
}

void SoundController::MusicOn() {
    show(on, false);
    show(off, true);
    mute(mysource.get(), false);
    ProfileStore::instance().writeInt(ProfileKeys::kPlayMusics, 1);
}

void SoundController::MusicOff() {
    show(on, true);
    show(off, false);
    mute(mysource.get(), true);
    ProfileStore::instance().writeInt(ProfileKeys::kPlayMusics, 0);
    engine::Log::info(" Off Function Occured");
}

} // namespace kex
