#pragma once

// The few engine services the assembly needs (rigid body, line renderers, renderers, materials, audio
// sources), in one place. Each is used through the engine's own component when its module is built in;
// until the physics module provides engine::Rigidbody, a stand-in with the same surface (mass, local centre
// of mass, inertia tensor, velocities, forces at a point) is declared here so aircraft can be assembled,
// stepped and tested. The stand-in integrates nothing: it gathers the forces it is given.

#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#if __has_include("platform/physics/rigidbody.hpp")
#include "platform/physics/rigidbody.hpp"
#define KEX_FLIGHT_HAS_ENGINE_RIGIDBODY 1
#else
#define KEX_FLIGHT_HAS_ENGINE_RIGIDBODY 0
namespace engine {
/// Stand-in rigid body: carries the settings the assembly reads and writes (no dynamics).
class Rigidbody : public Component {
  public:
    static constexpr std::string_view kTypeName = "Rigidbody";
    [[nodiscard]] std::string_view typeName() const override { return kTypeName; }
    void fields(FieldVisitor& visitor) override;

    [[nodiscard]] float mass() const { return m_mass; }
    void setMass(float kg) { m_mass = kg; }
    /// Local frame.
    [[nodiscard]] Vector3 centerOfMass() const { return m_centerOfMass; }
    void setCenterOfMass(const Vector3& local) { m_centerOfMass = local; }
    /// Principal moments, kg·m².
    [[nodiscard]] Vector3 inertiaTensor() const { return m_inertiaTensor; }
    void setInertiaTensor(const Vector3& t) { m_inertiaTensor = t; }

    /// World units per second; set by hand (nothing integrates the stand-in).
    [[nodiscard]] Vector3 velocity() const { return m_velocity; }
    void setVelocity(const Vector3& v) { m_velocity = v; }
    /// Radians per second, world frame.
    [[nodiscard]] Vector3 angularVelocity() const { return m_angularVelocity; }
    void setAngularVelocity(const Vector3& w) { m_angularVelocity = w; }
    [[nodiscard]] Vector3 worldCenterOfMass() const;
    /// Linear plus angular part at a world point.
    [[nodiscard]] Vector3 getPointVelocity(const Vector3& worldPoint) const;
    /// Adds to the force and torque (about the world centre of mass) gathered since the last clear.
    void addForceAtPosition(const Vector3& force, const Vector3& worldPoint);
    [[nodiscard]] Vector3 accumulatedForce() const { return m_force; }
    [[nodiscard]] Vector3 accumulatedTorque() const { return m_torque; }
    void clearAccumulatedForces() {
        m_force = {};
        m_torque = {};
    }

  private:
    float m_mass{1};
    Vector3 m_centerOfMass{};
    Vector3 m_inertiaTensor{1, 1, 1};
    Vector3 m_velocity{};
    Vector3 m_angularVelocity{};
    Vector3 m_force{};
    Vector3 m_torque{};
};
} // namespace engine
#endif

namespace engine {
class AudioSource;
class GameObject;
class LineRenderer;
class Material;
class Renderer;
} // namespace engine

namespace kex::engine_access {

/// The node's line renderer, adding one when it has none (empty when the engine has no line renderers).
[[nodiscard]] engine::Ref<engine::LineRenderer> getOrAddLineRenderer(engine::GameObject& node);
/// Switches off the node's drawn renderer (not its force or trail line); nothing when it has none.
void disableRenderer(engine::GameObject& node);
/// A new material made from the named shader, or empty when there is no such shader.
[[nodiscard]] std::shared_ptr<engine::Material> materialFromShader(std::string_view shaderName);
/// The trail line's look: material (shader of that name, else a material resource of that name, else the
/// line keeps its own), texture scale (300, 1), colours and widths.
void setUpTrailLine(engine::LineRenderer& line, const std::string& materialName, const engine::Color& start,
                    const engine::Color& end, float startWidth, float endWidth);
/// The audio source on the active scene node of that name, or empty.
[[nodiscard]] engine::Ref<engine::AudioSource> findAudioSource(std::string_view nodeName);
/// Adds the stand-ins this file declares to the component registry (nothing once the engine has them).
void registerStandIns();

// ---- What the surface and drive steps need from the physics.

/// The body's velocity at a world point (linear plus angular part), world units per second.
[[nodiscard]] engine::Vector3 pointVelocity(const engine::Rigidbody& body, const engine::Vector3& worldPoint);
/// Adds a force (continuous, for this step) at a world point. A force that is not finite, or whose moment
/// about the centre of mass is not, is dropped: the body never receives a NaN or an infinity from the
/// flight model.
void addForceAtPosition(engine::Rigidbody& body, const engine::Vector3& force,
                        const engine::Vector3& worldPoint);
/// A hit of the ground probe.
struct GroundHit {
    float distance{0};
    engine::Vector3 point{};
};
/// The nearest collider straight below origin within maxDistance on the mask's layers (trigger volumes
/// are not ground); none when nothing is hit or the engine has no physics.
[[nodiscard]] std::optional<GroundHit> raycastDown(const engine::Vector3& origin, float maxDistance,
                                                   std::uint32_t layerMask);
/// The node's drawn renderer (not a force or trail line the scan added), or nullptr.
[[nodiscard]] engine::Renderer* drawnRenderer(engine::GameObject& node);
/// Whether the key that suspends every surface force (Z) is held.
[[nodiscard]] bool surfaceForcesSuspended();

} // namespace kex::engine_access
