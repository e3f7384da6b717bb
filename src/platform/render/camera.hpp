#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/render/ray.hpp"

#include <vector>

namespace engine {

/// A view into the world. Camera space: the camera's position and rotation (scale ignored), +Z
/// forward, +Y up. Viewport points run 0..1 across the camera's rect from the bottom left, with z the
/// distance in front of the camera; screen points are pixels from the bottom left of Screen.
class Camera final : public Behaviour {
    ENGINE_COMPONENT(Camera)
  public:
    static constexpr std::string_view kMainCameraTag = "MainCamera";

    Camera() = default;
    ~Camera() override;
    void onEnable() override;
    void onDisable() override;
    void fields(FieldVisitor& visitor) override;

    /// Vertical field of view in degrees.
    float fieldOfView{60.0f};
    float nearClipPlane{0.3f};
    float farClipPlane{1000.0f};
    /// Cameras draw in increasing depth.
    float depth{0.0f};
    bool orthographic{false};
    /// Half the view height in world units (orthographic only).
    float orthographicSize{5.0f};
    /// Normalized part of the screen: x, y, width, height.
    Vector4 rect{0.0f, 0.0f, 1.0f, 1.0f};
    Color backgroundColor{0.19215687f, 0.3019608f, 0.4745098f, 0.0f};
    /// Layers drawn (bit per layer; all by default).
    int cullingMask{-1};

    /// Width over height of the camera's pixel rect, unless set.
    [[nodiscard]] float aspect() const;
    /// Fixes the aspect; 0 or less follows the screen again.
    void setAspect(float aspect) { m_aspect = aspect; }
    void resetAspect() { m_aspect = 0.0f; }
    /// The camera's part of the screen in pixels: x, y, width, height.
    [[nodiscard]] Vector4 pixelRect() const;
    [[nodiscard]] int pixelWidth() const;
    [[nodiscard]] int pixelHeight() const;

    [[nodiscard]] Vector3 worldToViewportPoint(const Vector3& world) const;
    [[nodiscard]] Vector3 worldToScreenPoint(const Vector3& world) const;
    /// viewport.z is the distance in front of the camera.
    [[nodiscard]] Vector3 viewportToWorldPoint(const Vector3& viewport) const;
    [[nodiscard]] Vector3 screenToWorldPoint(const Vector3& screen) const;
    [[nodiscard]] Vector3 viewportToScreenPoint(const Vector3& viewport) const;
    [[nodiscard]] Vector3 screenToViewportPoint(const Vector3& screen) const;
    /// From the near plane through the point (z ignored).
    [[nodiscard]] Ray viewportPointToRay(const Vector3& viewport) const;
    [[nodiscard]] Ray screenPointToRay(const Vector3& screen) const;
    /// World to camera space (+Z forward).
    [[nodiscard]] Matrix4x4 worldToCameraMatrix() const;

    /// The first enabled camera tagged "MainCamera", or nullptr.
    [[nodiscard]] static Camera* main();
    /// Enabled cameras, by depth (then in the order they were enabled).
    [[nodiscard]] static std::vector<Camera*> allCameras();
    [[nodiscard]] static int allCamerasCount();

  private:
    [[nodiscard]] Vector3 toCameraSpace(const Vector3& world) const;
    [[nodiscard]] Vector3 fromCameraSpace(const Vector3& local) const;
    float m_aspect{0.0f};
};

} // namespace engine
