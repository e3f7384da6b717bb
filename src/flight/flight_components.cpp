/*
 * Makes the flight model's component classes known to the process-wide engine registry. One public
 * function goes through a fixed list of classes, and a small template helper asks the registry
 * about each name before adding it, so a second call finds every name present and adds nothing.
 * All state is in the registry, and the code here keeps none.
 */
#include "flight/flight_components.hpp"

#include "flight/autopilot.hpp"
#include "flight/auxiliaries/gs_camera_aux.hpp"
#include "flight/auxiliaries/gs_cursor_aux.hpp"
#include "flight/auxiliaries/gs_gun_aux.hpp"
#include "flight/auxiliaries/gs_shadow_aux.hpp"
#include "flight/auxiliaries/gs_small_aux.hpp"
#include "flight/auxiliaries/gs_wind_meter_aux.hpp"
#include "flight/auxiliaries/rotatable_gui_texture.hpp"
#include "flight/g_aircraft.hpp"
#include "flight/g_landing_gear.hpp"
#include "flight/g_surface.hpp"
#include "flight/g_surface_center.hpp"
#include "flight/g_surface_drive.hpp"
#include "flight/g_surface_pivot.hpp"
#include "flight/g_surface_trail.hpp"
#include "flight/g_surface_wind_zone.hpp"
#include "flight/g_wind_basic.hpp"
#include "platform/registry.hpp"

namespace kex {

namespace {
// The check goes by T::kTypeName, so each class passed here must expose that constant. An entry
// already stored under the name stays as it is, whoever added it.
template <class T> void addOnce(engine::ComponentRegistry& registry) {
    if (!registry.has(T::kTypeName)) {
        registry.add<T>();
    }
}
} // namespace

void registerFlightComponents() {
    // The registry is a shared instance, so the entries remain after this function returns.
    engine::ComponentRegistry& registry = engine::ComponentRegistry::instance();
    addOnce<GAircraft>(registry);
    addOnce<GSurfaceManager>(registry);
    addOnce<GSurface>(registry);
    addOnce<GPivot>(registry);
    addOnce<GSurfacePivot>(registry);
    addOnce<GDrive>(registry);
    addOnce<GSurfaceDrive>(registry);
    addOnce<GCenter>(registry);
    addOnce<GSurfaceCenter>(registry);
    addOnce<GTrail>(registry);
    addOnce<GSurfaceTrail>(registry);
    addOnce<GLandingGear>(registry);
    addOnce<GWindBasic>(registry);
    addOnce<GSurfaceWindZone>(registry);
    addOnce<GAircraftController>(registry);
    addOnce<GSCameraAux>(registry);
    addOnce<GSCamera>(registry);
    addOnce<GSShadowAux>(registry);
    addOnce<GSWindMeterAux>(registry);
    addOnce<GSAreaHeight>(registry);
    addOnce<GSParticleAux>(registry);
    addOnce<GSRotorBreakAux>(registry);
    addOnce<GSWheelAux>(registry);
    addOnce<GSCursorAux>(registry);
    addOnce<RotatableGUITexture>(registry);
    addOnce<GSGunAux>(registry);
    addOnce<GSProjectileAux>(registry);
    addOnce<GSExplosionAux>(registry);
}

} // namespace kex
