#include "flight/crash_measurements.hpp"
#include "flight/filled_parts.hpp"
#include "flight/g_aircraft.hpp"
#include "flight/g_drive.hpp"
#include "flight/g_trail.hpp"
#include "flight/g_wind_basic.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/wheel_collider.hpp"
#include "platform/random.hpp"
#include "platform/render/line_renderer.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

// The aircraft's physics step and what hangs on it: pauses, inertia shaping, placing, vibration, trails
// and the crash state.

namespace kex {

namespace {

float realTime() {
    return engine::Time::realtimeSinceStartup();
}

void launch(engine::Rigidbody& body, const engine::Vector3& velocity) {
    if (body.isKinematic()) {
        body.setIsKinematic(false);
    }
    body.setVelocity(velocity);
    body.setAngularVelocity({});
}

} // namespace

// ---- The physics step

void GAircraft::fixedUpdate() {
    // Pauses.
    if (checkPausedStatus()) {
        if (engine::AudioSource* nitro = inputThrottleNitroSoundAudioSource.get()) {
            nitro->setVolume(0.0f);
        }
        // The velocity remembered from before the pause says nothing about the step after it.
        m_lastVelocityFromDrop = true;
        return;
    }
    // The nitro sound follows the nitro factor (0 without nitro).
    if (engine::AudioSource* nitro = inputThrottleNitroSoundAudioSource.get()) {
        nitro->setVolume(kThrottle_ntr_multiplier - 1.0f);
    }
    // Start-up grace: the first steps all count as drop points and apply no forces. The drop point is
    // shared by every aircraft and only a step that goes on to fly clears it, so an aircraft without a body
    // (which never flies; the start-up already said so) counts its steps without raising it.
    engine::Rigidbody* rigidbody = body();
    if (simulationFirstFrames <= 0) {
        simulationFirstFrames_complete = true;
    } else {
        --simulationFirstFrames;
        if (rigidbody != nullptr) {
            GAircraftDropPointVelocity = true;
        }
    }
    if (rigidbody == nullptr) {
        return;
    }
    // A drop point stands still.
    const bool dropPoint = GAircraftDropPointVelocity;
    if (dropPoint) {
        rigidbodyVelocity = {};
        rigidbodyVelocity_lastValue = {};
    } else {
        rigidbodyVelocity = rigidbody->velocity();
    }
    // A crashed helicopter stops pushing altogether.
    simulationForcesActive =
        simulationFirstFrames_complete && !(isCrashed && crashType == TCrashType::helicopter);
    // The parts, in the order each one reads what the one before wrote.
    ProcessKinetics();
    ProcessInput();
    const engine::Vector3 shake = vibrationGet(); // the same for every reader within a step
    ProcessDrives(shake);
    ProcessLiftnDrag(shake);
    ProcessPivots();
    ProcessTrails();
    ProcessCrashMeasurements();
    // The drop point is spent; this step's velocity is the next one's previous.
    GAircraftDropPointVelocity = false;
    rigidbodyVelocity_lastValue = rigidbodyVelocity;
    m_lastVelocityFromDrop = dropPoint;
}

void GAircraft::update() {
    (void)checkPausedStatus();
}

void GAircraft::onCollisionEnter(const engine::Collision& /*collision*/) {
    m_touching = true;
}

void GAircraft::onCollisionStay(const engine::Collision& /*collision*/) {
    m_touching = true;
}

// ---- Pauses

bool GAircraft::checkPausedStatus() {
    engine::Rigidbody* rigidbody = body();
    if (wasPaused) {
        if (!isPhysicsPaused && rigidbody != nullptr) {
            rigidbody->setIsKinematic(false);
            wasPaused = false;
        } else {
            return true;
        }
    } else {
        if (isPhysicsPaused && rigidbody != nullptr) {
            rigidbody->setIsKinematic(true);
            wasPaused = true;
            ignoreCrashUntil = realTime();
        }
        if (wasPaused) {
            return true;
        }
    }
    if (isSimulationPaused || isPhysicsPaused) {
        ignoreCrashUntil = realTime();
    }
    return isSimulationPaused;
}

// ---- Inertia

void GAircraft::ProcessKinetics() {
    engine::Rigidbody* rigidbody = body();
    if (rigidbody == nullptr) {
        return;
    }
    const float ex = body_max_x - body_min_x;
    const float ey = body_max_y - body_min_y;
    const float ez = body_max_z - body_min_z;
    tmp_x2 = ex * ex;
    tmp_y2 = ey * ey;
    tmp_z2 = ez * ez;
    const engine::Vector3 m = kineticsMassRedistribution;
    const engine::Vector3 scale = kineticsInertiaTensorScale;
    // Each moment is the base moment weighted by how far the redistribution moves mass along the two
    // axes that make it up, in proportion to the aircraft's extent along them.
    const auto shape = [&](const engine::Vector3& base) {
        // The ratios first, so that with the default redistribution they are exactly 1.
        const float rx = (m.y * m.y * tmp_y2 + m.z * m.z * tmp_z2) / (tmp_y2 + tmp_z2);
        const float ry = (m.z * m.z * tmp_z2 + m.x * m.x * tmp_x2) / (tmp_x2 + tmp_z2);
        const float rz = (m.y * m.y * tmp_y2 + m.x * m.x * tmp_x2) / (tmp_x2 + tmp_y2);
        return engine::Vector3{scale.x * base.x * rx, scale.y * base.y * ry, scale.z * base.z * rz};
    };
    engine::Vector3 shaped;
    if (kineticsInertiaTensor == kineticsInertiaTensor_lastValue) {
        shaped = shape(kineticsInertiaTensor_original);
        kineticsInertiaTensor_tmp = shaped;
        kineticsInertiaTensor_lastValue = shaped;
        kineticsInertiaTensor = shaped;
    } else {
        // Set from outside: that value is the base from now on.
        shaped = shape(kineticsInertiaTensor);
        kineticsInertiaTensor_tmp = shaped;
    }
    // Setting an unchanged tensor would only make the physics rebuild the body's mass properties.
    if (!(rigidbody->inertiaTensor() == shaped)) {
        rigidbody->setInertiaTensor(shaped);
    }
}

// ---- Vibration

bool GAircraft::vibrationSet(engine::Vector3 direction, float amplitude, float duration, float frequency) {
    vibrationDirection = direction;
    vibrationAmplitudePeak = amplitude;
    vibrationAmplitude = amplitude;
    vibrationDuration = duration;
    vibrationTime = duration;
    vibrationFrequency = frequency;
    return true;
}

engine::Vector3 GAircraft::vibrationGet() {
    const float now = realTime();
    if (gwind::sampleDue(now, vibrationLastTime, engine::Time::fixedDeltaTime())) {
        if (vibrationTime > 0.0f) {
            vibrationTime = gwind::timeLeft(vibrationTime, now - vibrationLastTime);
            const float left = vibrationDuration > 0.0f ? vibrationTime / vibrationDuration : 0.0f;
            vibrationAmplitude = vibrationAmplitudePeak * left * std::cos(left * vibrationFrequency);
        } else {
            vibrationAmplitude = 0.0f;
        }
        vibrationLastTime = now;
    }
    return vibrationDirection * vibrationAmplitude;
}

float GAircraft::vibration(int vibratorid) {
    return vibration_2(vibratorid, engine::Time::fixedDeltaTime());
}

float GAircraft::vibration_2(int vibratorid, float deltaTime) {
    if (vibratorid < 0 || vibratorid >= vibratorCount) {
        return 0.0f;
    }
    const auto slot = static_cast<std::size_t>(vibratorid);
    if (vibrators.size() < static_cast<std::size_t>(vibratorCount)) {
        vibrators.resize(static_cast<std::size_t>(vibratorCount));
    }
    std::unique_ptr<VibratorDesc>& vibrator = vibrators[slot];
    if (!vibrator) {
        vibrator = std::make_unique<VibratorDesc>();
        const std::int32_t counts[4] = {vibrator0_subvibratorCount, vibrator1_subvibratorCount,
                                        vibrator2_subvibratorCount, vibrator3_subvibratorCount};
        vibrator->subvibratorsCount = vibratorid < 4 ? counts[slot] : vibratorDefault_subvibratorCount;
        vibrator->subvibrators.resize(static_cast<std::size_t>(std::max(0, vibrator->subvibratorsCount)));
    }
    // One generator for all vibrators, replaced after a random validity of up to a minute of step time.
    if (!vibratorsRnd || vibratorsRndValidFor <= 0.0f) {
        const auto seed =
            static_cast<std::uint64_t>(std::max(0.0, std::floor(static_cast<double>(realTime()) * 1000.0)));
        vibratorsRnd = std::make_unique<engine::SeededRandom>(seed);
        vibratorsRndValidFor = static_cast<float>(vibratorsRnd->nextDouble()) * 60.0f;
    } else {
        vibratorsRndValidFor -= deltaTime;
    }
    const auto random = [this] { return static_cast<float>(vibratorsRnd->nextDouble()); };
    float sum = 0.0f;
    for (VibratorSubvibratorDesc& wave : vibrator->subvibrators) {
        if (wave.remainingTime <= 0.0f) {
            // A new wave takes three draws, in this order: its length, its frequency, its amplitude.
            wave.totalTime = vibrator->maxTime * random();
            wave.remainingTime = wave.totalTime;
            wave.frequency = vibrator->minFrequency + (1.0f - std::pow(random(), vibrator->expFrequency)) *
                                                          (vibrator->maxFrequency - vibrator->minFrequency);
            wave.amplitude = vibrator->maxAmplitude * random() /
                             std::pow(wave.frequency, vibrator->amplitudeToFrequencyRatio);
        } else {
            wave.remainingTime -= deltaTime;
        }
        // A wave drawn with no length contributes nothing (its envelope would divide by zero).
        if (wave.totalTime > 0.0f) {
            sum += std::sin(wave.remainingTime / wave.totalTime * std::numbers::pi_v<float>) *
                   wave.amplitude * std::sin(wave.remainingTime * wave.frequency);
        }
    }
    return ProcessInputAxisClamp(sum, -vibrator->saturationAt, vibrator->saturationAt);
}

// ---- Placing

bool GAircraft::placeAt(engine::Vector3 position, engine::Vector3 eulerAngles, bool applySpeed,
                        float newSpeed, bool applyThrottle, float startThrottle) {
    engine::Transform& self = transform();
    self.setPosition(position);
    GAircraftDropPointVelocity = true;
    self.setEulerAngles(eulerAngles);
    if (applySpeed) {
        if (engine::Rigidbody* rigidbody = body()) {
            launch(*rigidbody, self.forward() * newSpeed);
        }
    }
    if (applyThrottle) {
        inputThrottle_internal2 = startThrottle;
        inputThrottle_internal = startThrottle;
        SetDrives(startThrottle);
    }
    return true;
}

bool GAircraft::placeAt(const engine::Transform& reference, bool applySpeed, float newSpeed,
                        bool applyThrottle, float startThrottle) {
    return placeAt(reference.position(), reference.eulerAngles(), applySpeed, newSpeed, applyThrottle,
                   startThrottle);
}

bool GAircraft::placeAt(engine::Vector3 position, engine::Vector3 eulerAngles, bool applySpeed,
                        float newSpeed) {
    return placeAt(position, eulerAngles, applySpeed, newSpeed, false, 0.0f);
}

bool GAircraft::placeAt(const engine::Transform& reference, bool applySpeed, float newSpeed) {
    return placeAt(reference.position(), reference.eulerAngles(), applySpeed, newSpeed, false, 0.0f);
}

bool GAircraft::placeAt(engine::Vector3 position, engine::Vector3 eulerAngles, bool applySpeed,
                        float newSpeed, bool applyThrottle) {
    return placeAt(position, eulerAngles, applySpeed, newSpeed, applyThrottle, 0.0f);
}

bool GAircraft::placeAt(const engine::Transform& reference, bool applySpeed, float newSpeed,
                        bool applyThrottle) {
    return placeAt(reference.position(), reference.eulerAngles(), applySpeed, newSpeed, applyThrottle, 0.0f);
}

bool GAircraft::placeAt(engine::Vector3 position, engine::Vector3 eulerAngles, bool applySpeed,
                        bool applyThrottle, float startThrottle) {
    return placeAt(position, eulerAngles, applySpeed, 0.0f, applyThrottle, startThrottle);
}

bool GAircraft::placeAt(const engine::Transform& reference, bool applySpeed, bool applyThrottle,
                        float startThrottle) {
    return placeAt(reference.position(), reference.eulerAngles(), applySpeed, 0.0f, applyThrottle,
                   startThrottle);
}

bool GAircraft::placeAt(engine::Vector3 position, engine::Vector3 eulerAngles, float newSpeed,
                        float startThrottle) {
    const bool throttleInRange = startThrottle >= 0.0f && startThrottle <= 1.0f;
    return placeAt(position, eulerAngles, std::fabs(newSpeed) > 0.01f, newSpeed, throttleInRange,
                   throttleInRange ? startThrottle : 0.0f);
}

bool GAircraft::placeAt(const engine::Transform& reference, float newSpeed, float startThrottle) {
    return placeAt(reference.position(), reference.eulerAngles(), newSpeed, startThrottle);
}

bool GAircraft::placeAt(engine::Vector3 position, engine::Vector3 eulerAngles, float newSpeed) {
    return placeAt(position, eulerAngles, std::fabs(newSpeed) > 0.01f, newSpeed, false, 0.0f);
}

bool GAircraft::placeAt(const engine::Transform& reference, float newSpeed) {
    return placeAt(reference.position(), reference.eulerAngles(), newSpeed);
}

bool GAircraft::placeAt(engine::Vector3 position, engine::Vector3 eulerAngles) {
    return placeAt(position, eulerAngles, false, 0.0f, false, 0.0f);
}

bool GAircraft::placeAt(const engine::Transform& reference) {
    return placeAt(reference.position(), reference.eulerAngles());
}

// ---- Crash state

void GAircraft::ignore_check_simulation_broken() {
    ignoreCrashUntil = realTime() + 1.0f;
}

// Crash detection. After each step, unless the crash type is `none`, the aircraft is already crashed, the
// measurements are suspended (ignoreCrashUntil, pauses) or the remembered velocity comes from a drop point
// or a skipped step (it is zero or stale then), the step's velocity change goes to crash::measure: a
// crash is an impact or a sustained hard deceleration while the aircraft touches something (a wheel on the
// ground, or a contact of its own colliders), a touchdown sinking faster than 6 m/s, or lying on its back
// at rest for a second. Rules and
// figures are in crash_measurements.hpp. While nothing is measured the hold counters stay at 0.
void GAircraft::ProcessCrashMeasurements() {
    bool touching = m_touching;
    m_touching = false;
    if (!m_wheelsGathered) {
        m_wheelsGathered = true;
        for (engine::WheelCollider* wheel : gameObject().getComponentsInChildren<engine::WheelCollider>()) {
            m_wheels.emplace_back(wheel);
        }
    }
    for (const engine::Ref<engine::WheelCollider>& wheel : m_wheels) {
        if (const engine::WheelCollider* w = wheel.get(); w != nullptr && w->isGrounded()) {
            touching = true;
            break;
        }
    }
    const bool measuring = crashType != TCrashType::none && !isCrashed && realTime() > ignoreCrashUntil &&
                           !m_lastVelocityFromDrop && !GAircraftDropPointVelocity;
    crash::Counters counters{crashAcceleration1HoldTime_count, crashAcceleration2HoldTime_count,
                             m_crashFlipped_count, m_crashAirborne_count};
    crash::Cause cause = crash::Cause::none;
    if (measuring) {
        const crash::Limits limits{crashAcceleration1Threshold, crashAcceleration1HoldTime,
                                   crashAcceleration2Threshold, crashAcceleration2HoldTime,
                                   crashAccelerationFlippedThreshold};
        const engine::Transform& self = transform();
        const crash::Sample sample{rigidbodyVelocity, rigidbodyVelocity_lastValue,    self.up(),
                                   self.forward(),    engine::Time::fixedDeltaTime(), touching};
        cause = crash::measure(limits, sample, counters);
    } else {
        counters = {};
    }
    crashAcceleration1HoldTime_count = counters.sustained;
    crashAcceleration2HoldTime_count = counters.impact;
    m_crashFlipped_count = counters.flipped;
    m_crashAirborne_count = counters.airborne;
    if (cause != crash::Cause::none) {
        isCrashed = true;
        if (globalDebugNodes) {
            log("GAircraft: crashed (" + std::string(crash::causeName(cause)) + ")");
        }
    }
}

// ---- Trails

bool GAircraft::addTrails(engine::Vector3 delta) {
    addTrails_value += delta;
    return true;
}

void GAircraft::ProcessTrails() {
    constexpr int kPoints = surfacetrails_points;
    // Every third step samples a new point.
    const std::int32_t c = surfacetrails_interval_count;
    const bool sampling = c <= 1;
    surfacetrails_interval_count = sampling ? surfacetrails_interval_maxcount : c - 1;

    // Drift of the points with the wind over one step.
    const float dt = engine::Time::fixedDeltaTime();
    const engine::Transform& self = transform();
    const engine::Vector3 aircraftPosition = self.position();
    const engine::Vector3 drift = GWindBasic::windAt(aircraftPosition) * dt;
    neg_windspeed = drift;
    const engine::Vector3 forward = self.forward();
    const float s = globalSimulationScale;
    const float altitude = aircraftPosition.y + height;

    const auto run = [&](TrailFields& trail, const engine::GameObject* node, bool enabled) {
        if (trail.linePoints.size() < static_cast<std::size_t>(kPoints) ||
            trail.linePointsEnabled.size() < static_cast<std::size_t>(kPoints)) {
            return;
        }
        // A sampling step moves on to the next slot of the ring.
        if (sampling) {
            trail.linePoint = trail.linePoint >= kPoints - 1 ? 0 : trail.linePoint + 1;
        }
        const int newest = std::clamp(trail.linePoint, 0, kPoints - 1);
        // The trail emits below its height while its channel is on; the newest slot records it.
        const float v =
            trail.mode == gtrail::TTrailMode::throttle ? inputThrottle_output : inputTrails_output;
        const bool emitting = enabled && node != nullptr && v > 0.1f && altitude < trail.heightThreshold;
        trail.linePoints[static_cast<std::size_t>(newest)] =
            emitting ? node->transform().position() : engine::Vector3{};
        trail.linePointsEnabled[static_cast<std::size_t>(newest)] = emitting;
        // Walk back from the newest slot over the run of flagged points.
        int count = 0;
        int first = -1; // the newest flagged slot
        for (int k = 0; k < kPoints; ++k) {
            const int slot = (newest - k + kPoints) % kPoints;
            const auto i = static_cast<std::size_t>(slot);
            if (!trail.linePointsEnabled[i]) {
                if (first < 0) {
                    continue;
                }
                break;
            }
            if (first < 0) {
                first = slot;
            }
            ++count;
            engine::Vector3& point = trail.linePoints[i];
            point += drift;
            if (slot == newest) {
                continue;
            }
            point += addTrails_value;
            for (const auto& drive : filledParts(labeled_surfacedrives, labeled_surfacedrives_count)) {
                const engine::GameObject* driveNode = drive != nullptr ? drive->node.get() : nullptr;
                if (driveNode == nullptr || !drive->bladeWashEnabled) {
                    continue;
                }
                const float r = engine::Vector3::distance(point, driveNode->transform().position());
                const float radius = drive->bladeWashRadiusTangent;
                if (r < radius * s) {
                    kineticsPropwash_internal = drive->bladeWashSpeed * s;
                    point -= forward * (kineticsPropwash_internal * dt * (radius - r) * (radius - r) /
                                        (radius * radius));
                }
            }
        }
        // The line runs from the slot before the newest flagged one back through the older ones.
        engine::LineRenderer* line = trail.lineRenderer.get();
        if (line == nullptr) {
            return;
        }
        if (count > 1) {
            line->setPositionCount(count - 1);
            for (int vertex = 0; vertex < count - 1; ++vertex) {
                const int slot = ((first - 1 - vertex) % kPoints + kPoints) % kPoints;
                line->setPosition(vertex, trail.linePoints[static_cast<std::size_t>(slot)]);
            }
        } else {
            line->setPositionCount(0);
        }
    };
    for (const auto& trail : filledParts(surfacetrails, surfacetrails_count)) {
        if (trail) {
            run(*trail, &trail->gameObject(), trail->trailEnabled);
        }
    }
    for (const auto& trail : filledParts(labeled_surfacetrails, labeled_surfacetrails_count)) {
        if (trail) {
            run(*trail, trail->node.get(), true);
        }
    }
    // The origin shift is applied once.
    addTrails_value = {};
}

} // namespace kex
