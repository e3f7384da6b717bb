#pragma once

#include "flight/g_pivot.hpp"

namespace kex {

/// Same as GPivot under the name older scenes use.
class GSurfacePivot : public GPivot {
    ENGINE_COMPONENT(GSurfacePivot)
};

} // namespace kex
