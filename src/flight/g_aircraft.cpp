/*
 * Assembles an aircraft from the node tree below it. On its single run, start finds the rigid
 * body, walks the tree for surfaces, pivots, drives, cameras and centre nodes, sorts the cameras,
 * walks again for trails and finally records the inertia tensor. A part is recognised by its
 * component or, failing that, by its node name, whose label is read into a descriptor record. The
 * parts go into lists of fixed size with a separate count of filled slots, and parts beyond a full
 * list are dropped. Along the way the surfaces' positions build up the body box.
 */
#include "flight/g_aircraft.hpp"

#include "flight/engine_access.hpp"
#include "flight/filled_parts.hpp"
#include "flight/g_center.hpp"
#include "flight/g_drive.hpp"
#include "flight/g_pivot.hpp"
#include "flight/g_surface.hpp"
#include "flight/g_trail.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/random.hpp"
#include "platform/registry.hpp"
#include "platform/transform.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace kex {

// Filled by the first start that finds a rigid body and emptied by resetFlightStatics.
engine::Ref<GAircraft> GAircraft::singleton;
// This value and the flags below are repeated in resetFlightStatics, so a changed default has to
// be changed there as well.
float GAircraft::globalVolume = 1.0f;
bool GAircraft::GAircraftDropPointVelocity = false;
bool GAircraft::isSimulationPaused = false;
bool GAircraft::isPhysicsPaused = false;

GAircraft::GAircraft() {
    // The list takes its size from vibratorCount at construction; changing the count later doesn't
    // resize it here.
    vibrators.resize(static_cast<std::size_t>(vibratorCount));
}
GAircraft::~GAircraft() = default;

// Returns whether the message was written. The debug check comes too late to save the cost of
// building the text, so callers that join strings test globalDebugNodes first.
bool GAircraft::log(std::string_view msg) const {
    if (!globalDebugNodes) {
        return false;
    }
    engine::Log::info(msg);
    return true;
}

namespace {
// Measures how far apart two local points of a node lie in the world, so scaling by the node and
// its parents is included. Points 1 apart on a node scaled by 3 give 3 at simulation scale 1 and
// 1.5 at scale 2. The scale must not be zero.
float probeDistance(const engine::GameObject& obj, const engine::Vector3& a, const engine::Vector3& b,
                    float scale) {
    const engine::Transform& t = obj.transform();
    return engine::Vector3::distance(t.transformPoint(a), t.transformPoint(b)) / scale;
}

bool containsText(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}

// Changes only the letters A to Z, so the result doesn't depend on the locale and other bytes pass
// through unchanged.
char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// Ordinal comparison of the lower-cased names: true when a sorts after b.
bool greaterIgnoringCase(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char ca = lowerAscii(a[i]);
        const char cb = lowerAscii(b[i]);
        if (ca != cb) {
            // Plain char may be signed, so without the casts bytes above 127 could sort before the
            // ASCII letters.
            return static_cast<unsigned char>(ca) > static_cast<unsigned char>(cb);
        }
    }
    // When one name is the beginning of the other, the longer sorts later: "cam1" comes after
    // "cam". Equal names give false, so the camera sort doesn't swap them.
    return a.size() > b.size();
}

// Gives the list its full length at once, so parts can be stored by index, with count marking how
// many slots are in use. Clearing first matters because resize alone would keep the old entries.
// The slot number must not be negative, as the cast would turn it into a huge size.
template <class T> void makeSlots(std::vector<T>& list, std::int32_t& count, std::int32_t slots) {
    list.clear();
    list.resize(static_cast<std::size_t>(slots));
    count = 0;
}
} // namespace

float GAircraft::calcXScale(const engine::GameObject& obj) const {
    return probeDistance(obj, calcXScale_xp, calcXScale_xn, globalSimulationScale);
}

float GAircraft::calcYScale(const engine::GameObject& obj) const {
    return probeDistance(obj, calcYScale_yp, calcYScale_yn, globalSimulationScale);
}

float GAircraft::calcZScale(const engine::GameObject& obj) const {
    return probeDistance(obj, calcZScale_zp, calcZScale_zn, globalSimulationScale);
}

// Looks at the object itself first and then climbs. A maxdeep of 2 covers the object, its parent
// and its grandparent; a negative one covers nothing. A null object gives null.
GAircraft* GAircraft::findGAircraft(const engine::GameObject* obj, int maxdeep) {
    for (int level = 0; obj != nullptr && level <= maxdeep; ++level) {
        if (auto* aircraft = obj->getComponent<GAircraft>()) {
            return aircraft;
        }
        obj = obj->parentObject();
    }
    return nullptr;
}

