#include "game/settings.hpp"

#include "game/profile_store.hpp"
#include "platform/ui/toggle.hpp"

namespace kex {

void Settings::start() {
    if (!SoundToggle) {
        return;
    }
    SoundToggle->onValueChanged().removeAllListeners();
    SoundToggle->onValueChanged().addListener([this](bool on) { ChangeSoundSettings(on); });
    SoundToggle->setIsOn(ProfileStore::instance().readInt("PlaySounds") != 0);
}

} // namespace kex
