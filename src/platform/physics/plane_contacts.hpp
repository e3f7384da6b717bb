#pragma once

// Contacts against infinite ground planes. Bullet finds one point per step between a box and a plane
// and makes up the rest of the patch by turning the box a little and colliding again; the made-up points
// sit slightly off the real corners, so stacks on the plane jitter and creep. Here a box's corners
// within reach of the plane are its contacts, exactly. And since a plane's bounds overlap everything,
// every body in the world is paired with it: pairs whose bounds are clear of the plane cost nothing.

#include <memory>

class btCollisionDispatcher;
class btCollisionObject;
class btVector3;

namespace engine {

/// Installs the box–plane contacts and the far-pair filter on a world's dispatcher; it must outlive the
/// dispatcher's use of them.
/// Whether an object is an infinite static plane.
[[nodiscard]] bool isPlane(const btCollisionObject* object);
/// How far a box (world bounds) lies above a static plane object; negative when it reaches through it.
[[nodiscard]] float planeClearance(const btCollisionObject& plane, const btVector3& min,
                                   const btVector3& max);

class PlaneContacts {
  public:
    PlaneContacts();
    ~PlaneContacts();
    PlaneContacts(const PlaneContacts&) = delete;
    PlaneContacts& operator=(const PlaneContacts&) = delete;
    PlaneContacts(PlaneContacts&&) = delete;
    PlaneContacts& operator=(PlaneContacts&&) = delete;

    void install(btCollisionDispatcher& dispatcher);

  private:
    struct BoxPlaneFunc;
    std::unique_ptr<BoxPlaneFunc> m_boxPlane;
    std::unique_ptr<BoxPlaneFunc> m_planeBox;
};

} // namespace engine