engine::Rigidbody* GAircraft::body() const {
    return m_body.get();
}

void GAircraft::start() {
    if (m_assembled) {
        return;
    }
    // Set before the body is looked up, so a start that fails for lack of a body isn't tried
    // again.
    m_assembled = true;

    // Without a rigid body nothing is assembled and the aircraft never simulates.
    m_body = gameObject().getComponent<engine::Rigidbody>();
    if (!m_body) {
        engine::Log::error("GAircraft needs to be attached to a RigidBody!");
        return;
    }
    // The first aircraft that starts is the one the parameter lines go through.
    if (!singleton) {
        // Placed after the body check, so an aircraft that can't be assembled doesn't take the
        // shared slot.
        singleton = this;
    }
    inputThrottleNitroSoundAudioSource = engine_access::findAudioSource(inputThrottleNitroSoundNodeName);
    tmp_lineRenderer_material = engine_access::materialFromShader("Particles/Additive");
    center = m_body->centerOfMass();
    speed_lastPosition = transform().position();
    // The body box starts inverted so the first surface found sets it.
    body_min_x = body_min_y = body_min_z = 1000000000.0f;
    body_max_x = body_max_y = body_max_z = -1000000000.0f;
    log("GAircraft: looking for the airplane parts...");
    FindNodes(gameObject(), 0);
    // Needs the misc list that FindNodes has just filled.
    SortCameras();
    // An aircraft without surfaces has an empty box; every axis keeps a minimal extent.
    if (surfaces_count + labeled_surfaces_count == 0) {
        // Otherwise the box would keep its inverted limits, with an extent of -2000000000 on each
        // axis.
        body_min_x = body_max_x = body_min_y = body_max_y = body_min_z = body_max_z = 0.0f;
    }
    constexpr float kMinExtent = 0.0001f;
    // A single surface makes minimum and maximum equal. Only the maximum moves: both at 0 become 0
    // and 0.0001.
    if (std::fabs(body_max_x - body_min_x) < kMinExtent) {
        body_max_x = body_min_x + kMinExtent;
    }
    if (std::fabs(body_max_y - body_min_y) < kMinExtent) {
        body_max_y = body_min_y + kMinExtent;
    }
    if (std::fabs(body_max_z - body_min_z) < kMinExtent) {
        body_max_z = body_min_z + kMinExtent;
    }
    // Trails are found in a second pass, after the surfaces and drives.
    FindNodes2ndPass(gameObject(), 0);
    // The totals count stored parts, so those dropped by a full list are missing from the line.
    if (globalDebugNodes) {
        std::string line("GAircraft: found ");
        line.append(std::to_string(surfaces_count + labeled_surfaces_count)).append(" surfaces, ");
        line.append(std::to_string(surfacepivots_count + labeled_surfacepivots_count)).append(" pivots and ");
        line.append(std::to_string(surfacedrives_count + labeled_surfacedrives_count)).append(" drives.");
        log(line);
    }
    // Comes after the tree walk because a centre node may have moved the body's centre of mass by
    // then.
    StartKinetics();
}

// Uses the node's origin in the aircraft's local space, so the box doesn't change with the
// aircraft's pose. The size of the surface itself isn't counted.
void GAircraft::widenBodyBounds(const engine::GameObject& node) {
    const engine::Vector3 local = transform().inverseTransformPoint(node.transform().position());
    body_min_x = std::min(body_min_x, local.x);
    body_max_x = std::max(body_max_x, local.x);
    body_min_y = std::min(body_min_y, local.y);
    body_max_y = std::max(body_max_y, local.y);
    body_min_z = std::min(body_min_z, local.z);
    body_max_z = std::max(body_max_z, local.z);
}

// Serves both GSurface components and labelled records through their common fields. Each area is
// the product of the two extents across its axis: extents of 2, 0.1 and 1 for x, y and z give
// areas of 0.1, 2 and 0.2.
void GAircraft::measureSurface(const engine::GameObject& node, SurfaceFields& s) const {
    s.lastPosition = node.transform().position();
    s.cachedXScale = calcXScale(node);
    s.cachedYScale = calcYScale(node);
    s.cachedZScale = calcZScale(node);
    s.cachedXSurface = s.cachedYScale * s.cachedZScale;
    s.cachedYSurface = s.cachedXScale * s.cachedZScale;
    s.cachedZSurface = s.cachedXScale * s.cachedYScale;
}

