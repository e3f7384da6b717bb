#pragma once

#include "platform/component.hpp"

#include <cstdint>

namespace kit {

/// The kinds the traffic spawner keeps within limits.
enum class TrafficKind : std::int32_t { Vehicle = 0, PoliceVehicle = 1, Human = 2, PoliceMan = 3 };

/// Marks an object the traffic spawner created and counted in, with its kind. Only what carries it is
/// counted out again, once: counting out removes the mark.
class SpawnedTraffic : public engine::Behaviour {
    ENGINE_COMPONENT(SpawnedTraffic)
  public:
    TrafficKind kind{TrafficKind::Vehicle};
    /// False once counted out.
    bool counted{true};
};

} // namespace kit
