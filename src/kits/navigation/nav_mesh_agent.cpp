/*
 * Keeps one game object and one slot of the Detour crowd in step around each crowd update.
 * beforeCrowd runs first: it joins the crowd if needed, re-anchors the agent when its object was
 * moved from outside, then pushes parameters and any waiting target. afterCrowd reads the result
 * back, measures the remaining distance, decides arrival and writes the transform. Both phases
 * share the position last seen on the object, which tells an outside move from the agent's own.
 * Script calls such as setDestination and warp act at once where they can and otherwise leave a
 * pending request that beforeCrowd retries.
 */
#include "kits/navigation/nav_mesh_agent.hpp"

#include "kits/navigation/nav_detour.hpp"
#include "kits/navigation/nav_mesh.hpp"

#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/registry.hpp"
#include "platform/transform.hpp"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

using engine::Vector3;

constexpr float kInfinity = std::numeric_limits<float>::infinity();
/// m: an agent this close to its destination has arrived even with no stopping distance (the crowd only
/// approaches a goal, slowing as it nears it).
constexpr float kArrival = 0.05f;

Vector3 toVector(const float* v) {
    return {v[0], v[1], v[2]};
}

// Has to pass before the radius is compared with the crowd's limit, because a NaN compares false
// and would slip through. A negative speed or acceleration passes here and is clamped to zero in
// pushParams.
bool settingsFinite(const NavMeshAgent& a) {
    return std::isfinite(a.speed) && std::isfinite(a.acceleration) && std::isfinite(a.radius) &&
           std::isfinite(a.height) && std::isfinite(a.stoppingDistance) && a.radius > 0.0f && a.height > 0.0f;
}

/// The nearest polygon within a box around p; 0 when none.
dtPolyRef nearestPoly(NavMesh& mesh, const Vector3& p, const float* half, float* nearest) {
    dtNavMeshQuery* q = mesh.query();
    if (q == nullptr || !p.isFinite()) {
        return 0;
    }
    const dtQueryFilter filter = areaFilter(kAllAreas);
    const float at[3] = {p.x, p.y, p.z};
    dtPolyRef ref = 0;
    // The search can succeed and still find no polygon, leaving ref at 0. Callers must therefore
    // test the result for 0 before they read nearest.
    if (dtStatusFailed(q->findNearestPoly(at, half, &filter, &ref, nearest))) {
        return 0;
    }
    return ref;
}

} // namespace

// After onDestroy the mesh pointer is already null, so both steps then do nothing. Otherwise the
// crowd slot is given back before the mesh forgets the agent.
NavMeshAgent::~NavMeshAgent() {
    leaveCrowd();
    if (m_mesh != nullptr) {
        m_mesh->removeAgent(*this);
    }
}

void NavMeshAgent::fields(engine::FieldVisitor& visitor) {
    visitor.field("speed", speed);
    visitor.field("acceleration", acceleration);
    visitor.field("angularSpeed", angularSpeed);
    visitor.field("radius", radius);
    visitor.field("height", height);
    visitor.field("stoppingDistance", stoppingDistance);
    visitor.field("updatePosition", updatePosition);
    visitor.field("updateRotation", updateRotation);
}

// A non-null m_mesh also means the agent is registered, so addAgent runs once per mesh. The first
// call may build the whole mesh, which makes it far dearer than later ones.
NavMesh* NavMeshAgent::mesh() {
    if (m_mesh == nullptr) {
        m_mesh = NavMesh::of(gameObject().scene());
        if (m_mesh != nullptr) {
            m_mesh->addAgent(*this);
        }
    }
    return m_mesh;
}

void NavMeshAgent::onEnable() {
    // It joins at its object's position at the next crowd update.
    mesh();
}

void NavMeshAgent::onDisable() {
    leaveCrowd();
}

void NavMeshAgent::onDestroy() {
    leaveCrowd();
    if (m_mesh != nullptr) {
        m_mesh->removeAgent(*this);
        m_mesh = nullptr;
    }
}

