#pragma once

#include "flight/g_wind_basic.hpp"

namespace kex {

/// The same wind component under the name older scenes use.
class GSurfaceWindZone : public GWindBasic {
    ENGINE_COMPONENT(GSurfaceWindZone)
};

} // namespace kex
