#pragma once

#include "kits/vehicles/traffic_graph.hpp"

#include "platform/component.hpp"
#include "platform/object.hpp"

namespace kit {

/// The scene's waypoint graph, for drivers and the spawner. The first one enabled while none lives
/// becomes current.
class TrafficNetwork : public engine::Behaviour {
    ENGINE_COMPONENT(TrafficNetwork)
  public:
    static inline engine::Ref<TrafficNetwork> current;
    TrafficGraph graph;

    void awake() override;
    void onDestroy() override;
};

} // namespace kit
