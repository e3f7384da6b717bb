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
    SoundToggle->onValueChanged().addListener([this](bool on) { ChangeSoundSettings(on); });
    SoundToggle->setIsOn(ProfileStore::instance().readInt(ProfileKeys::kPlaySounds) != 0);
}

} // namespace kex
