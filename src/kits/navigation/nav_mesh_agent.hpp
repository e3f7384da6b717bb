#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"

#include <limits>

namespace kit {

class NavMesh;

/// A walker on its scene's navigation mesh, steered by the scene's crowd. The crowd moves it once per
/// frame (see NavigationSystem); scripts read what the last update computed. With updatePosition the agent
/// and its object stay together: an object something else moves (a mover, a body) drags the agent along,
/// an object nothing moves follows the crowd. It joins the crowd once it is within its height of the mesh
/// and leaves it while disabled.
class NavMeshAgent : public engine::Behaviour {
    ENGINE_COMPONENT(NavMeshAgent)
  public:
    NavMeshAgent() = default;
    ~NavMeshAgent() override;
    NavMeshAgent(const NavMeshAgent&) = delete;
    NavMeshAgent& operator=(const NavMeshAgent&) = delete;

    float speed{3.5f};          ///< m/s, top speed
    float acceleration{8.0f};   ///< m/s², speed change
    float angularSpeed{120.0f}; ///< degrees per second of turning its object
    float radius{0.5f};         ///< m
    float height{2.0f};         ///< m
    float stoppingDistance{0};  ///< m from the destination at which it stops
    bool updatePosition{true};  ///< the agent moves its object (or is dragged by it)
    bool updateRotation{true};  ///< the agent turns its object toward its motion

    void fields(engine::FieldVisitor& visitor) override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    /// Plans a path to the nearest mesh point near target; false when none lies near it.
    bool setDestination(const engine::Vector3& target);
    [[nodiscard]] engine::Vector3 destination() const { return m_destination; }
    /// From a request until the crowd has a path for it.
    [[nodiscard]] bool pathPending() const;
    [[nodiscard]] bool hasPath() const;
    /// m along the path's corners to the destination; infinity while pending or without a path.
    [[nodiscard]] float remainingDistance() const { return m_remaining; }
    /// m/s the crowd wants after avoiding others (zero once stopped or arrived).
    [[nodiscard]] engine::Vector3 desiredVelocity() const { return m_desiredVelocity; }
    /// m/s the agent actually moved at.
    [[nodiscard]] engine::Vector3 velocity() const { return m_velocity; }
    [[nodiscard]] bool isStopped() const { return m_stopped; }
    void setIsStopped(bool stopped);
    /// Moves the agent (and, with updatePosition, its object) to the mesh point nearest position; false
    /// when none lies within the agent's height.
    bool warp(const engine::Vector3& position);
    /// The agent's own place on the mesh (the object's position while they move together).
    [[nodiscard]] engine::Vector3 nextPosition() const { return m_position; }
    /// True while the agent is in the crowd.
    [[nodiscard]] bool isOnNavMesh() const { return m_index >= 0; }

    // Called by the mesh.
    void beforeCrowd(NavMesh& mesh);
    void afterCrowd(NavMesh& mesh, float dt);
    void leaveCrowd();
    void meshGone();

  private:
    NavMesh* mesh();
    bool join(NavMesh& mesh, const engine::Vector3& at);
    void pushParams(NavMesh& mesh);
    bool requestTarget(NavMesh& mesh);
    void clearMotion();

    NavMesh* m_mesh{nullptr};
    int m_index{-1};
    bool m_registered{false};
    bool m_stopped{false};
    bool m_hasDestination{false};
    bool m_requestPending{false};
    bool m_arrived{false};
    bool m_refusedWarned{false};
    engine::Vector3 m_destination{};
    engine::Vector3 m_position{};
    engine::Vector3 m_written{};
    bool m_hasWritten{false};
    bool m_followsObject{false}; ///< a body moves the object; the agent is re-anchored to it each frame
    float m_remaining{std::numeric_limits<float>::infinity()};
    engine::Vector3 m_desiredVelocity{};
    engine::Vector3 m_velocity{};
};

} // namespace kit
