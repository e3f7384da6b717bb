/*
 * Presents a box-shaped aerodynamic surface as a scene component. Its settings live in the
 * SurfaceFields base and are handed to the engine's visitor, while the static functions forward to
 * the gsurface functions, so users of the component and the surface step share one set of shape
 * and behaviour rules. The class adds no state of its own and works out no force itself. Text
 * becomes a shape through one chain: toTSurfaceShapeType calls shapeTypeFromParameter, which calls
 * the gsurface search.
 */
#pragma once

#include "flight/part_fields.hpp"
#include "flight/surface_step.hpp"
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

    // True selects the component's order, in which surfaceDebug comes right after
    // behaviourZNegative instead of last.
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
    // For callers that want the shape alone: the end position goes into a local and is dropped. A
    // result equal to previous_shape is then ambiguous, since the text may name that very shape or
    // none at all.
    [[nodiscard]] static TSurfaceShapeType shapeTypeFromParameter(std::string_view parameter,
                                                                  TSurfaceShapeType previous_shape) {
        std::int32_t end = 0;
        return gsurface::shapeTypeFromParameterReturnEndPosition(parameter, previous_shape, end);
    }
    // Passes unknown as the previous shape, so text that names no shape gives unknown rather than
    // keeping an earlier choice.
    [[nodiscard]] static TSurfaceShapeType toTSurfaceShapeType(std::string_view s) {
        return shapeTypeFromParameter(s, TSurfaceShapeType::unknown);
    }

    // Shape tables and behaviour resolution of the surface step (surface_step.hpp).
    [[nodiscard]] static float dragFromTSurfaceShapeTypeV(TSurfaceShapeType shape,
                                                          std::string_view shape_parameter,
                                                          TSurfaceShapeType parent_shape,
                                                          std::string_view parent_shape_parameter,
                                                          float custom_value, float default_value) {
        // Argument order matters here: both shapes have one type, as do both texts and both
        // floats, so a swapped pair still compiles.
        return gsurface::dragFromTSurfaceShapeTypeV(shape, shape_parameter, parent_shape,
                                                    parent_shape_parameter, custom_value, default_value);
    }
    [[nodiscard]] static float liftFromTSurfaceShapeTypeH(TSurfaceShapeType shape,
                                                          std::string_view shape_parameter,
                                                          TSurfaceShapeType parent_shape,
                                                          std::string_view parent_shape_parameter,
                                                          float custom_value, float default_value) {
        return gsurface::liftFromTSurfaceShapeTypeH(shape, shape_parameter, parent_shape,
                                                    parent_shape_parameter, custom_value, default_value);
    }
    [[nodiscard]] static float liftFromTSurfaceShapeTypeV(TSurfaceShapeType shape,
                                                          std::string_view shape_parameter,
                                                          TSurfaceShapeType parent_shape,
                                                          std::string_view parent_shape_parameter,
                                                          float custom_value, float default_value) {
        return gsurface::liftFromTSurfaceShapeTypeV(shape, shape_parameter, parent_shape,
                                                    parent_shape_parameter, custom_value, default_value);
    }
    // The face behaviours in SurfaceFields start as parent_behaviour, which is why the parent's
    // value and a default are passed along with the face's own.
    [[nodiscard]] static TSurfaceBehaviourType
    behaviourFromTSurfaceBehaviourType(TSurfaceBehaviourType behaviour,
                                       TSurfaceBehaviourType parent_behaviour,
                                       TSurfaceBehaviourType default_behaviour) {
        return gsurface::behaviourFromTSurfaceBehaviourType(behaviour, parent_behaviour, default_behaviour);
    }
    // Takes no parent or default, so a behaviour that may still be parent_behaviour should go
    // through behaviourFromTSurfaceBehaviourType first.
    [[nodiscard]] static bool laminarFromTSurfaceBehaviourType(TSurfaceBehaviourType behaviour) {
        return gsurface::laminarFromTSurfaceBehaviourType(behaviour);
    }
};

} // namespace kex
