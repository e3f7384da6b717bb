#pragma once

#include "flight/g_drive.hpp"

namespace kex {

/// Same as GDrive under the name older scenes use.
class GSurfaceDrive : public GDrive {
    ENGINE_COMPONENT(GSurfaceDrive)
};

} // namespace kex
