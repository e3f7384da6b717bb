#pragma once

/// Forward declarations of the flight model's components, for headers that name them only by pointer or
/// reference.

namespace kex {

class GAircraft;
class GCenter;
class GDrive;
class GPivot;
class GSGunAux;
class GSurface;
class GTrail;
class GWindBasic;

} // namespace kex
