#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kex {

/// Profile values the vehicle screens share: the helicopter control scheme and the store cash.
class Constants {
  public:
    static constexpr std::string_view kVehicleControlKey = "VehicleControl";
    static constexpr std::string_view kDefaultVehicleControl = "buttons";

    /// "buttons", "joystick" or "tilt"; "buttons" when never chosen.
    [[nodiscard]] static std::string GetVehicleControl();
    static void SetVehicleControl(std::string_view scheme);

    /// Store cash ("TotalCash"), 0 when absent.
    [[nodiscard]] static std::int32_t GetTotalCash();
    /// Store cash − x (held to the 32-bit range).
    static void ConsumeTotalCash(std::int32_t x);
    /// Store cash + x (held to the 32-bit range).
    static void SetTotalCash(std::int32_t x);
};

} // namespace kex
