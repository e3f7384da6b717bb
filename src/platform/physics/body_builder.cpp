/*
 * Works out how a body's mass is spread and sets up the Bullet objects that carry it.
 * computeMassProperties() finds the common centre from the part volumes, sums the inertia of the
 * parts about it and reduces the tensor to principal moments and axes. buildBodyShape() places the
 * parts in the simulated frame given by the caller. makeBulletBody() creates a body on such a
 * shape, and configureBulletBody() sets an existing one up again with new mass, shape and flags.
 */
#include "platform/physics/body_builder.hpp"

#include "platform/physics/bullet_convert.hpp"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <cmath>

namespace engine {

using bt::fromBt;
using bt::toBt;

void computeMassProperties(const std::vector<MassPart>& parts, const MassSettings& settings,
                           MassProperties& properties) {
    if (!settings.autoCenterOfMass && !settings.autoInertia) {
        return;
    }
    const float mass = settings.mass;
    // Uniform density over the solid parts, positions in the object's frame (no scale).
    double volume = 0.0;
    double cx = 0.0;
    double cy = 0.0;
    double cz = 0.0;
    for (const MassPart& c : parts) {
        const double v = c.volume;
        volume += v;
        cx += v * c.localPosition.x;
        cy += v * c.localPosition.y;
        cz += v * c.localPosition.z;
    }
    // Written as a negation so that a NaN total also ends here; the divisions by volume below need
    // a positive value.
    if (!(volume > 0.0)) {
        // No solid colliders to measure: the object's bounds stand in, taken as a solid unit box scaled
        // by the object's transform (the engine keeps no mesh bounds of its own).
        if (settings.autoCenterOfMass) {
            properties.centerOfMass = {};
        }
        if (settings.autoInertia) {
            // Solid box formula: mass 12 and scale (1, 2, 3) give k = 1 and moments (13, 10, 5).
            // Mirrored axes count by their size, and the lower limit keeps a flattened scale from
            // giving zero moments.
            const Vector3 ls = settings.lossyScale;
            const Vector3 s =
                Vector3::max({std::fabs(ls.x), std::fabs(ls.y), std::fabs(ls.z)}, {1e-3f, 1e-3f, 1e-3f});
            const float k = mass / 12.0f;
            properties.inertia = {k * (s.y * s.y + s.z * s.z), k * (s.x * s.x + s.z * s.z),
                                  k * (s.x * s.x + s.y * s.y)};
            properties.inertiaRotation = Quaternion::identity();
        }
        return;
    }
    if (settings.autoCenterOfMass) {
        properties.centerOfMass = {static_cast<float>(cx / volume), static_cast<float>(cy / volume),
                                   static_cast<float>(cz / volume)};
    }
    if (!settings.autoInertia) {
        return;
    }
    // Either the centre computed above or, with autoCenterOfMass off, the body's own setting; the
    // inertia is taken about whichever it is.
    const Vector3 center = properties.centerOfMass;
    // Mass is shared out by volume: 6 kg over parts of 1 and 2 m³ gives a density of 2 and part
    // masses of 2 and 4 kg.
    const double density = mass / volume;
    double t[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    for (const MassPart& c : parts) {
        const double m = density * c.volume;
        const Vector3 unit = c.unitInertia;
        const double d[3] = {unit.x * density, unit.y * density, unit.z * density};
        const btMatrix3x3 r(toBt(c.localRotation));
        // Own inertia turned into the object's frame: R·D·Rᵀ.
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                double s = 0.0;
                for (int k = 0; k < 3; ++k) {
                    s += static_cast<double>(r[i][k]) * d[k] * static_cast<double>(r[j][k]);
                }
                t[i][j] += s;
            }
        }
        // Parallel axes to the centre of mass.
        const double off[3] = {c.localPosition.x - center.x, c.localPosition.y - center.y,
                               c.localPosition.z - center.z};
        const double dd = off[0] * off[0] + off[1] * off[1] + off[2] * off[2];
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                // A 3 kg part offset by (2, 0, 0) has dd = 4, so it adds 0 about x and 12 about y
                // and z.
                t[i][j] += m * ((i == j ? dd : 0.0) - off[i] * off[j]);
            }
        }
    }
    Vector3 inertia;
    // The tensor is symmetric, so the three terms above the diagonal are enough. The limit is
    // relative to the trace, so it works alike for tiny and huge bodies, and aligned bodies keep
    // the exact identity rotation.
    const double offDiagonal = std::fabs(t[0][1]) + std::fabs(t[0][2]) + std::fabs(t[1][2]);
    const double trace = t[0][0] + t[1][1] + t[2][2];
    if (offDiagonal <= 1e-7 * trace) {
        inertia = {static_cast<float>(t[0][0]), static_cast<float>(t[1][1]), static_cast<float>(t[2][2])};
        properties.inertiaRotation = Quaternion::identity();
    } else {
        btMatrix3x3 tensor(
            static_cast<float>(t[0][0]), static_cast<float>(t[0][1]), static_cast<float>(t[0][2]),
            static_cast<float>(t[1][0]), static_cast<float>(t[1][1]), static_cast<float>(t[1][2]),
            static_cast<float>(t[2][0]), static_cast<float>(t[2][1]), static_cast<float>(t[2][2]));
        btMatrix3x3 axes;
        // Makes tensor diagonal in place and leaves in axes the rotation from the principal axes
        // to the object's frame.
        tensor.diagonalize(axes, 1e-7f, 32);
        inertia = {tensor[0][0], tensor[1][1], tensor[2][2]};
        btQuaternion q;
        axes.getRotation(q);
        properties.inertiaRotation = fromBt(q).normalized();
    }
    // Bullet takes a zero moment as infinite resistance to turning about that axis, so each moment
    // gets a small minimum: 1e-6 for 1000 kg, 1e-9 for 1 kg or less.
    const float floor = 1e-9f * std::max(1.0f, mass);
    properties.inertia = Vector3::max(inertia, {floor, floor, floor});
}