void NavMeshAgent::clearMotion() {
    m_desiredVelocity = {};
    m_velocity = {};
    m_remaining = kInfinity;
}

// Safe to call repeatedly, since a negative index skips the crowd.
void NavMeshAgent::leaveCrowd() {
    if (m_index >= 0 && m_mesh != nullptr) {
        if (dtCrowd* crowd = m_mesh->crowd()) {
            crowd->removeAgent(m_index);
        }
    }
    m_index = -1;
    // The destination outlives the crowd slot, so it is marked to be requested again after the
    // next join.
    m_requestPending = m_hasDestination;
    m_hasWritten = false;
    clearMotion();
}

// Drops the pointer and index without calling into the mesh or its crowd, unlike leaveCrowd. A
// later mesh() call looks the mesh up afresh.
void NavMeshAgent::meshGone() {
    m_mesh = nullptr;
    m_index = -1;
    m_hasWritten = false;
    clearMotion();
}

// The crowd takes over the whole parameter block, so every field is filled on each call. The
// ranges grow with the agent: a radius of 0.5 gives 6 m for neighbours and 15 m for path
// shortcuts.
void NavMeshAgent::pushParams(NavMesh& mesh) {
    dtCrowd* crowd = mesh.crowd();
    if (crowd == nullptr || m_index < 0) {
        return;
    }
    dtCrowdAgentParams p{};
    p.radius = radius;
    p.height = height;
    p.maxAcceleration = std::max(0.0f, acceleration);
    // Stopped or arrived, the crowd keeps the path but wants no motion.
    p.maxSpeed = (m_stopped || m_arrived) ? 0.0f : std::max(0.0f, speed);
    p.collisionQueryRange = radius * 12.0f;
    p.pathOptimizationRange = radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                    DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    crowd->updateAgentParameters(m_index, &p);
}

bool NavMeshAgent::join(NavMesh& mesh, const Vector3& at) {
    dtCrowd* crowd = mesh.crowd();
    if (crowd == nullptr || !settingsFinite(*this)) {
        return false;
    }
    if (radius > mesh.maxAgentRadius()) {
        if (!m_refusedWarned) {
            // One flag serves both refusals below and here, because join is retried every frame
            // and would otherwise flood the log.
            m_refusedWarned = true;
            engine::Log::warning("Navigation: agent on \"" + gameObject().name() +
                                 "\" is wider than the crowd's " +
                                 "largest agent radius; it stays off the mesh");
        }
        return false;
    }
    // Placed only within its own height of the mesh: one spawned high above waits until it lands.
    const float half[3] = {radius, height, radius};
    float nearest[3];
    if (nearestPoly(mesh, at, half, nearest) == 0) {
        return false;
    }
    dtCrowdAgentParams p{};
    p.radius = radius;
    p.height = height;
    p.maxSpeed = speed;
    p.maxAcceleration = acceleration;
    p.collisionQueryRange = radius * 12.0f;
    p.pathOptimizationRange = radius * 30.0f;
    const int index = crowd->addAgent(nearest, &p);
    if (index < 0) {
        if (!m_refusedWarned) {
            m_refusedWarned = true;
            engine::Log::warning("Navigation: the crowd is full; agent on \"" + gameObject().name() +
                                 "\" stays off the mesh");
        }
        return false;
    }
    m_index = index;
    m_position = toVector(nearest);
    // The block passed to addAgent lacks the steering flags and ignores a stop or arrival, so the
    // full set replaces it before the crowd next moves.
    pushParams(mesh);
    return true;
}

