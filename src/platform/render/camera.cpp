/*
 * Converts points between world, camera, viewport and screen space, and registers enabled cameras
 * with the render system. World points pass through camera space to the viewport and then to
 * pixels, and the inverse functions retrace those steps. Both directions take their proportions
 * from aspect and pixelRect, which are recomputed from the current settings and screen size at
 * each call. The static lookups read the render system's list, so they see only registered
 * cameras.
 */
#include "platform/render/camera.hpp"

#include "platform/registry.hpp"
#include "platform/render/render_system.hpp"
#include "platform/runtime.hpp"
#include "platform/screen.hpp"
#include "platform/transform.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

Camera::~Camera() {
    // Keeps the render system from holding a pointer to a destroyed camera. The runtime or the
    // system may be absent by now, and then there is no list to leave.
    if (Runtime* rt = Runtime::current()) {
        if (RenderSystem* rs = rt->findSystem<RenderSystem>()) {
            rs->removeCamera(*this);
        }
    }
}

void Camera::onEnable() {
    // Needs a current runtime. The render system lists this camera until onDisable or the
    // destructor removes it.
    Runtime::current()->system<RenderSystem>().addCamera(*this);
}

void Camera::onDisable() {
    if (RenderSystem* rs = Runtime::current()->findSystem<RenderSystem>()) {
        rs->removeCamera(*this);
    }
}

void Camera::fields(FieldVisitor& visitor) {
    visitor.field("fieldOfView", fieldOfView);
    visitor.field("nearClipPlane", nearClipPlane);
    visitor.field("farClipPlane", farClipPlane);
    visitor.field("depth", depth);
    visitor.field("orthographic", orthographic);
    visitor.field("orthographicSize", orthographicSize);
    // The visitor has no Vector4 overload, so rect travels as a list of four floats and is copied
    // back afterwards. A list of any other length leaves rect as it was.
    std::vector<float> rv{rect.x, rect.y, rect.z, rect.w};
    visitor.field("rect", rv);
    if (rv.size() == 4) {
        rect = {rv[0], rv[1], rv[2], rv[3]};
    }
    visitor.field("backgroundColor", backgroundColor);
    visitor.field("cullingMask", cullingMask);
}

Vector4 Camera::pixelRect() const {
    const auto w = static_cast<float>(Screen::width());
    const auto h = static_cast<float>(Screen::height());
    const float x0 = std::clamp(rect.x, 0.0f, 1.0f);
    const float y0 = std::clamp(rect.y, 0.0f, 1.0f);
    // The far edges are clamped rather than the size, so a rect partly off screen is cut: x -0.5
    // with width 1 covers 0 to 0.5, which is 400 pixels of an 800 pixel screen.
    const float x1 = std::clamp(rect.x + rect.z, 0.0f, 1.0f);
    const float y1 = std::clamp(rect.y + rect.w, 0.0f, 1.0f);
    return {x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h};
}

int Camera::pixelWidth() const {
    return static_cast<int>(std::lround(pixelRect().z));
}

int Camera::pixelHeight() const {
    return static_cast<int>(std::lround(pixelRect().w));
}

float Camera::aspect() const {
    if (m_aspect > 0.0f) {
        return m_aspect;
    }
    const Vector4 r = pixelRect();
    // A rect without height gives 1 instead of dividing by zero.
    return r.w > 0.0f ? r.z / r.w : 1.0f;
}

Vector3 Camera::toCameraSpace(const Vector3& world) const {
    const Transform& t = transform();
    // Undoes the translation first and the rotation second, the reverse of fromCameraSpace.
    return t.rotation().inverse() * (world - t.position());
}

Vector3 Camera::fromCameraSpace(const Vector3& local) const {
    const Transform& t = transform();
    return t.position() + t.rotation() * local;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // Unit scale keeps the matrix in agreement with toCameraSpace, which ignores the transform's
    // scale too.
    return Matrix4x4::trs(t.position(), t.rotation(), Vector3::one()).inverseAffine();
}