// Walks depth-first, examining the children of e but not e itself, with r as the current depth.
// The surface, pivot, misc, drive and centre checks are independent, so one node can fill several
// roles. Within a role, a component takes precedence over the name.
void GAircraft::FindNodes(engine::GameObject& e, int r) {
    if (r == 0) {
        // Only the outermost call empties the lists; doing so deeper down would discard the parts
        // found so far.
        makeSlots(surfaces, surfaces_count, surfaces_maxcount);
        makeSlots(labeled_surfaces, labeled_surfaces_count, labeled_surfaces_maxcount);
        makeSlots(surfacepivots, surfacepivots_count, surfacepivots_maxcount);
        makeSlots(labeled_surfacepivots, labeled_surfacepivots_count, labeled_surfacepivots_maxcount);
        makeSlots(labeled_surfacemisc, labeled_surfacemisc_count, labeled_surfacemisc_maxcount);
        makeSlots(surfacedrives, surfacedrives_count, surfacedrives_maxcount);
        makeSlots(labeled_surfacedrives, labeled_surfacedrives_count, labeled_surfacedrives_maxcount);
        if (m_body) {
            // Stands as the centre if the walk meets no centre node.
            center = m_body->centerOfMass();
        }
    }
    const bool logging = globalDebugNodes;
    for (int i = 0, n = e.childCount(); i < n; ++i) {
        engine::GameObject* childPtr = e.child(i);
        if (childPtr == nullptr || !childPtr->activeSelf()) {
            continue; // an inactive node hides its whole subtree
        }
        engine::GameObject& c = *childPtr;
        const std::string& name = c.name();

        // Surface.
        if (auto* gs = c.getComponent<GSurface>()) {
            // Done before the capacity check, so surfaces that no longer fit in the list still
            // widen the box.
            widenBodyBounds(c);
            // The same as count < maxcount. With a maximum of 2, slots 0 and 1 are filled and a
            // third surface is left out without a message.
            if (surfaces_count <= surfaces_maxcount - 1) {
                surfaces[static_cast<std::size_t>(surfaces_count++)] = gs;
                measureSurface(c, *gs);
                gs->lineRenderer = engine_access::getOrAddLineRenderer(c);
            }
            if (logging) {
                log(name + " has GSurface");
            }
            if (!globalRenderPhysicSurfaces) {
                engine_access::disableRenderer(c);
            }
        } else if (isLabeledSurfaceName(name)) {
            widenBodyBounds(c);
            if (logging) {
                log(name + " has <Labeled>Surface");
            }
            if (labeled_surfaces_count <= labeled_surfaces_maxcount - 1) {
                auto desc = std::make_unique<LabeledSurfaceDesc>();
                desc->node = &c;
                measureSurface(c, *desc);
                readSurfaceLabel(name, *desc, this);
                desc->lineRenderer = engine_access::getOrAddLineRenderer(c);
                // The list takes over the record, which is complete by now; the count goes up only
                // together with a filled slot.
                labeled_surfaces[static_cast<std::size_t>(labeled_surfaces_count++)] = std::move(desc);
            }
            // The name mark hides this surface even when physics surfaces are set to be drawn.
            if (containsText(name, "_hide_") || !globalRenderPhysicSurfaces) {
                engine_access::disableRenderer(c);
            }
        } else if (containsText(name, "_hide_")) {
            // For nodes that aren't surfaces the name mark alone decides, whatever
            // globalRenderPhysicSurfaces says.
            engine_access::disableRenderer(c);
        }

        // Pivot.
        if (auto* gp = c.getComponent<GPivot>()) {
            if (surfacepivots_count <= surfacepivots_maxcount - 1) {
                surfacepivots[static_cast<std::size_t>(surfacepivots_count++)] = gp;
            }
            if (logging) {
                log(name + " has GPivot");
            }
        } else if (isLabeledPivotName(name)) {
            if (logging) {
                log(name + " has <Labeled>Pivot");
            }
            if (labeled_surfacepivots_count <= labeled_surfacepivots_maxcount - 1) {
                auto desc = std::make_unique<LabeledSurfacePivotDesc>();
                desc->node = &c;
                readPivotLabel(name, *desc, this);
                labeled_surfacepivots[static_cast<std::size_t>(labeled_surfacepivots_count++)] =
                    std::move(desc);
            }
        }

        // Engine-speed or camera node (nothing is logged once the list is full).
        if (labeled_surfacemisc_count <= labeled_surfacemisc_maxcount - 1 && isLabeledMiscName(name)) {
            auto desc = std::make_unique<LabeledSurfaceMiscDesc>();
            // A label that can't be read as a misc record uses up no slot, and the record is freed
            // at the end of this block.
            if (readMiscLabel(name, *desc, this)) {
                desc->node = &c;
                labeled_surfacemisc[static_cast<std::size_t>(labeled_surfacemisc_count++)] = std::move(desc);
            }
        }

        // Drive.
        if (auto* gd = c.getComponent<GDrive>()) {
            if (surfacedrives_count <= surfacedrives_maxcount - 1) {
                surfacedrives[static_cast<std::size_t>(surfacedrives_count++)] = gd;
                gd->lineRenderer = engine_access::getOrAddLineRenderer(c);
            }
            if (logging) {
                log(name + " has GDrive");
            }
        } else if (isLabeledDriveName(name)) {
            if (logging) {
                log(name + " has <Labeled>Drive");
            }
            if (labeled_surfacedrives_count <= labeled_surfacedrives_maxcount - 1) {
                auto desc = std::make_unique<LabeledSurfaceDriveDesc>();
                desc->node = &c;
                readDriveLabel(name, *desc, this);
                desc->lineRenderer = engine_access::getOrAddLineRenderer(c);
                labeled_surfacedrives[static_cast<std::size_t>(labeled_surfacedrives_count++)] =
                    std::move(desc);
            }
            // Applies to drives recognised by name; the component branch above leaves the renderer
            // as it is.
            if (!globalRenderPhysicSurfaces) {
                engine_access::disableRenderer(c);
            }
        }

        // Centre of mass: the last centre node examined wins.
        const bool componentCenter = c.getComponent<GCenter>() != nullptr;
        if (componentCenter || isLabeledCenterName(name)) {
            // Converted to the aircraft's local space and given to the body at once. As parents
            // are examined before their children, a centre node deeper in the same branch replaces
            // the one above it.
            center = transform().inverseTransformPoint(c.transform().position());
            if (m_body) {
                m_body->setCenterOfMass(center);
            }
            if (componentCenter && logging) {
                log(name + " has GCenter");
            }
        }

        // Bounds the recursion. The call at depth 0 examines the first level below the aircraft
        // and the last call, at depth 10, the eleventh; deeper nodes are ignored.
        if (r <= 9) {
            FindNodes(c, r + 1);
        }
    }
}

