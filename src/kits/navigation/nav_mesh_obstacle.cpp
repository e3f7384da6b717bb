/*
 * Keeps one obstacle present in the navigation mesh in one of two forms: a shape carved through
 * the tile cache, or a motionless crowd agent. sync() chooses the form from the current settings
 * and removes the other, so at most one of m_carved and m_disc is in use after it. Both are
 * handles into the mesh's own structures and have to be given back before they are forgotten,
 * unless the mesh itself is going away. Registration with the mesh is separate: disabling gives
 * the handles back but keeps the obstacle registered, and destruction ends both.
 */
#include "kits/navigation/nav_mesh_obstacle.hpp"

#include "kits/navigation/nav_detour.hpp"
#include "kits/navigation/nav_mesh.hpp"

#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/registry.hpp"
#include "platform/transform.hpp"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kit {

namespace {

using engine::Vector3;

// In the order of the Shape values, so Box is 0 and Cylinder is 1.
constexpr std::string_view kShapes[] = {"Box", "Cylinder"};

} // namespace

// After onDestroy() the mesh pointer is already null and this does nothing; it matters when the
// object dies without that call.
NavMeshObstacle::~NavMeshObstacle() {
    leaveMesh();
    if (m_mesh != nullptr) {
        m_mesh->removeObstacle(*this);
    }
}

void NavMeshObstacle::fields(engine::FieldVisitor& visitor) {
    visitor.enumeration("shape", shape, kShapes);
    visitor.field("center", center);
    visitor.field("size", size);
    visitor.field("carving", carving);
    visitor.field("carvingMoveThreshold", carvingMoveThreshold);
}

// Looks the mesh up once and registers at that moment, so the obstacle is added a single time per
// mesh. When the scene has none, the pointer stays null and the next call looks again.
NavMesh* NavMeshObstacle::mesh() {
    if (m_mesh == nullptr) {
        m_mesh = NavMesh::of(gameObject().scene());
        if (m_mesh != nullptr) {
            m_mesh->addObstacle(*this);
        }
    }
    return m_mesh;
}

void NavMeshObstacle::onEnable() {
    mesh();
}

void NavMeshObstacle::onDisable() {
    leaveMesh();
}

void NavMeshObstacle::onDestroy() {
    leaveMesh();
    if (m_mesh != nullptr) {
        m_mesh->removeObstacle(*this);
        m_mesh = nullptr;
    }
}

// May be called repeatedly: the handles are reset at the end, so a second call has nothing to give
// back.
void NavMeshObstacle::leaveMesh() {
    if (m_mesh != nullptr) {
        if (m_carved != 0) {
            m_mesh->uncarve(m_carved);
        }
        if (m_disc >= 0) {
            if (dtCrowd* crowd = m_mesh->crowd()) {
                crowd->removeAgent(m_disc);
            }
        }
    }
    m_carved = 0;
    m_disc = -1;
}

// Drops the handles without returning them, since they have no meaning apart from the mesh that
// issued them.
void NavMeshObstacle::meshGone() {
    m_mesh = nullptr;
    m_carved = 0;
    m_disc = -1;
}

