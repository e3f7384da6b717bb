#pragma once

#include "platform/math.hpp"

namespace kex::aux {

/// asin(|a × b|) in degrees, negative when (a × b) · n ≤ 0: the turn from a to b about n for unit
/// vectors less than 90 degrees apart.
[[nodiscard]] float angleBetween(const engine::Vector3& a, const engine::Vector3& b,
                                 const engine::Vector3& n);

/// atan(y / x) in degrees for x > 0, that plus 180 for x < 0; for x = 0, 90 when y > 0 and -90 otherwise
/// (so (0, 0) gives -90).
[[nodiscard]] float angle2D(float x, float y);

} // namespace kex::aux
