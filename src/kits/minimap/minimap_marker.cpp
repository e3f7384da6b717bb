#include "kits/minimap/minimap_marker.hpp"

#include "platform/registry.hpp"

namespace kit {

void MinimapMarker::fields(engine::FieldVisitor& visitor) {
    visitor.field("isActive", isActive);
    visitor.field("color", color);
    visitor.field("clingToEdge", clingToEdge);
}

} // namespace kit
