#pragma once

#include "platform/component.hpp"

namespace kex {

/// Marks the gameplay scene's manager object; it has no behaviour of its own.
class GamePlayManager : public engine::Behaviour {
    ENGINE_COMPONENT(GamePlayManager)
};

} // namespace kex
