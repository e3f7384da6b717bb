/*
 * Gives boxes one contact per nearby corner against static planes, and drops pairs that are clear
 * of a plane before the narrow phase sees them. The near callback gets each overlapping pair
 * first: it either discards the pair's old points or passes it to Bullet's default callback, which
 * creates a BoxPlaneAlgorithm through the registered create functions when the pair has none yet
 * and then runs it. Two create functions are needed because Bullet looks them up by ordered shape
 * types. The dispatcher keeps raw pointers to them, so PlaneContacts must outlive their use.
 */
#include "platform/physics/plane_contacts.hpp"

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <new>

namespace engine {

namespace {

/// A box against a static plane: every corner closer to the plane than the manifold's reach is a contact
/// point (the manifold keeps the four that span the most area).
class BoxPlaneAlgorithm final : public btCollisionAlgorithm {
  public:
    // Takes the box first whatever the pair's order. A manifold passed in through info is
    // borrowed; otherwise one is requested from the dispatcher and owned here. If the dispatcher
    // refuses the pair, m_manifold stays null and the other methods do nothing.
    BoxPlaneAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* box,
                      const btCollisionObjectWrapper* plane)
        : btCollisionAlgorithm(info), m_manifold(info.m_manifold) {
        if (m_manifold == nullptr &&
            m_dispatcher->needsCollision(box->getCollisionObject(), plane->getCollisionObject())) {
            // With the box as first body in both pair orders, a single normal direction, from
            // plane to box, fits the owned manifold either way.
            m_manifold = m_dispatcher->getNewManifold(box->getCollisionObject(), plane->getCollisionObject());
            m_ownManifold = true;
        }
    }
    // A borrowed manifold belongs to whoever passed it in, so releasing it here would release it
    // twice.
    ~BoxPlaneAlgorithm() override {
        if (m_ownManifold && m_manifold != nullptr) {
            m_dispatcher->releaseManifold(m_manifold);
        }
    }
    BoxPlaneAlgorithm(const BoxPlaneAlgorithm&) = delete;
    BoxPlaneAlgorithm& operator=(const BoxPlaneAlgorithm&) = delete;
    BoxPlaneAlgorithm(BoxPlaneAlgorithm&&) = delete;
    BoxPlaneAlgorithm& operator=(BoxPlaneAlgorithm&&) = delete;

    // processCollision receives its wrappers in the pair's own order, not the constructor's, so it
    // needs this flag to tell which one is the box.
    void setSwapped(bool swapped) { m_swapped = swapped; }

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& /*info*/, btManifoldResult* result) override {
        if (m_manifold == nullptr) {
            return;
        }
        const btCollisionObjectWrapper* boxWrap = m_swapped ? body1 : body0;
        const btCollisionObjectWrapper* planeWrap = m_swapped ? body0 : body1;
        const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
        const auto* plane = static_cast<const btStaticPlaneShape*>(planeWrap->getCollisionShape());
        // Must come before any addContactPoint, which writes into the manifold set here.
        result->setPersistentManifold(m_manifold);

        const btTransform& planeTransform = planeWrap->getWorldTransform();
        // The plane in world space is the set of points p with normal · p = offset. An unrotated
        // plane with constant 0 on an object at y = 2 gives normal (0, 1, 0) and offset 2.
        const btVector3 normal = planeTransform.getBasis() * plane->getPlaneNormal();
        const btScalar offset = plane->getPlaneConstant() + normal.dot(planeTransform.getOrigin());
        const btTransform& boxTransform = boxWrap->getWorldTransform();
        const btVector3 half = box->getHalfExtentsWithMargin();
        // The same threshold at which Bullet discards kept points, so a corner slightly above the
        // plane already counts, with a positive distance.
        const btScalar reach = m_manifold->getContactBreakingThreshold();
        // The box's lowest point over the plane first: most boxes are nowhere near it.
        const btVector3 localNormal = boxTransform.getBasis().transpose() * normal;
        // The half extents projected on the normal give how far the box reaches towards the plane.
        // With half extents 0.5 and the centre 0.6 up, a level box has its lowest point at 0.1;
        // turned 45 degrees about z it reaches 0.707 down, to about -0.107.
        const btScalar centre = normal.dot(boxTransform.getOrigin()) - offset;
        const btScalar lowest =
            centre - (std::fabs(localNormal.x()) * half.x() + std::fabs(localNormal.y()) * half.y() +
                      std::fabs(localNormal.z()) * half.z());
        if (lowest < reach) {
            // The three low bits of i pick the sign on each axis: i = 5 is binary 101 and gives
            // the corner (+x, -y, +z).
            for (int i = 0; i < 8; ++i) {
                const btVector3 corner((i & 1) != 0 ? half.x() : -half.x(),
                                       (i & 2) != 0 ? half.y() : -half.y(),
                                       (i & 4) != 0 ? half.z() : -half.z());
                const btVector3 world = boxTransform * corner;
                const btScalar distance = normal.dot(world) - offset;
                if (distance < reach) {
                    // The point handed over is the corner projected onto the plane, and a negative
                    // distance is penetration: a corner at y = -0.02 over the plane y = 0 gives a
                    // point at y = 0 with distance -0.02.
                    result->addContactPoint(normal, world - normal * distance, distance);
                }
            }
        }
        // Runs even when no corner was in reach, so that points kept from earlier steps go once
        // the box lifts off. A borrowed manifold is left for its owner to refresh.
        if (m_ownManifold) {
            result->refreshContactPoints();
        }
    }

