#pragma once

#include "flight/part_fields.hpp"
#include "platform/component.hpp"
#include "platform/registry.hpp"

#include <string_view>

namespace kex {

/// A smoke trail set up in the scene. Carries the fields of GAircraft::LabeledSurfaceTrailDesc (without
/// `node`) plus its own on/off switch.
class GTrail : public engine::Behaviour, public TrailFields {
    ENGINE_COMPONENT(GTrail)
  public:
    using TTrailMode = gtrail::TTrailMode;

    bool trailEnabled{true};

    void fields(engine::FieldVisitor& visitor) override {
        visitor.field("trailEnabled", trailEnabled);
        visitTrailFields(visitor, true);
    }

    /// "throttle" gives `throttle`; anything else `standard`.
    [[nodiscard]] static TTrailMode toTTrailMode(std::string_view s) { return gtrail::toTTrailMode(s); }
    [[nodiscard]] static std::string_view fromTTrailMode(TTrailMode m) { return gtrail::fromTTrailMode(m); }
};

} // namespace kex
