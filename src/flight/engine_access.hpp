#pragma once

// The few engine services the assembly needs (rigid body, line renderers, renderers, materials, audio
// sources), in one place. Until the physics module provides engine::Rigidbody, a stand-in with the same
// surface (mass, local centre of mass, inertia tensor) is declared here so aircraft can be assembled and
// tested; the engine's own is used as soon as its header is there.

#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"

#include <memory>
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

  private:
    float m_mass{1};
    Vector3 m_centerOfMass{};
    Vector3 m_inertiaTensor{1, 1, 1};
};
} // namespace engine
#endif

namespace engine {
class AudioSource;
class GameObject;
class LineRenderer;
class Material;
} // namespace engine

namespace kex::engine_access {

/// The node's line renderer, adding one when it has none.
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

} // namespace kex::engine_access
