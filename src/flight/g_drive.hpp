#pragma once

#include "flight/part_fields.hpp"
#include "platform/component.hpp"

#include <string_view>

namespace kex {

/// An engine, propeller or rotor set up in the scene. Carries the same fields as
/// GAircraft::LabeledSurfaceDriveDesc without `node` and without the record's seven rotor-reduction extras,
/// with its own defaults for a few basic-rotor settings (which component drives do not use).
class GDrive : public engine::Behaviour, public DriveFields {
    ENGINE_COMPONENT(GDrive)
  public:
    using TDriveType = gdrive::TDriveType;
    using TDrivePowerControlBy = gdrive::TDrivePowerControlBy;

    GDrive() { applyComponentDefaults(*this); }

    /// The defaults in which a component drive differs from a labelled one (basic-rotor settings only).
    static void applyComponentDefaults(DriveFields& d) {
        d.dumperForceMultiplier = 1;
        d.overspeedPitchFactorAtSpeed = 350;
        d.overspeedRollFactorAtSpeed = 575;
        d.overspeedYawFactorAtSpeed = 700;
        d.rollReductionWithRollSpeed = 0.1f;
        d.rollReductionWithRollSpeedAtSpeed = 1.75f;
        d.rollReductionWithMassFactor = 0.1f;
    }

    void fields(engine::FieldVisitor& visitor) override { visitDriveFields(visitor); }

    /// Drive type names and short forms ("basicrotor", "propeller2"...); `basic` for anything else.
    [[nodiscard]] static TDriveType toTDriveType(std::string_view s) { return gdrive::toTDriveType(s); }
    /// Enumerator names; "basic" for anything out of range.
    [[nodiscard]] static std::string_view fromTDriveType(TDriveType t) { return gdrive::fromTDriveType(t); }
    /// "defaultvalue" or "default", "throttle", "pivot", "elevator", "ailerons", "rudder"; else
    /// `defaultvalue`.
    [[nodiscard]] static TDrivePowerControlBy toTDrivePowerControlBy(std::string_view s) {
        return gdrive::toTDrivePowerControlBy(s);
    }
    [[nodiscard]] static std::string_view fromTDrivePowerControlBy(TDrivePowerControlBy v) {
        return gdrive::fromTDrivePowerControlBy(v);
    }
};

} // namespace kex
