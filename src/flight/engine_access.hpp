#pragma once

// The few engine services the assembly and the surface and drive steps need beyond the rigid body's own
// operations (line renderers, renderers, materials, audio sources, forces, the ground probe, the key that
// suspends surface forces), in one place.

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"
#include "platform/pose_below.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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

// ---- What the surface and drive steps need from the physics.

/// The body's velocity at a world point (linear plus angular part), world units per second.
[[nodiscard]] engine::Vector3 pointVelocity(const engine::Rigidbody& body, const engine::Vector3& worldPoint);
/// Adds a force (continuous, for this step) at a world point. A force that is not finite, or whose moment
/// about the centre of mass is not, is dropped: the body never receives a NaN or an infinity from the
/// flight model.
void addForceAtPosition(engine::Rigidbody& body, const engine::Vector3& force,
                        const engine::Vector3& worldPoint);
/// The world pose of a surface below the aircraft's node, composed from the local poses between them on
/// the aircraft's world pose (see engine::poseBelow): the aircraft moves every step, and the surface step
/// needs only each surface's position and rotation, so it leaves the transforms below it alone.
using engine::poseBelow;
using engine::WorldPose;
/// Forces at points gathered into one force and one moment about the centre of mass, handed to the body
/// at once: the body's own checks and centre look-up are paid once for all of a step's surfaces instead
/// of once per surface. A force that is not finite, or whose moment is not, is dropped as by
/// addForceAtPosition (and counted with it); so is a sum that leaves the float range.
class ForceSum {
  public:
    explicit ForceSum(const engine::Rigidbody& body);
    void add(const engine::Vector3& force, const engine::Vector3& worldPoint);
    void applyTo(engine::Rigidbody& body) const;

  private:
    engine::Vector3 m_centre{};
    engine::Vector3 m_force{};
    engine::Vector3 m_moment{};
    bool m_any{false};
};
/// How many forces addForceAtPosition or ForceSum dropped as not finite since the process began or the last
/// reset: a non-zero count is a fault of the flight model, which should never produce one.
[[nodiscard]] std::uint64_t droppedForces();
void resetDroppedForces();
/// A hit of the ground probe.
struct GroundHit {
    float distance{0};
    engine::Vector3 point{};
};
/// The nearest collider straight below origin within maxDistance on the mask's layers; trigger volumes
/// are not ground. None when nothing is hit.
[[nodiscard]] std::optional<GroundHit> raycastDown(const engine::Vector3& origin, float maxDistance,
                                                   std::uint32_t layerMask);
/// The node's drawn renderer (not a force or trail line the scan added), or nullptr.
[[nodiscard]] engine::Renderer* drawnRenderer(engine::GameObject& node);
/// Whether the key that suspends every surface force (Z) is held.
[[nodiscard]] bool surfaceForcesSuspended();

} // namespace kex::engine_access
