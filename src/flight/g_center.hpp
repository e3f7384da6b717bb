#pragma once

#include "platform/component.hpp"

namespace kex {

/// Marks the node whose position becomes the aircraft's centre of mass. No settings.
class GCenter : public engine::Behaviour {
    ENGINE_COMPONENT(GCenter)
};

} // namespace kex
