#pragma once

#include "flight/g_trail.hpp"

namespace kex {

/// Same as GTrail under the name older scenes use.
class GSurfaceTrail : public GTrail {
    ENGINE_COMPONENT(GSurfaceTrail)
};

} // namespace kex
