#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"

namespace kex {

/// Keeps a person life-size: the Spawner scales what it drops by a whole factor from 5 to 19 (a template
/// authored that much smaller), but our people are authored at life size, so the root takes back the
/// scale it was built with before its first physics step.
class LifeSize final : public engine::Behaviour {
    ENGINE_COMPONENT(LifeSize)
  public:
    void awake() override;
    void start() override;

  private:
    engine::Vector3 m_authored{1, 1, 1};
};

} // namespace kex
