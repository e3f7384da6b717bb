#pragma once

#include "flight/part_fields.hpp"
#include "platform/component.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kex {

/// Hash that lets the named-value table be searched with a string_view.
struct AnyPivotHash {
    using is_transparent = void;
    [[nodiscard]] std::size_t operator()(std::string_view s) const noexcept {
        return std::hash<std::string_view>{}(s);
    }
};
/// The process-wide named values: text to float, names compared exactly.
using AnyPivotTable = std::unordered_map<std::string, float, AnyPivotHash, std::equal_to<>>;

/// A moving part set up in the scene: up to three channels summed into one angle about one local axis.
/// Carries the same fields as GAircraft::LabeledSurfacePivotDesc (without `node`), and owns the shared
/// named-value table through which drives, pivots, gear and autopilot exchange numbers.
class GPivot : public engine::Behaviour, public PivotFields {
    ENGINE_COMPONENT(GPivot)
  public:
    using TAxisOrientation = gpivot::TAxisOrientation;
    using TAxisSource = gpivot::TAxisSource;

    void fields(engine::FieldVisitor& visitor) override { visitPivotFields(visitor); }

    /// Created on first use, never cleared while the game runs (resetFlightStatics drops it for tests).
    static std::unique_ptr<AnyPivotTable> anyPivots;

    /// Sets or adds the named value; creates the table on first use. Always true.
    static bool setAnyPivot(std::string_view pivotName, float pivotValue);
    /// The named value, or 0 for a name never set.
    [[nodiscard]] static float getAnyPivot(std::string_view pivotName);
    /// Removes the named value; false when it was not there.
    static bool delAnyPivot(std::string_view pivotName);

    /// Known source names and short forms ("elevators", "flaps"...); any other text gives `any` (the text
    /// is then a named-value key) and creates the named-value table if it does not exist yet.
    [[nodiscard]] static TAxisSource toTAxisSource(std::string_view s);
    /// Enumerator names for 0 to 16, "any" otherwise.
    [[nodiscard]] static std::string_view fromTAxisSource(TAxisSource v) {
        return gpivot::fromTAxisSource(v);
    }
};

} // namespace kex
