/*
 * Lists the settings of surfaces, pivots, drives and trails to an engine visitor, so that a
 * component and its labelled record can share one list. Names come from the member identifiers
 * through the macros, so renaming a member also changes the name the visitor sees. The order is
 * fixed, except that surfaces and trails take a flag that moves a single entry. Line renderers,
 * the shape lookup, the step position and the trail point lists are not visited. A new member
 * reaches the visitor only when it is added here as well as to its struct.
 */
#include "flight/part_fields.hpp"

#include "platform/registry.hpp"

// Each setting is listed under its own name.
#define KEX_FIELD(name) v.field(#name, name)
// Both macros rely on a visitor parameter called v and on a member of the current object, so they
// fit inside these member functions only. This one also hands over the table of names for the
// enumeration.
#define KEX_ENUM(name, names) v.enumeration(#name, name, names)

namespace kex {

void SurfaceFields::visitSurfaceFields(engine::FieldVisitor& v, bool componentOrder) {
    KEX_FIELD(id);
    KEX_FIELD(lastPosition);
    KEX_FIELD(drag);
    KEX_FIELD(lift);
    // The four general switches start true and the six face switches that follow start false, so a
    // face has to be turned on by its own setting.
    KEX_FIELD(surfaceEnable);
    KEX_FIELD(surfaceEnableThin);
    KEX_FIELD(surfaceEnablePositive);
    KEX_FIELD(surfaceEnableNegative);
    KEX_FIELD(surfaceEnableXPositive);
    KEX_FIELD(surfaceEnableYPositive);
    KEX_FIELD(surfaceEnableZPositive);
    KEX_FIELD(surfaceEnableXNegative);
    KEX_FIELD(surfaceEnableYNegative);
    KEX_FIELD(surfaceEnableZNegative);
    // One names table serves all six faces. Each shape is followed by its own parameter text,
    // because the gsurface shape functions take the two together.
    const auto& shapes = gsurface::kShapeTypeNames;
    KEX_ENUM(shapeXPositive, shapes);
    KEX_FIELD(shapeXPositiveParameter);
    KEX_ENUM(shapeYPositive, shapes);
    KEX_FIELD(shapeYPositiveParameter);
    KEX_ENUM(shapeZPositive, shapes);
    KEX_FIELD(shapeZPositiveParameter);
    KEX_ENUM(shapeXNegative, shapes);
    KEX_FIELD(shapeXNegativeParameter);
    KEX_ENUM(shapeYNegative, shapes);
    KEX_FIELD(shapeYNegativeParameter);
    KEX_ENUM(shapeZNegative, shapes);
    KEX_FIELD(shapeZNegativeParameter);
    // These six start as parent_behaviour, so a face left untouched defers to its parent.
    const auto& behaviours = gsurface::kBehaviourTypeNames;
    KEX_ENUM(behaviourXPositive, behaviours);
    KEX_ENUM(behaviourYPositive, behaviours);
    KEX_ENUM(behaviourZPositive, behaviours);
    KEX_ENUM(behaviourXNegative, behaviours);
    KEX_ENUM(behaviourYNegative, behaviours);
    KEX_ENUM(behaviourZNegative, behaviours);
    // This test and the one at the end of the function are a pair: exactly one of them passes, so
    // surfaceDebug is visited once in either order. Changing one alone would drop the setting or
    // list it twice.
    if (componentOrder) {
        KEX_FIELD(surfaceDebug);
    }
    // The cached values go through the visitor like the other settings, unlike shapeLookup and
    // stepPosition.
    KEX_FIELD(cachedXScale);
    KEX_FIELD(cachedYScale);
    KEX_FIELD(cachedZScale);
    KEX_FIELD(cachedXSurface);
    KEX_FIELD(cachedYSurface);
    KEX_FIELD(cachedZSurface);
    // Each name gives the axis of the force first and the direction of the flow second. Drag pairs
    // an axis with its own two flow directions, 6 terms in all; lift pairs it with the four
    // directions of the other two axes, 12 terms. Together they make the 18 entries of the
    // ShapeLookup arrays.
    KEX_FIELD(coefficientXDragWhenXPositiveFlow);
    KEX_FIELD(coefficientYDragWhenYPositiveFlow);
    KEX_FIELD(coefficientZDragWhenZPositiveFlow);
    KEX_FIELD(coefficientXDragWhenXNegativeFlow);
    KEX_FIELD(coefficientYDragWhenYNegativeFlow);
    KEX_FIELD(coefficientZDragWhenZNegativeFlow);
    KEX_FIELD(coefficientXLiftWhenYPositiveFlow);
    KEX_FIELD(coefficientXLiftWhenYNegativeFlow);
    KEX_FIELD(coefficientXLiftWhenZPositiveFlow);
    KEX_FIELD(coefficientXLiftWhenZNegativeFlow);
    KEX_FIELD(coefficientYLiftWhenXPositiveFlow);
    KEX_FIELD(coefficientYLiftWhenXNegativeFlow);
    KEX_FIELD(coefficientYLiftWhenZPositiveFlow);
    // The one lift term that does not start at 0: its default is 0.1.
    KEX_FIELD(coefficientYLiftWhenZNegativeFlow);
    KEX_FIELD(coefficientZLiftWhenXPositiveFlow);
    KEX_FIELD(coefficientZLiftWhenXNegativeFlow);
    KEX_FIELD(coefficientZLiftWhenYPositiveFlow);
    KEX_FIELD(coefficientZLiftWhenYNegativeFlow);
    KEX_FIELD(propWashFactor);
    KEX_FIELD(coefficientExponent);
    if (!componentOrder) {
        KEX_FIELD(surfaceDebug);
    }
}

void PivotFields::visitPivotFields(engine::FieldVisitor& v) {
    KEX_FIELD(id);
    KEX_ENUM(rotationPivotAxis, gpivot::kAxisOrientationNames);
    KEX_FIELD(rotationAroundForwardOffset);
    KEX_FIELD(rotationAroundRightOffset);
    KEX_FIELD(rotationAroundUpOffset);
    // The three channels repeat the same five settings. Source and name are both kept because text
    // that matches no known source becomes `any`, and the text is then needed as the named-value
    // key.
    const auto& sources = gpivot::kAxisSourceNames;
    KEX_ENUM(ch1Source, sources);
    KEX_FIELD(ch1SourceName);
    KEX_FIELD(ch1PivotAngleWhenMin);
    KEX_FIELD(ch1PivotAngleWhenMax);
    KEX_FIELD(ch1PivotTurnsPerUnit);
    KEX_ENUM(ch2Source, sources);
    KEX_FIELD(ch2SourceName);
    KEX_FIELD(ch2PivotAngleWhenMin);
    KEX_FIELD(ch2PivotAngleWhenMax);
    KEX_FIELD(ch2PivotTurnsPerUnit);
    KEX_ENUM(ch3Source, sources);
    KEX_FIELD(ch3SourceName);
    KEX_FIELD(ch3PivotAngleWhenMin);
    KEX_FIELD(ch3PivotAngleWhenMax);
    KEX_FIELD(ch3PivotTurnsPerUnit);
    KEX_FIELD(localEulerAngles);
    // The limits start at minus and plus 1e9, wide enough to leave ordinary angles unrestricted
    // until they are set.
    KEX_FIELD(limitMin);
    KEX_FIELD(limitMax);
}

// No order flag is needed here. The seven fields that only the labelled record has are not visited
// by this function.
void DriveFields::visitDriveFields(engine::FieldVisitor& v) {
    KEX_FIELD(lastPosition);
    KEX_ENUM(type, gdrive::kDriveTypeNames);
    KEX_FIELD(drive_rpm);
    KEX_FIELD(drive_shaft);
    KEX_FIELD(drive_output);
    KEX_FIELD(powered);
    KEX_FIELD(poweredFactor);
    KEX_FIELD(poweredFactorFilter);
    // Power, collective and the two cyclic controls share this names table. Each starts as
    // defaultvalue and is paired with a pivot name that starts empty.
    const auto& by = gdrive::kPowerControlByNames;
    KEX_ENUM(powerControlBy, by);
    KEX_FIELD(powerControlByPivot);
    KEX_ENUM(powerCollectiveControlBy, by);
    KEX_FIELD(powerCollectiveControlByPivot);
    KEX_ENUM(powerCyclicForwardControlBy, by);
    KEX_FIELD(powerCyclicForwardControlByPivot);
    KEX_ENUM(powerCyclicSideControlBy, by);
    KEX_FIELD(powerCyclicSideControlByPivot);
    KEX_FIELD(throttleIdle);
    KEX_FIELD(throttleMax);
    KEX_FIELD(throttleAfterburner);
    KEX_FIELD(throttleRpmConversionRatio);
    KEX_FIELD(throttleRpmConversionFilter);
    KEX_FIELD(theoreticalEnginePower);
    KEX_FIELD(theoreticalTargetRpms);
    KEX_FIELD(throttleBiasOffset);
    KEX_FIELD(throttleBiasMultiplier);
    KEX_FIELD(throttleForwardRearOffset);
    KEX_FIELD(throttleLeftRightOffset);
    KEX_FIELD(yawForceMultiplier);
    KEX_FIELD(dumperForceMultiplier);
    KEX_FIELD(commonFilter);
    KEX_FIELD(pitchFilter);
    KEX_FIELD(rollFilter);
    KEX_FIELD(yawFilter);
    KEX_FIELD(dumperFilter);
    KEX_FIELD(bladeNumber);
    KEX_FIELD(bladeMass);
    KEX_FIELD(bladeLength);
    KEX_FIELD(bladeWidthMin);
    KEX_FIELD(bladeWidthMax);
    KEX_FIELD(bladeDepth);
    KEX_FIELD(bladeAngleYaw);
    KEX_FIELD(bladeAnglePitch);
    KEX_FIELD(bladeShapeCoefficient);
    KEX_FIELD(bladeWashEnabled);
    KEX_FIELD(bladeWashSpeed);
    KEX_FIELD(bladeWashRadiusNormal);
    KEX_FIELD(bladeWashRadiusTangent);
    KEX_FIELD(bladeWashFactor);
    KEX_FIELD(bladeWashSpread);
    KEX_FIELD(rotorGyroscopicLastUp);
    KEX_FIELD(rotorGyroscopicCoefficient);
    KEX_FIELD(rotorCollectiveBias);
    KEX_FIELD(rotorCollectiveCoefficient);
    KEX_FIELD(rotorCyclicForwardCoefficient);
    KEX_FIELD(rotorCyclicSideCoefficient);
    KEX_FIELD(rotorAutorotationCoefficient);
    KEX_FIELD(basicRotorTailOffset);
    KEX_FIELD(basicRotorBladeForcePoint);
    KEX_FIELD(basicRotorAirdensityBias);
    KEX_FIELD(basicRotorAirdensityExp);
    // The pitch, roll and yaw groups repeat the same ten settings in the same order, with vibrator
    // ids 3, 4 and 5 by default.
    KEX_FIELD(overspeedPitchFactor);
    KEX_FIELD(overspeedPitchFactorExponent);
    KEX_FIELD(overspeedPitchFactorAtSpeed);
    KEX_FIELD(overspeedPitchFactorMin);
    KEX_FIELD(overspeedPitchFactorMax);
    KEX_FIELD(overspeedPitchFactorOffsetSpeed);
    KEX_FIELD(overspeedPitchFactorOffsetValue);
    KEX_FIELD(overspeedPitchFactorMultiplier);
    KEX_FIELD(overspeedPitchFactorVibration);
    KEX_FIELD(overspeedPitchFactorVibratorId);
    KEX_FIELD(overspeedRollFactor);
    KEX_FIELD(overspeedRollFactorExponent);
    KEX_FIELD(overspeedRollFactorAtSpeed);
    KEX_FIELD(overspeedRollFactorMin);
    KEX_FIELD(overspeedRollFactorMax);
    KEX_FIELD(overspeedRollFactorOffsetSpeed);
    KEX_FIELD(overspeedRollFactorOffsetValue);
    KEX_FIELD(overspeedRollFactorMultiplier);
    KEX_FIELD(overspeedRollFactorVibration);
    KEX_FIELD(overspeedRollFactorVibratorId);
    KEX_FIELD(overspeedYawFactor);
    KEX_FIELD(overspeedYawFactorExponent);
    KEX_FIELD(overspeedYawFactorAtSpeed);
    KEX_FIELD(overspeedYawFactorMin);
    KEX_FIELD(overspeedYawFactorMax);
    KEX_FIELD(overspeedYawFactorOffsetSpeed);
    KEX_FIELD(overspeedYawFactorOffsetValue);
    KEX_FIELD(overspeedYawFactorMultiplier);
    KEX_FIELD(overspeedYawFactorVibration);
    KEX_FIELD(overspeedYawFactorVibratorId);
    KEX_FIELD(climbReductionWithSpeed);
    KEX_FIELD(climbReductionWithSpeedAtSpeed);
    KEX_FIELD(climbReductionWithVerticalSpeed);
    KEX_FIELD(climbReductionWithVerticalSpeedAtSpeed);
    KEX_FIELD(rollReductionWithRollSpeed);
    KEX_FIELD(rollReductionWithRollSpeedAtSpeed);
    KEX_FIELD(rollReductionWithMassFactor);
    KEX_FIELD(basicRotorVariationMultiplier);
    KEX_FIELD(basicRotorVelocityFactor);
    KEX_FIELD(basicRotorProjectedVelocityFactor);
    KEX_FIELD(basicRotorProjectedVelocityMultiplier);
    KEX_FIELD(basicRotorProjectedVelocityForwardOffset);
    KEX_FIELD(basicRotorProjectedVelocityRearOffset);
    KEX_FIELD(basicRotorProjectedVelocityLeftOffset);
    KEX_FIELD(basicRotorProjectedVelocityRightOffset);
    KEX_FIELD(shaftOutputPivotId);
}

void TrailFields::visitTrailFields(engine::FieldVisitor& v, bool componentOrder) {
    // As with surfaceDebug, two opposite tests place surfaceId_int either before or after mode, so
    // it is visited once whichever way the flag is set.
    if (componentOrder) {
        KEX_FIELD(surfaceId_int);
    }
    KEX_ENUM(mode, gtrail::kTrailModeNames);
    if (!componentOrder) {
        KEX_FIELD(surfaceId_int);
    }
    KEX_FIELD(surfaceId);
    KEX_FIELD(startWidth);
    KEX_FIELD(endWidth);
    KEX_FIELD(startColor);
    KEX_FIELD(endColor);
    KEX_FIELD(materialName);
    KEX_FIELD(forceThreshold);
    KEX_FIELD(speedThreshold);
    KEX_FIELD(heightThreshold);
    // Of the point storage, this number alone is visited; linePoints and linePointsEnabled stay
    // out.
    KEX_FIELD(linePoint);
}

} // namespace kex
