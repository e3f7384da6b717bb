/*
 * Turns the aircraft's current state into gauge readings and then into the rotation of its moving
 * parts. The gauges come first because the pivot channels read them in the same step. Each part
 * sums three channel angles, limits the sum, hands it to GPivot under the part's id and writes the
 * result to its node. fixedUpdate calls this after ProcessInput and ProcessDrives and before
 * ProcessTrails. The last-value members carry altitude, shaft angle, position and velocity from
 * one step to the next, and the pose cache lets unchanged parts be left alone.
 */
#include "flight/filled_parts.hpp"
#include "flight/g_aircraft.hpp"
#include "flight/g_pivot.hpp"
#include "flight/g_wind_basic.hpp"
#include "platform/game_object.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

// The pivot step: flight gauges, then every moving part's angle from up to three channels.

namespace kex {

namespace {

using PivotSource = GPivot::TAxisSource;
using PivotAxis = GPivot::TAxisOrientation;

// Borrows the name by reference, so it must not outlive the part it was built from; here it lives
// only for one channelAngle call.
struct ChannelOf {
    PivotSource source;
    const std::string& name;
    float min;
    float max;
    float turns;
};

} // namespace

void GAircraft::ProcessPivots() {
    const engine::Transform& self = transform();
    const engine::Vector3 p = self.position();
    const float dt = engine::Time::fixedDeltaTime();
    const float s = globalSimulationScale;
    const float altitude = p.y + height;

    // Altimeter, vario and revolution counter.
    if (gaugesAltimeterGenerate) {
        gaugesAltimeter_output = altitude / s;
    }
    if (gaugesVarioGenerate) {
        gaugesVario_output = (altitude - gaugesVario_lastValue) / dt / s;
    }
    // Stored even while the gauge is off, like the shaft angle and velocity below, so that
    // switching a gauge on gives one step's change and not a jump built up over the time it was
    // off.
    gaugesVario_lastValue = altitude;
    if (gaugesRpmGenerate) {
        // Shaft degrees per step become turns per minute, then a quarter of that: 36 degrees in
        // 0.02 s is 0.1 turn, 300 per minute, and reads 75.
        gaugesRpm_output = (gaugesShaft_output - gaugesRpm_lastValue) / 360.0f / dt * 60.0f * 0.25f;
    }
    gaugesRpm_lastValue = gaugesShaft_output;

    // Ground speed from the node's movement, smoothed.
    speed = (p - speed_lastPosition).magnitude() / dt * speed_filter + speed * (1.0f - speed_filter);
    speed_lastPosition = p;

    // Airspeed: the two magnitudes are added, not the vectors.
    if (gaugesAirspeedGenerate) {
        // ProcessTrails overwrites this member with the wind drift later in the same step, so the
        // value holds only until then.
        neg_windspeed = -GWindBasic::windAt(p) - vibrationGet();
        gaugesAirspeed_output = (rigidbodyVelocity.magnitude() + neg_windspeed.magnitude()) / s;
    }

    // Heading: the one-argument arc tangent, so flying along -z reads like +z. Pointing straight up or
    // down (no horizontal part) reads 0 rather than an undefined value.
    if (gaugesHeadingGenerate) {
        const engine::Vector3 f = self.forward();
        // The result stays within -90 to 90 degrees. With f.z at 0 and f.x not, the quotient is
        // infinite and the arc tangent gives plus or minus 90.
        gaugesHeading_output =
            (f.x == 0.0f && f.z == 0.0f) ? 0.0f : std::atan(f.x / f.z) * 180.0f / std::numbers::pi_v<float>;
    }

    // Accelerations along the aircraft's up and right axes (velocity change per step).
    if (gaugesGsGenerate) {
        const engine::Vector3 d = rigidbodyVelocity - gaugesGs_lastValue;
        gaugesGs_output = engine::Vector3::dot(d, self.up()) / s;
        gaugesHGs_output = engine::Vector3::dot(d, self.right()) / s;
    }
    gaugesGs_lastValue = rigidbodyVelocity;

    // Pivots: components first, then labelled ones, each in list order.
    const auto channelAngle = [this](const ChannelOf& c) -> float {
        // Negative when max is below min, which reverses the part's travel.
        const float span = c.max - c.min;
        switch (c.source) {
        case PivotSource::dummy:
            return c.min;
        case PivotSource::any: {
            const float v = GPivot::getAnyPivot(c.name);
            // With min and max equal there is no range to spread the value over, so it is scaled
            // in full turns like a gauge. Otherwise min 10, max 30, one turn per unit and a value
            // of 0.5 give 20 degrees.
            return std::fabs(span) < 0.000001f ? (v - c.min) * 360.0f * c.turns : c.min + v * span * c.turns;
        }
        case PivotSource::elevator:
            // The input channels start at min and add the scaled span: min -20, max 20, turns 1
            // and input 0.5 give 0, while input 1 gives 20.
            return c.min + span * c.turns * inputElevator_output;
        case PivotSource::ailerons:
            return c.min + span * c.turns * inputAilerons_output;
        case PivotSource::rudder:
            return c.min + span * c.turns * inputRudder_output;
        case PivotSource::gearsdown:
            return c.min + span * c.turns * inputGears_output;
        case PivotSource::flapsdown:
            return c.min + span * c.turns * inputFlaps_output;
        case PivotSource::brakes:
            return c.min + span * c.turns * inputBrakes_output;
        case PivotSource::throttle:
            return c.min + span * c.turns * inputThrottle_output;
        case PivotSource::engine:
            // The shaft angle is already in degrees, so min, max and turns have no effect here.
            return gaugesShaft_output;
        case PivotSource::altimeter:
            // The gauge channels ignore max: min is the reading at zero angle and turns is
            // revolutions per unit. Altitude 500 with min 0 and turns 0.001 gives 180 degrees.
            return (gaugesAltimeter_output - c.min) * 360.0f * c.turns;
        case PivotSource::vario:
            return (gaugesVario_output - c.min) * 360.0f * c.turns;
        case PivotSource::rpm:
            return (gaugesRpm_output - c.min) * 360.0f * c.turns;
        case PivotSource::velocity:
            return (gaugesAirspeed_output - c.min) * 360.0f * c.turns;
        case PivotSource::heading:
            return (gaugesHeading_output - c.min) * 360.0f * c.turns;
        case PivotSource::gs:
            return (gaugesGs_output - c.min) * 360.0f * c.turns;
        default: // none, and anything outside the list
            return 0.0f;
        }
    };
    const auto components = filledParts(surfacepivots, surfacepivots_count);
    const auto labelled = filledParts(labeled_surfacepivots, labeled_surfacepivots_count);
    const std::size_t pivots = components.size() + labelled.size();
    if (m_pivotPoses.size() != pivots) {
        m_pivotPoses.assign(pivots, engine::Quaternion{});
        // The fresh entries are placeholders, not poses read from nodes, so every part must be
        // written once before the comparison in turn can be relied on.
        m_pivotPosesValid = false;
    }
    const auto turn = [&](PivotFields& pv, engine::Transform& node, std::size_t slot) {
        float h = channelAngle({pv.ch1Source, pv.ch1SourceName, pv.ch1PivotAngleWhenMin,
                                pv.ch1PivotAngleWhenMax, pv.ch1PivotTurnsPerUnit}) +
                  channelAngle({pv.ch2Source, pv.ch2SourceName, pv.ch2PivotAngleWhenMin,
                                pv.ch2PivotAngleWhenMax, pv.ch2PivotTurnsPerUnit}) +
                  channelAngle({pv.ch3Source, pv.ch3SourceName, pv.ch3PivotAngleWhenMin,
                                pv.ch3PivotAngleWhenMax, pv.ch3PivotTurnsPerUnit});
        // The limits apply to the sum, so one channel may go past them if another brings it back.
        h = ProcessInputAxisClamp(h, pv.limitMin, pv.limitMax);
        // Passed on without the rotation offsets, and before the next part is worked out, so list
        // order matters to parts that read other pivots.
        GPivot::setAnyPivot(pv.id, h);
        engine::Vector3 e{pv.rotationAroundRightOffset, pv.rotationAroundUpOffset,
                          pv.rotationAroundForwardOffset};
        switch (pv.rotationPivotAxis) {
        case PivotAxis::up:
            e.y += h;
            break;
        case PivotAxis::forward:
            e.z += h;
            break;
        default: // right
            e.x += h;
            break;
        }
        // A part whose angles have not changed, and that nothing else has turned since, keeps its pose:
        // turning it again would only make its subtree's world poses be found again.
        engine::Quaternion& lastPose = m_pivotPoses[slot];
        // The comparisons are exact, so even a tiny change of angle is written.
        if (!(e == pv.localEulerAngles) || !(node.localRotation() == lastPose) || !m_pivotPosesValid) {
            pv.localEulerAngles = e;
            node.setLocalEulerAngles(e);
            // Read back from the node, not computed from e, so the next step compares the node's
            // rotation with what the node itself reported.
            lastPose = node.localRotation();
        }
    };
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (GPivot* pivot = components[i].get()) {
            turn(*pivot, pivot->transform(), i);
        }
    }
    for (std::size_t i = 0; i < labelled.size(); ++i) {
        LabeledSurfacePivotDesc* desc = labelled[i].get();
        if (desc == nullptr) {
            continue;
        }
        // A labelled part without a node is skipped whole, so its angle is not passed to GPivot
        // either.
        if (engine::GameObject* node = desc->node.get()) {
            // Labelled parts use the cache slots after the components: with 4 components, labelled
            // part 0 has slot 4. Empty entries keep their slot, so the others do not shift.
            turn(*desc, node->transform(), components.size() + i);
        }
    }
    // Set only after both loops; set inside turn, it would let later parts skip their first write.
    m_pivotPosesValid = true;
}

} // namespace kex