// Returns false when the request could not be placed. Callers store the negated result in
// m_requestPending, so a failure is tried again in the next beforeCrowd.
bool NavMeshAgent::requestTarget(NavMesh& mesh) {
    m_requestPending = false;
    dtCrowd* crowd = mesh.crowd();
    if (crowd == nullptr || m_index < 0) {
        return false;
    }
    const float half[3] = {std::max(1.0f, radius * 2.0f), height, std::max(1.0f, radius * 2.0f)};
    float nearest[3];
    // The polygon is looked up again instead of being remembered from setDestination, because a
    // Detour reference goes stale once its tile is rebuilt.
    const dtPolyRef ref = nearestPoly(mesh, m_destination, half, nearest);
    if (ref == 0) {
        return false;
    }
    return crowd->requestMoveTarget(m_index, ref, nearest);
}

// On failure the earlier destination stays in force. True means the target was accepted, not that
// a path exists: an agent outside the crowd just keeps it until it joins.
bool NavMeshAgent::setDestination(const Vector3& target) {
    NavMesh* m = mesh();
    if (m == nullptr || !target.isFinite()) {
        return false;
    }
    const float half[3] = {std::max(1.0f, radius * 2.0f), height, std::max(1.0f, radius * 2.0f)};
    float nearest[3];
    if (nearestPoly(*m, target, half, nearest) == 0) {
        return false;
    }
    m_destination = toVector(nearest);
    m_hasDestination = true;
    // Cleared before pushParams, which would otherwise keep the top speed at zero after an earlier
    // arrival.
    m_arrived = false;
    m_remaining = kInfinity;
    if (m_index >= 0) {
        pushParams(*m);
        m_requestPending = !requestTarget(*m);
    } else {
        m_requestPending = true;
    }
    return true;
}

