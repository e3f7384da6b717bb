#pragma once

#include "kits/vehicles/drive_law.hpp"

#include "platform/component.hpp"
#include "platform/object.hpp"
#include "platform/random.hpp"

#include <cstdint>
#include <vector>

namespace engine {
class Transform;
}

namespace kit {

class TrafficNetwork;

/// The AI driver of a vehicle: while its AIVehicle's status is `AI` or `PoliceCar` it follows the
/// waypoints of the traffic network (a random link at each fork), slows for bends and limits and stops
/// behind anything in its lane, seen by forward ray casts. A police car with chasePlayer heads for the
/// player along the shortest route, and straight at it within chaseDirectRange.
class TrafficDriver : public engine::Behaviour {
    ENGINE_COMPONENT(TrafficDriver)
  public:
    DriverSettings settings;
    /// The network to drive on; empty: TrafficNetwork::current.
    engine::Ref<TrafficNetwork> network;
    /// What a chasing police car heads for.
    engine::Ref<engine::Transform> player;
    float chaseDirectRange{40.0f}; ///< m
    float castHeight{0.0f};        ///< m above the vehicle's origin (the body's middle)
    float castLength{30.0f};       ///< m
    float castSpread{0.8f};        ///< m either side of the centre ray
    float frontOffset{2.3f};       ///< m from the vehicle's origin to its front
    std::uint32_t castLayers{~0u};
    std::uint64_t seed{1}; ///< of the choices at forks

    void fields(engine::FieldVisitor& visitor) override;
    void start() override;
    void update() override;

    /// Distance from the lane's centre line, m (for checks and tools).
    [[nodiscard]] float laneOffset() const { return m_laneOffset; }
    /// Distance to what stands ahead in the lane, m (large when nothing).
    [[nodiscard]] float obstacleDistance() const { return m_obstacle; }
    /// The waypoints ahead, the one behind first.
    [[nodiscard]] const std::vector<int>& route() const { return m_route; }
    /// Starts again from the nearest waypoint.
    void rejoin();

  private:
    [[nodiscard]] TrafficNetwork* net() const;
    void extendRoute();
    [[nodiscard]] float castAhead() const;

    engine::SeededRandom m_random;
    std::vector<int> m_route;
    float m_laneOffset{0.0f};
    float m_obstacle{1e9f};
    int m_chaseTarget{-1};
};

} // namespace kit
