/*
 * Exposes a vehicle's status and chase flag as fields, and filters the driver's inputs by that
 * status before a controller uses them.
 */
#include "kits/vehicles/ai_vehicle.hpp"

#include "platform/registry.hpp"

#include <array>
#include <string_view>

namespace kit {

namespace {
constexpr std::array<std::string_view, 5> kStatusNames{"EmptyOff", "EmptyOn", "AI", "Player", "PoliceCar"};
} // namespace

void AIVehicle::fields(engine::FieldVisitor& visitor) {
    visitor.enumeration("status", status, kStatusNames);
    visitor.field("chasePlayer", chasePlayer);
}

VehicleInputs inputsForStatus(VehicleStatus status, const VehicleInputs& written) {
    switch (status) {
    case VehicleStatus::AI:
    case VehicleStatus::Player:
    case VehicleStatus::PoliceCar:
        return clampedInputs(written);
    case VehicleStatus::EmptyOn:
        return {};
    case VehicleStatus::EmptyOff:
        break;
    }
    // Reached for EmptyOff and also for a number outside the enum, so an unknown status holds the
    // vehicle.
    VehicleInputs parked;
    parked.handbrake = true;
    return parked;
}

} // namespace kit