// Prepares the line and the point buffers for both kinds of trail. The material, colours and
// widths are taken from t, so they must be set before this call.
void GAircraft::setUpTrail(engine::GameObject& node, TrailFields& t) {
    t.lineRenderer = engine_access::getOrAddLineRenderer(node);
    // Both buffers get the same fixed length, with every point at first marked as not enabled.
    t.linePoints.assign(static_cast<std::size_t>(surfacetrails_points), engine::Vector3{});
    t.linePointsEnabled.assign(static_cast<std::size_t>(surfacetrails_points), false);
    if (engine::LineRenderer* line = t.lineRenderer.get()) {
        // The widths are multiplied by the simulation scale: a start width of 0.5 at scale 2 is
        // passed on as 1.
        engine_access::setUpTrailLine(*line, t.materialName, t.startColor, t.endColor,
                                      t.startWidth * globalSimulationScale,
                                      t.endWidth * globalSimulationScale);
    }
}

// Repeats the walk of FindNodes with the same skipping of inactive nodes and the same depth limit,
// but resets and fills only the trail lists.
void GAircraft::FindNodes2ndPass(engine::GameObject& e, int r) {
    if (r == 0) {
        makeSlots(surfacetrails, surfacetrails_count, surfacetrails_maxcount);
        makeSlots(labeled_surfacetrails, labeled_surfacetrails_count, labeled_surfacetrails_maxcount);
    }
    for (int i = 0, n = e.childCount(); i < n; ++i) {
        engine::GameObject* childPtr = e.child(i);
        if (childPtr == nullptr || !childPtr->activeSelf()) {
            continue;
        }
        engine::GameObject& c = *childPtr;
        const std::string& name = c.name();
        if (auto* gt = c.getComponent<GTrail>()) {
            if (surfacetrails_count <= surfacetrails_maxcount - 1) {
                surfacetrails[static_cast<std::size_t>(surfacetrails_count++)] = gt;
                setUpTrail(c, *gt);
            }
            if (globalDebugNodes) {
                log(name + " has GTrail");
            }
        } else if (isLabeledTrailName(name)) {
            if (globalDebugNodes) {
                log(name + " has <Labeled>Surface");
            }
            if (labeled_surfacetrails_count <= labeled_surfacetrails_maxcount - 1) {
                auto desc = std::make_unique<LabeledSurfaceTrailDesc>();
                desc->node = &c;
                // Has to come before setUpTrail, which passes the record's material, colours and
                // widths on to the line.
                readTrailLabel(name, *desc, this);
                setUpTrail(c, *desc);
                labeled_surfacetrails[static_cast<std::size_t>(labeled_surfacetrails_count++)] =
                    std::move(desc);
            }
        }
        if (r <= 9) {
            FindNodes2ndPass(c, r + 1);
        }
    }
}

