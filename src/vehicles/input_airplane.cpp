/*
 * Passes on-screen button events to the aircraft found in start by writing its key flags; without
 * an aircraft they are dropped.
 */
#include "vehicles/input_airplane.hpp"

#include "flight/auxiliaries/gs_camera_aux.hpp"
#include "flight/g_aircraft.hpp"
#include "platform/find_objects.hpp"

namespace kex {

void InputAirplane::start() {
    gair = engine::findObjectOfType<GAircraft>();
}

void InputAirplane::set(int key, bool pressed) {
    if (!gair) {
        return;
    }
    switch (key) {
    case 1:
        gair->wPressed = pressed;
        break;
    case 2:
        gair->aPressed = pressed;
        break;
    case 3:
        gair->sPressed = pressed;
        // Looked up on each press and release, so a camera auxiliary created after start is still
        // reached.
        if (GSCameraAux* aux = engine::findObjectOfType<GSCameraAux>()) {
            aux->yPressed = pressed;
        }
        break;
    case 4:
        gair->dPressed = pressed;
        break;
    case 5:
        gair->startPressed = pressed;
        break;
    default:
        break;
    }
}

} // namespace kex