Vector3 Camera::worldToViewportPoint(const Vector3& world) const {
    const Vector3 local = toCameraSpace(world);
    const float a = aspect();
    float x = 0.0f;
    float y = 0.0f;
    if (orthographic) {
        // A zero size would divide by zero below.
        const float size = orthographicSize != 0.0f ? orthographicSize : 1e-6f;
        x = local.x / (size * a);
        y = local.y / size;
    } else {
        // Perspective divide by depth; a point behind the camera comes out mirrored, as the
        // projection does, and the caller tells it by z < 0.
        const float tanHalf = std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
        // Depths too close to zero are pushed to 1e-7 with their sign kept, so the division stays
        // finite and the point stays on its side of the camera. The returned z is still the real
        // depth.
        const float z = std::abs(local.z) < 1e-7f ? std::copysign(1e-7f, local.z) : local.z;
        x = local.x / (z * tanHalf * a);
        y = local.y / (z * tanHalf);
    }
    // Maps -1..1 to 0..1. In perspective with a 90 degree field of view and aspect 1, the local
    // point (2, 1, 4) gives x 0.5 and y 0.25, hence (0.75, 0.625, 4).
    return {x * 0.5f + 0.5f, y * 0.5f + 0.5f, local.z};
}

Vector3 Camera::viewportToWorldPoint(const Vector3& viewport) const {
    const float nx = viewport.x * 2.0f - 1.0f;
    const float ny = viewport.y * 2.0f - 1.0f;
    const float z = viewport.z;
    const float a = aspect();
    Vector3 local;
    if (orthographic) {
        // Depth does not widen an orthographic view, so z passes through without scaling x and y.
        local = {nx * orthographicSize * a, ny * orthographicSize, z};
    } else {
        const float tanHalf = std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
        // The half height of the view at depth z is tanHalf * z, so at z 0 every viewport point
        // lands on the camera's position.
        local = {nx * tanHalf * a * z, ny * tanHalf * z, z};
    }
    return fromCameraSpace(local);
}

Vector3 Camera::viewportToScreenPoint(const Vector3& viewport) const {
    const Vector4 r = pixelRect();
    return {r.x + viewport.x * r.z, r.y + viewport.y * r.w, viewport.z};
}

Vector3 Camera::screenToViewportPoint(const Vector3& screen) const {
    const Vector4 r = pixelRect();
    // An axis on which the rect has no pixels yields 0 instead of a division by zero.
    return {r.z > 0.0f ? (screen.x - r.x) / r.z : 0.0f, r.w > 0.0f ? (screen.y - r.y) / r.w : 0.0f, screen.z};
}

Vector3 Camera::worldToScreenPoint(const Vector3& world) const {
    return viewportToScreenPoint(worldToViewportPoint(world));
}

Vector3 Camera::screenToWorldPoint(const Vector3& screen) const {
    return viewportToWorldPoint(screenToViewportPoint(screen));
}

Ray Camera::viewportPointToRay(const Vector3& viewport) const {
    const Vector3 origin = viewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    if (orthographic) {
        return Ray(origin, transform().forward());
    }
    // A second point at depth 1 sets the direction, measured from the camera's position where all
    // perspective rays meet. Measuring from origin would fail for a near plane at 1, where both
    // points coincide.
    const Vector3 through = viewportToWorldPoint({viewport.x, viewport.y, 1.0f});
    return Ray(origin, through - transform().position());
}

Ray Camera::screenPointToRay(const Vector3& screen) const {
    return viewportPointToRay(screenToViewportPoint(screen));
}

Camera* Camera::main() {
    Runtime* rt = Runtime::current();
    RenderSystem* rs = rt != nullptr ? rt->findSystem<RenderSystem>() : nullptr;
    if (rs == nullptr) {
        return nullptr;
    }
    // Goes by the render system's own order, not by depth, so with several tagged cameras the
    // earliest in that list wins.
    for (Camera* c : rs->cameras()) {
        if (c->compareTag(kMainCameraTag)) {
            return c;
        }
    }
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    Runtime* rt = Runtime::current();
    RenderSystem* rs = rt != nullptr ? rt->findSystem<RenderSystem>() : nullptr;
    if (rs == nullptr) {
        return {};
    }
    // Sorts a copy, leaving the render system's list untouched; the stable sort keeps cameras of
    // equal depth in list order.
    std::vector<Camera*> out = rs->cameras();
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

int Camera::allCamerasCount() {
    // Builds and sorts the whole list to count it; a caller that also needs the cameras can take
    // the size of allCameras.
    return static_cast<int>(allCameras().size());
}

} // namespace engine
