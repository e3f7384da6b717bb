/*
 * Binds a marker's settings to the names a field visitor uses, so one list serves whichever
 * visitor walks the component.
 */
#include "game/city_marker.hpp"

#include "platform/registry.hpp"

namespace kex {

void CityMarker::fields(engine::FieldVisitor& visitor) {
    visitor.field("kind", kind);
    visitor.field("mission", mission);
    visitor.field("index", index);
    visitor.field("chain", chain);
    visitor.field("next", next);
    visitor.field("vehicle", vehicle);
    visitor.field("speedLimit", speedLimit);
    visitor.field("size", size);
}

} // namespace kex