// Puts the camera records in order of node name, ignoring ASCII case, without moving the other
// misc records. Example with slots C, misc, A, B: the first pass swaps C with A and then C with B,
// giving A, misc, B, C.
void GAircraft::SortCameras() {
    const auto misc = filledParts(labeled_surfacemisc, labeled_surfacemisc_count);
    const std::size_t count = misc.size();
    if (count == 0) {
        return;
    }
    // Tests for an empty slot first, because the span covers slots by count and doesn't promise
    // that they hold a record.
    const auto isCamera = [misc](std::size_t i) { return misc[i] != nullptr && misc[i]->cameraPosition; };
    const auto nameOf = [misc](std::size_t i) -> std::string_view {
        const engine::GameObject* node = misc[i]->node.get();
        // A record whose node reference is empty counts as having an empty name and so sorts
        // before named cameras.
        return node != nullptr ? std::string_view(node->name()) : std::string_view{};
    };
    std::size_t cameras = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // As many passes as there are cameras are enough, since each pass carries the largest
        // remaining name to its final camera slot.
        cameras += isCamera(i) ? 1 : 0;
    }
    // Bubble sort over the camera entries only; the other records keep their slots.
    std::size_t passes = 0;
    do {
        bool havePrevious = false;
        std::size_t previous = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (!isCamera(i)) {
                continue;
            }
            if (havePrevious && greaterIgnoringCase(nameOf(previous), nameOf(i))) {
                std::swap(misc[previous], misc[i]);
            }
            // After a swap this slot holds the later of the two names, which is then compared with
            // the next camera.
            previous = i;
            havePrevious = true;
        }
        ++passes;
    } while (passes < cameras);
}

// Copies the body's inertia tensor only while the stored one is zero on all three axes. A tensor
// set beforehand is therefore kept, and a repeated call doesn't overwrite the first reading.
void GAircraft::StartKinetics() {
    if (!m_body) {
        return;
    }
    if (kineticsInertiaTensor.x == 0.0f && kineticsInertiaTensor.y == 0.0f &&
        kineticsInertiaTensor.z == 0.0f) {
        kineticsInertiaTensor_original = m_body->inertiaTensor();
        kineticsInertiaTensor_lastValue = kineticsInertiaTensor_original;
        kineticsInertiaTensor = kineticsInertiaTensor_original;
    }
}

// Hands the fields to the visitor by reference name and value. The node link isn't among them;
// FindNodes sets it.
void GAircraft::LabeledSurfaceMiscDesc::visit(engine::FieldVisitor& v) {
    v.field("lospeed", lospeed);
    v.field("hispeed", hispeed);
    v.field("cameraPosition", cameraPosition);
    v.field("cameraCanRotate", cameraCanRotate);
    v.field("pivotId", pivotId);
    v.field("rpmThreshold", rpmThreshold);
}

// Visits the common drive fields first, then those that only the labelled record adds.
void GAircraft::LabeledSurfaceDriveDesc::visit(engine::FieldVisitor& v) {
    visitDriveFields(v);
    v.field("pitchReductionWithRollSpeed", pitchReductionWithRollSpeed);
    v.field("pitchReductionWithRollSpeedAtSpeed", pitchReductionWithRollSpeedAtSpeed);
    v.field("pitchReductionWithMassFactor", pitchReductionWithMassFactor);
    v.field("rollReductionWithRollSpeedSmooth", rollReductionWithRollSpeedSmooth);
    v.field("rollReductionWithSpeed", rollReductionWithSpeed);
    v.field("rollReductionWithSpeedAtSpeed", rollReductionWithSpeedAtSpeed);
    v.field("rollReductionWithSpeedSmooth", rollReductionWithSpeedSmooth);
}

} // namespace kex
