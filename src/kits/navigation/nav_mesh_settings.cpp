/*
 * Hands each mesh build setting to a field visitor under a fixed name.
 */
#include "kits/navigation/nav_mesh_settings.hpp"

#include "platform/registry.hpp"

namespace kit {

// A setting added to the class reaches the visitor only if it is listed here too; the name is
// separate from the member, so renaming one does not rename the other.
void NavMeshSettings::fields(engine::FieldVisitor& visitor) {
    visitor.field("layerMask", layerMask);
    visitor.field("agentRadius", agentRadius);
    visitor.field("agentHeight", agentHeight);
    visitor.field("maxClimb", maxClimb);
    visitor.field("maxSlope", maxSlope);
    visitor.field("cellSize", cellSize);
    visitor.field("cellHeight", cellHeight);
    visitor.field("tileSize", tileSize);
    visitor.field("planeExtent", planeExtent);
    visitor.field("crowdCapacity", crowdCapacity);
    visitor.field("maxAgentRadius", maxAgentRadius);
    visitor.field("maxObstacles", maxObstacles);
    visitor.field("bakedFile", bakedFile);
}

} // namespace kit