std::unique_ptr<btCollisionShape> buildBodyShape(const std::vector<CompoundChild>& children,
                                                 const btTransform& toFrame) {
    if (children.empty()) {
        return std::make_unique<btEmptyShape>();
    }
    // The compound only points at its child shapes and does not delete them, so they must outlive
    // it.
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(children.size()));
    for (const CompoundChild& child : children) {
        compound->addChildShape(toFrame * toBt(child.localPosition, child.localRotation), child.shape);
    }
    return compound;
}

std::unique_ptr<btRigidBody> makeBulletBody(btCollisionShape& shape, float mass, const Vector3& inertia) {
    // There is no motion state, so Bullet does not report poses back by itself; they have to be
    // read from the body.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, toBt(inertia));
    info.m_friction = kBodyFriction;
    info.m_restitution = 0.0f;
    info.m_linearDamping = 0.0f;
    info.m_angularDamping = 0.0f;
    info.m_linearSleepingThreshold = 0.0f;
    info.m_angularSleepingThreshold = 0.0f;
    return std::make_unique<btRigidBody>(info);
}

void configureBulletBody(btRigidBody& rb, btCollisionShape& shape, float mass, const Vector3& inertia,
                         bool kinematic) {
    rb.setCollisionShape(&shape);
    // Must come before the flags are read: Bullet sets or clears its static flag here depending on
    // whether mass is zero, and writing back older flags would undo that.
    rb.setMassProps(mass, toBt(inertia));
    int flags = rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (kinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    // Contact points that friction holds stay where they first touched, and friction pulls back to them:
    // resting bodies do not slide off their contacts a little at every step.
    flags |= btCollisionObject::CF_HAS_FRICTION_ANCHOR;
    rb.setCollisionFlags(flags);
    // Keep Bullet's implicit gyroscopic term: without it, bodies lose their cross-axis coupling.
    rb.setFlags(BT_DISABLE_WORLD_GRAVITY | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    rb.setGravity(btVector3(0, 0, 0));
    rb.setDamping(0.0f, 0.0f);
    // Bullet lets a body sleep when its speeds are below these thresholds, and no speed is below
    // zero.
    rb.setSleepingThresholds(0.0f, 0.0f);
}

} // namespace engine
