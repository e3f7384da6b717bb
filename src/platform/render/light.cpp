/*
 * Passes a light's settings to a visitor in a fixed order, giving type and shadows together with
 * their name tables.
 */
#include "platform/render/light.hpp"

#include "platform/registry.hpp"

namespace engine {

void Light::fields(FieldVisitor& visitor) {
    visitor.enumeration("type", type, kLightTypeNames);
    visitor.field("color", color);
    visitor.field("intensity", intensity);
    visitor.field("range", range);
    visitor.field("spotAngle", spotAngle);
    visitor.enumeration("shadows", shadows, kLightShadowsNames);
}

} // namespace engine
