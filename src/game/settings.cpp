#include "game/settings.hpp"

#include "game/base/profile_keys.hpp"
#include "game/base/profile_store.hpp"
#include "platform/ui/toggle.hpp"

namespace kex {

void Settings::start() {
    if (!SoundToggle) {
        return;
    }
    SoundToggle->onValueChanged().removeAllListeners();
    // The toggle may outlive this screen: reach the screen only while it lives.
    SoundToggle->onValueChanged().addListener([self = engine::Ref<Settings>(this)](bool on) {
        if (self) {
            self->ChangeSoundSettings(on);
        }
    });
    SoundToggle->setIsOn(ProfileStore::instance().readInt(ProfileKeys::kPlaySounds) != 0);
}

} // namespace kex