    btScalar calculateTimeOfImpact(btCollisionObject* /*body0*/, btCollisionObject* /*body1*/,
                                   const btDispatcherInfo& /*info*/, btManifoldResult* /*result*/) override {
        return btScalar(1); // the world's own swept test handles fast bodies
    }

    // Reports only an owned manifold; a borrowed one is its owner's to report. nearCallback finds
    // the points to drop through this.
    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (m_manifold != nullptr && m_ownManifold) {
            manifolds.push_back(m_manifold);
        }
    }

  private:
    btPersistentManifold* m_manifold{nullptr};
    bool m_ownManifold{false};
    bool m_swapped{false};
};

/// The broadphase pairs every body with an infinite plane. A body whose bounds (which already reach a
/// little past its shape) are clear of the plane cannot touch it this step: its pair is skipped, and
/// whatever points it kept from before are dropped, as the narrow phase would have dropped them.
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const bool planeA = isPlane(a);
    if (planeA || isPlane(b)) {
        const btBroadphaseProxy* other = planeA ? pair.m_pProxy1 : pair.m_pProxy0;
        // A clearance of exactly zero still goes to the narrow phase.
        if (planeClearance(planeA ? *a : *b, other->m_aabbMin, other->m_aabbMax) > btScalar(0)) {
            if (pair.m_algorithm != nullptr) {
                btManifoldArray manifolds;
                pair.m_algorithm->getAllContactManifolds(manifolds);
                for (int i = 0; i < manifolds.size(); ++i) {
                    // The algorithm and its manifold stay with the pair for reuse, so stale points
                    // would remain visible to the solver unless cleared here.
                    if (manifolds[i]->getNumContacts() > 0) {
                        manifolds[i]->clearManifold();
                    }
                }
            }
            return;
        }
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

} // namespace

bool isPlane(const btCollisionObject* object) {
    return object->getCollisionShape()->getShapeType() == STATIC_PLANE_PROXYTYPE;
}

// The object must be one that isPlane accepts, as the shape is cast unchecked. Bounds from y = 1
// to y = 3 over the plane y = 0 have centre 2 and half height 1, so the result is 1. For a tilted
// plane this measures the nearest corner of the bounds, so it never overstates the gap of what
// they enclose.
float planeClearance(const btCollisionObject& planeObject, const btVector3& min, const btVector3& max) {
    const auto* plane = static_cast<const btStaticPlaneShape*>(planeObject.getCollisionShape());
    const btTransform& t = planeObject.getWorldTransform();
    const btVector3 normal = t.getBasis() * plane->getPlaneNormal();
    const btScalar offset = plane->getPlaneConstant() + normal.dot(t.getOrigin());
    const btVector3 centre = (min + max) * btScalar(0.5);
    const btVector3 half = (max - min) * btScalar(0.5);
    return normal.dot(centre) - offset -
           (std::fabs(normal.x()) * half.x() + std::fabs(normal.y()) * half.y() +
            std::fabs(normal.z()) * half.z());
}

struct PlaneContacts::BoxPlaneFunc final : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override {
        // The storage belongs to the dispatcher, hence the placement new: the dispatcher's user
        // destroys the algorithm and returns the memory, and nothing may delete it.
        void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(BoxPlaneAlgorithm));
        auto* algorithm = m_swapped ? new (memory) BoxPlaneAlgorithm(info, body1, body0)
                                    : new (memory) BoxPlaneAlgorithm(info, body0, body1);
        algorithm->setSwapped(m_swapped);
        return algorithm;
    }
};

PlaneContacts::PlaneContacts()
    : m_boxPlane(std::make_unique<BoxPlaneFunc>()), m_planeBox(std::make_unique<BoxPlaneFunc>()) {
    m_planeBox->m_swapped = true;
}

// Defined here because destroying the unique_ptrs needs the complete BoxPlaneFunc, which the
// header only declares.
PlaneContacts::~PlaneContacts() = default;

// A pair keeps the algorithm it was first given, so this has to run before any box and plane pair
// is processed.
void PlaneContacts::install(btCollisionDispatcher& dispatcher) {
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, STATIC_PLANE_PROXYTYPE, m_boxPlane.get());
    dispatcher.registerCollisionCreateFunc(STATIC_PLANE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, m_planeBox.get());
    dispatcher.setNearCallback(&nearCallback);
}

} // namespace engine
