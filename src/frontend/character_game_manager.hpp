#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/object.hpp"

#include <vector>

namespace kex {

/// In the gameplay scene: shows only the selected character (character 0 when the stored one is
/// not in the list).
class CharacterGameManager : public engine::Behaviour {
    ENGINE_COMPONENT(CharacterGameManager)
  public:
    std::vector<engine::Ref<engine::GameObject>> characters;
    int selected{0};

    void awake() override;
};

} // namespace kex
