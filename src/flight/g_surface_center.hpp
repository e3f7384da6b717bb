#pragma once

#include "flight/g_center.hpp"

namespace kex {

/// Same as GCenter under the name older scenes use.
class GSurfaceCenter : public GCenter {
    ENGINE_COMPONENT(GSurfaceCenter)
};

} // namespace kex