bool NavMeshAgent::pathPending() const {
    if (m_index < 0 || m_mesh == nullptr || m_mesh->crowd() == nullptr) {
        return false;
    }
    if (m_requestPending) {
        return true;
    }
    const dtCrowdAgent* ag = m_mesh->crowd()->getAgent(m_index);
    return ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool NavMeshAgent::hasPath() const {
    if (m_index < 0 || m_mesh == nullptr || m_mesh->crowd() == nullptr || !m_hasDestination) {
        return false;
    }
    const dtCrowdAgent* ag = m_mesh->crowd()->getAgent(m_index);
    return ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getPathCount() > 0;
}

void NavMeshAgent::setIsStopped(bool stopped) {
    m_stopped = stopped;
    // Uses the pointer directly so that stopping an agent never triggers a mesh build; without a
    // crowd slot the flag takes effect when join pushes parameters.
    if (m_mesh != nullptr) {
        pushParams(*m_mesh);
    }
}

bool NavMeshAgent::warp(const Vector3& position) {
    NavMesh* m = mesh();
    if (m == nullptr || !position.isFinite()) {
        return false;
    }
    const float half[3] = {radius, height, radius};
    float nearest[3];
    if (nearestPoly(*m, position, half, nearest) == 0) {
        return false;
    }
    // Leaving and joining again discards the old corridor and velocity. It also marks a held
    // destination as pending, so the path is planned anew from the new place.
    leaveCrowd();
    if (!join(*m, toVector(nearest))) {
        return false;
    }
    if (updatePosition) {
        transform().setPosition(m_position);
    }
    // Read back from the transform, so the next beforeCrowd doesn't mistake this move for an
    // outside one.
    m_written = transform().position();
    m_hasWritten = true;
    if (m_requestPending) {
        m_requestPending = !requestTarget(*m);
    }
    return true;
}

void NavMeshAgent::beforeCrowd(NavMesh& mesh) {
    if (!isActiveAndEnabled()) {
        return;
    }
    const Vector3 at = transform().position();
    if (m_index < 0) {
        if (!join(mesh, at)) {
            clearMotion();
            return;
        }
        m_written = at;
        m_hasWritten = true;
    } else if (updatePosition && m_hasWritten &&
               (m_followsObject || Vector3::distance(at, m_written) > 1e-4f)) {
        // Something else moves the object (its body, or a script that set it): the agent follows it over
        // the surface each frame, even when the body stood still while the crowd went on, or, after a
        // jump further than a few strides, is placed again.
        dtCrowd* crowd = mesh.crowd();
        dtCrowdAgent* ag = crowd->getEditableAgent(m_index);
        // The limit is 2 m for a radius of 0.5: an object 1.5 m from the agent drags it along the
        // surface, one 3 m away makes it rejoin.
        if (Vector3::distance(at, m_position) <= std::max(1.0f, radius * 4.0f)) {
            const dtQueryFilter* filter = crowd->getFilter(ag->params.queryFilterType);
            const float p[3] = {at.x, at.y, at.z};
            ag->corridor.movePosition(p, mesh.query(), filter);
            // The corridor may stop short of the requested point at a mesh edge, so the crowd's
            // position is taken from the corridor to keep the two in agreement.
            dtVcopy(ag->npos, ag->corridor.getPos());
            m_position = toVector(ag->npos);
        } else {
            leaveCrowd();
            if (!join(mesh, at)) {
                return;
            }
        }
    }
    pushParams(mesh);
    if (m_requestPending && m_hasDestination) {
        m_requestPending = !requestTarget(mesh);
    }
}

void NavMeshAgent::afterCrowd(NavMesh& mesh, float dt) {
    if (m_index < 0 || !isActiveAndEnabled() || mesh.crowd() == nullptr) {
        return;
    }
    const dtCrowdAgent* ag = mesh.crowd()->getAgent(m_index);
    m_position = toVector(ag->npos);
    m_velocity = toVector(ag->vel);
    m_desiredVelocity = toVector(ag->nvel);

    m_remaining = kInfinity;
    if (m_hasDestination && !pathPending() && hasPath()) {
        // For an agent at (0,0,0) with corners (3,0,0) and (3,0,4), neither the path's end, and a
        // target at (3,0,10), the sum is 3 + 4 + 6 = 13 m.
        float d = 0.0f;
        Vector3 previous = m_position;
        for (int i = 0; i < ag->ncorners; ++i) {
            const Vector3 corner = toVector(&ag->cornerVerts[i * 3]);
            d += Vector3::distance(previous, corner);
            previous = corner;
        }
        // The crowd keeps only the next few corners; the rest is counted as a straight line.
        if (ag->ncorners == 0 || (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END) == 0) {
            d += Vector3::distance(previous, toVector(ag->targetPos));
        }
        m_remaining = d;
        if (!m_arrived && d <= std::max(stoppingDistance, kArrival)) {
            // Arrival latches until the next setDestination, so an agent nudged away afterwards
            // doesn't walk back. Pushing now makes the zero top speed count from the next crowd
            // update.
            m_arrived = true;
            pushParams(mesh);
        }
    }
    if (m_arrived || m_stopped) {
        m_desiredVelocity = {};
    }

    auto* body = getComponent<engine::Rigidbody>();
    if (body == nullptr) {
        body = gameObject().getComponentInParent<engine::Rigidbody>();
    }
    // A non-kinematic body, on the object or a parent, owns the motion. The transform is then left
    // alone and the next beforeCrowd pulls the agent to it.
    m_followsObject = body != nullptr && !body->isKinematic();
    if (updatePosition && !m_followsObject) {
        transform().setPosition(m_position);
    }
    m_written = transform().position();
    m_hasWritten = true;

    // Dropping the vertical part keeps the object upright on slopes, and the 0.1 m/s threshold
    // holds its heading when it barely moves. At 120 degrees per second and a dt of 0.02 it turns
    // at most 2.4 degrees.
    const Vector3 flat{m_velocity.x, 0.0f, m_velocity.z};
    if (updateRotation && flat.magnitude() > 0.1f && std::isfinite(angularSpeed)) {
        const engine::Quaternion want = engine::Quaternion::lookRotation(flat);
        transform().setRotation(engine::Quaternion::rotateTowards(transform().rotation(), want,
                                                                  std::max(0.0f, angularSpeed) * dt));
    }
}

} // namespace kit
