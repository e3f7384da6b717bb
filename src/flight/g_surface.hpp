#pragma once

#include "flight/part_fields.hpp"
#include "platform/component.hpp"

#include <cstdint>
#include <string_view>

namespace kex {

/// An aerodynamic surface set up in the scene: a box in its node's frame whose faces make lift and drag.
/// Carries the same fields as GAircraft::LabeledSurfaceDesc (without `node`).
class GSurface : public engine::Behaviour, public SurfaceFields {
    ENGINE_COMPONENT(GSurface)
  public:
    using TSurfaceShapeType = gsurface::TSurfaceShapeType;
    using TSurfaceBehaviourType = gsurface::TSurfaceBehaviourType;

    void fields(engine::FieldVisitor& visitor) override { visitSurfaceFields(visitor, true); }

    /// "default", "custom", "parent", then the shape names up to "horten"; "unknown" otherwise.
    [[nodiscard]] static std::string_view fromTSurfaceShapeType(TSurfaceShapeType s) {
        return gsurface::fromTSurfaceShapeType(s);
    }
    /// First shape named inside parameter (longer names first); previous_shape and endPosition 0 when none.
    [[nodiscard]] static TSurfaceShapeType
    shapeTypeFromParameterReturnEndPosition(std::string_view parameter, TSurfaceShapeType previous_shape,
                                            std::int32_t& endPosition) {
        return gsurface::shapeTypeFromParameterReturnEndPosition(parameter, previous_shape, endPosition);
    }
    [[nodiscard]] static TSurfaceShapeType shapeTypeFromParameter(std::string_view parameter,
                                                                  TSurfaceShapeType previous_shape) {
        std::int32_t end = 0;
        return gsurface::shapeTypeFromParameterReturnEndPosition(parameter, previous_shape, end);
    }
    [[nodiscard]] static TSurfaceShapeType toTSurfaceShapeType(std::string_view s) {
        return shapeTypeFromParameter(s, TSurfaceShapeType::unknown);
    }
};

} // namespace kex