void NavMeshObstacle::addCarve(NavMesh& mesh) {
    dtTileCache* cache = mesh.tileCache();
    const engine::Transform& t = transform();
    const Vector3 middle = t.transformPoint(center);
    const Vector3 scale = t.lossyScale();
    // Absolute values, because a mirrored object has negative scale and a size must not be
    // negative.
    const Vector3 full{std::fabs(size.x * scale.x), std::fabs(size.y * scale.y), std::fabs(size.z * scale.z)};
    if (!middle.isFinite() || !full.isFinite()) {
        return;
    }
    dtObstacleRef ref = 0;
    dtStatus status = DT_FAILURE;
    if (shape == Shape::Cylinder) {
        // Detour places a cylinder by the centre of its base, so half the height is taken off the
        // middle.
        const float bottom[3] = {middle.x, middle.y - full.y * 0.5f, middle.z};
        status = cache->addObstacle(bottom, 0.5f * std::max(full.x, full.z), full.y, &ref);
    } else {
        // The world box around the turned box: a turned obstacle carves a little more than its shape.
        float bmin[3] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::max()};
        // Starts inside out, so the first corner sets both bounds. Bits 0, 1 and 2 of the index
        // pick the side in x, y and z; a unit cube turned 45 degrees about y ends up about 1.41
        // wide in x and z.
        float bmax[3] = {-bmin[0], -bmin[1], -bmin[2]};
        for (int i = 0; i < 8; ++i) {
            const Vector3 local{center.x + ((i & 1) ? 0.5f : -0.5f) * size.x,
                                center.y + ((i & 2) ? 0.5f : -0.5f) * size.y,
                                center.z + ((i & 4) ? 0.5f : -0.5f) * size.z};
            const Vector3 w = t.transformPoint(local);
            const float c[3] = {w.x, w.y, w.z};
            dtVmin(bmin, c);
            dtVmax(bmax, c);
        }
        status = cache->addBoxObstacle(bmin, bmax, &ref);
    }
    if (dtStatusFailed(status)) {
        // A full request queue or obstacle list: tried again next frame.
        if (!m_fullWarned && (status & DT_OUT_OF_MEMORY) != 0) {
            m_fullWarned = true;
            engine::Log::warning("Navigation: no room for the obstacle on \"" + gameObject().name() +
                                 "\"; it is carved once another leaves");
        }
        return;
    }
    // Remembers what was cut, for sync() to compare with. After a failure m_carved stays 0, which
    // makes the next sync() try again.
    m_carved = ref;
    m_carvedAt = middle;
    m_carvedSize = full;
    m_carvedAsCylinder = shape == Shape::Cylinder;
}

void NavMeshObstacle::placeDisc(NavMesh& mesh) {
    dtCrowd* crowd = mesh.crowd();
    const Vector3 middle = transform().transformPoint(center);
    const Vector3 scale = transform().lossyScale();
    const float r = 0.5f * std::max(std::fabs(size.x * scale.x), std::fabs(size.z * scale.z));
    if (!middle.isFinite() || !std::isfinite(r)) {
        return;
    }
    const float at[3] = {middle.x, middle.y - 0.5f * std::fabs(size.y * scale.y), middle.z};
    if (m_disc < 0) {
        // A crowd member that never moves and steers around nothing: others avoid it as a disc.
        dtCrowdAgentParams p{};
        // Capped at the widest agent the mesh allows, so a larger obstacle is avoided as a smaller
        // disc.
        p.radius = std::min(r, mesh.maxAgentRadius());
        p.height = std::max(0.1f, std::fabs(size.y * scale.y));
        p.maxSpeed = 0.0f;
        p.maxAcceleration = 0.0f;
        p.collisionQueryRange = p.radius * 4.0f;
        p.pathOptimizationRange = p.radius;
        p.updateFlags = 0;
        // addAgent() returns -1 when the crowd is full, which leaves the disc unset and has the
        // next sync() try again.
        m_disc = crowd->addAgent(at, &p);
        return;
    }
    // The position is written straight into the agent, as it has no speed to walk there. Zero
    // velocities make its neighbours treat it as standing still even when the object was moved.
    dtCrowdAgent* ag = crowd->getEditableAgent(m_disc);
    dtVcopy(ag->npos, at);
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
}

void NavMeshObstacle::sync(NavMesh& mesh) {
    if (!isActiveAndEnabled() || mesh.tileCache() == nullptr) {
        leaveMesh();
        return;
    }
    if (!carving) {
        if (m_carved != 0) {
            mesh.uncarve(m_carved);
            m_carved = 0;
        }
        placeDisc(mesh);
        return;
    }
    if (m_disc >= 0) {
        mesh.crowd()->removeAgent(m_disc);
        m_disc = -1;
    }
    if (m_carved != 0) {
        const Vector3 middle = transform().transformPoint(center);
        const Vector3 scale = transform().lossyScale();
        const Vector3 full{std::fabs(size.x * scale.x), std::fabs(size.y * scale.y),
                           std::fabs(size.z * scale.z)};
        // Measured from the place of the last cut, not from the last frame, so slow drift adds up.
        // With a threshold of 0.1, three steps of 0.04 m cause one new cut, at the third.
        const bool moved = Vector3::distance(middle, m_carvedAt) > std::max(0.0f, carvingMoveThreshold);
        const bool reshaped =
            Vector3::distance(full, m_carvedSize) > 1e-4f || m_carvedAsCylinder != (shape == Shape::Cylinder);
        if (!moved && !reshaped) {
            return;
        }
        mesh.uncarve(m_carved);
        m_carved = 0;
    }
    addCarve(mesh);
}

} // namespace kit
