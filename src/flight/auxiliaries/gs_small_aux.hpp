#pragma once

#include "flight/g_landing_gear.hpp"
#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/node_reference.hpp"
#include "platform/object.hpp"

namespace kex {

class GAircraft;

/// An area (water, haze) that rises with its viewer: its height follows the viewer's above baseHeight
/// by coefHeight, and stays at baseHeight while the viewer is below.
class GSAreaHeight : public engine::Behaviour {
    ENGINE_COMPONENT(GSAreaHeight)
  public:
    void fields(engine::FieldVisitor& visitor) override;
    void start() override;
    void update() override;

    float baseHeight{0};
    float coefHeight{0.01f};
    engine::Ref<engine::GameObject> viewer;
    engine::Vector3 position{};
    /// `viewer` as a path a scene file sets (setting "viewer"), taken at start when `viewer` is empty.
    engine::NodeReference viewerNode;
};

/// Exhaust particles that follow the throttle: emission rate floor(throttle output × 100).
class GSParticleAux : public engine::Behaviour {
    ENGINE_COMPONENT(GSParticleAux)
  public:
    void fields(engine::FieldVisitor& visitor) override;
    void start() override;
    void update() override;

    engine::Ref<GAircraft> gAircraft;
    /// The aircraft's node as a path a file sets (setting "gAircraft"); without one the aircraft is found
    /// up the parents.
    engine::NodeReference gAircraftNode;
};

/// Keeps a rotor in place on its aircraft: each physics step its local position is restored and its
/// body's velocity zeroed; its collisions only write debug lines.
class GSRotorBreakAux : public engine::Behaviour {
    ENGINE_COMPONENT(GSRotorBreakAux)
  public:
    void fields(engine::FieldVisitor& visitor) override;
    void start() override;
    void fixedUpdate() override;
    void onCollisionEnter(const engine::Collision& collision) override;
    void onCollisionStay(const engine::Collision& collision) override;
    void onCollisionExit(const engine::Collision& collision) override;

    engine::Vector3 startLocalPosition{};
    engine::Ref<GAircraft> parentGAircraft;
    bool debugMessagesEnabled{false};
    /// The aircraft's node as a path a file sets (setting "parentGAircraft"); without one the aircraft is
    /// found up the parents.
    engine::NodeReference parentGAircraftNode;

  private:
    void debugLine(const char* text) const;
};

/// A landing gear under the name the game's scenes use for it.
class GSWheelAux : public GLandingGear {
    ENGINE_COMPONENT(GSWheelAux)
};

} // namespace kex
