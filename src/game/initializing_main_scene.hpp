#pragma once

#include "platform/component.hpp"

#include <string>

namespace kex {

/// A boot screen that loads SceneName 2 seconds after it starts.
class initializingMainScene : public engine::Behaviour {
    ENGINE_COMPONENT(initializingMainScene)
  public:
    static constexpr float kDelaySeconds = 2.0f;

    std::string SceneName;

    void fields(engine::FieldVisitor& visitor) override;
    void start() override;
};

} // namespace kex
