#pragma once

#include "platform/component.hpp"

#include <cstdint>
#include <string>

namespace kit {

/// How a scene's navigation mesh is built: which static colliders count, the agents it is made for and the
/// grid it is sampled on. The first one found in a scene is used; a scene without one builds from every
/// layer with these defaults.
class NavMeshSettings : public engine::Component {
    ENGINE_COMPONENT(NavMeshSettings)
  public:
    int layerMask{-1};          ///< layers whose static colliders make the mesh (bit i = layer i)
    float agentRadius{0.4f};    ///< m, kept clear of walls
    float agentHeight{1.8f};    ///< m, the least headroom
    float maxClimb{0.4f};       ///< m, the highest step walked up
    float maxSlope{45.0f};      ///< degrees, the steepest walkable ground
    float cellSize{0.2f};       ///< m, the horizontal sampling grid
    float cellHeight{0.1f};     ///< m, the vertical sampling grid
    int tileSize{48};           ///< cells along a tile's side (8 to 200)
    float planeExtent{100.0f};  ///< m, half size of a ground plane when nothing else bounds the scene
    int crowdCapacity{256};     ///< most agents at once
    float maxAgentRadius{1.0f}; ///< m, the widest agent the crowd takes
    int maxObstacles{128};      ///< most carving obstacles at once
    std::string bakedFile;      ///< a mesh baked by "kexcity nav --bake"; empty: built at scene start

    void fields(engine::FieldVisitor& visitor) override;
};

} // namespace kit
