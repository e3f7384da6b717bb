/*
 * Checks the camera's conversions between world, viewport and screen space, and how cameras are
 * listed and chosen as main. The fixture sets a 1280 by 720 screen and one tagged camera, so
 * expected pixels and aspect ratios follow from those numbers. The conversion tests work in both
 * directions, so an error in one mapping shows as a failed round trip.
 */
#include "platform/game_object.hpp"
#include "platform/render/camera.hpp"
#include "platform/runtime.hpp"
#include "platform/screen.hpp"
#include "platform/transform.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Camera;
using engine::Quaternion;
using engine::Vector3;

void expectNear(const Vector3& a, const Vector3& b, float tolerance, const char* why = "") {
    EXPECT_NEAR(a.x, b.x, tolerance) << why;
    EXPECT_NEAR(a.y, b.y, tolerance) << why;
    EXPECT_NEAR(a.z, b.z, tolerance) << why;
}

class CameraTest : public ::testing::Test {
  protected:
    // The runtime member is constructed before this body runs, so objects can be created here.
    CameraTest() {
        engine::Screen::setResolution(1280, 720);
        engine::GameObject& go = engine::GameObject::create("Main Camera");
        go.setTag("MainCamera");
        camera = &go.addComponent<Camera>();
    }
    engine::Runtime runtime;
    Camera* camera{nullptr};
};

TEST_F(CameraTest, ViewportEdgesMatchTheFieldOfViewAndAspect) {
    const float d = 10.0f;
    // The default view is 60 degrees high, so half of it is 30. At distance 10 that gives a half
    // height of about 5.77 and a half width of about 10.26.
    const float halfHeight = d * std::tan(30.0f * engine::math::kDeg2Rad);
    const float halfWidth = halfHeight * 1280.0f / 720.0f;
    EXPECT_FLOAT_EQ(camera->aspect(), 1280.0f / 720.0f);
    expectNear(camera->worldToViewportPoint({0, 0, d}), {0.5f, 0.5f, d}, 1e-5f, "centre");
    expectNear(camera->worldToViewportPoint({0, halfHeight, d}), {0.5f, 1.0f, d}, 1e-5f, "top edge");
    expectNear(camera->worldToViewportPoint({halfWidth, 0, d}), {1.0f, 0.5f, d}, 1e-5f, "right edge");
    expectNear(camera->worldToViewportPoint({-halfWidth, -halfHeight, d}), {0, 0, d}, 1e-5f, "bottom left");
    expectNear(camera->worldToScreenPoint({halfWidth, halfHeight, d}), {1280.0f, 720.0f, d}, 1e-3f, "pixels");
    EXPECT_LT(camera->worldToViewportPoint({0, 0, -5}).z, 0.0f) << "behind the camera: z < 0";
}

TEST_F(CameraTest, WorldViewportRoundTripUnderAnyPose) {
    struct Case {
        Vector3 position;
        Vector3 euler;
        bool orthographic;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, false},
        {{10, 5, -20}, {20, 45, 0}, false},
        {{-3, 40, 7}, {80, -120, 10}, false},
        {{1, 2, 3}, {10, 30, 0}, true},
    };
    const Vector3 points[] = {{0, 0, 30}, {5, -2, 12}, {-7, 3, 50}};
    for (const Case& c : cases) {
        camera->transform().setPositionAndRotation(c.position, Quaternion::euler(c.euler));
        camera->orthographic = c.orthographic;
        for (const Vector3& local : points) {
            // The point is given in the camera's own space and then moved to the world, so its
            // local z is already the depth that the viewport point should report, whatever the
            // pose.
            const Vector3 world = camera->transform().transformPoint(local);
            const Vector3 viewport = camera->worldToViewportPoint(world);
            EXPECT_NEAR(viewport.z, local.z, 1e-3f) << "z is the distance along the view";
            expectNear(camera->viewportToWorldPoint(viewport), world, 1e-3f, "viewport round trip");
            expectNear(camera->screenToWorldPoint(camera->worldToScreenPoint(world)), world, 1e-2f,
                       "screen round trip");
        }
    }
}

TEST_F(CameraTest, ScreenPointRayPassesThroughTheWorldPointSeenThere) {
    camera->transform().setPositionAndRotation({4, 10, -30}, Quaternion::euler(15, 20, 0));
    const engine::Ray centre = camera->screenPointToRay({640, 360, 0});
    expectNear(centre.direction, camera->transform().forward(), 1e-5f, "centre ray looks forward");
    // The 0.3 is the default near distance; the ray does not begin at the camera's position.
    expectNear(centre.origin, camera->transform().position() + camera->transform().forward() * 0.3f, 1e-4f,
               "starts on the near plane");
    const Vector3 target{12, 2, 40};
    const Vector3 screen = camera->worldToScreenPoint(target);
    // Only x and y are passed on, since the depth is not needed to choose a ray. The target must
    // then lie somewhere along it.
    const engine::Ray ray = camera->screenPointToRay({screen.x, screen.y, 0});
    const Vector3 toTarget = target - ray.origin;
    // Projecting onto the ray gives its closest point to the target. This works without dividing
    // by a length because the direction is a unit vector, which is checked below.
    const Vector3 closest = ray.origin + ray.direction * Vector3::dot(toTarget, ray.direction);
    EXPECT_LT(Vector3::distance(closest, target), 1e-3f);
    EXPECT_NEAR(ray.direction.magnitude(), 1.0f, 1e-6f);
}

TEST_F(CameraTest, RectLimitsTheViewToPartOfTheScreen) {
    camera->rect = {0.5f, 0.0f, 0.5f, 1.0f};
    EXPECT_EQ(camera->pixelWidth(), 640);
    EXPECT_FLOAT_EQ(camera->aspect(), 640.0f / 720.0f);
    // The view starts at pixel 640 and is 640 wide, so its middle is at 640 + 320 = 960.
    expectNear(camera->viewportToScreenPoint({0.5f, 0.5f, 1}), {960.0f, 360.0f, 1}, 1e-3f);
    // An aspect set by hand overrides the one derived from the rect until it is reset.
    camera->setAspect(2.0f);
    EXPECT_EQ(camera->aspect(), 2.0f);
    camera->resetAspect();
    EXPECT_FLOAT_EQ(camera->aspect(), 640.0f / 720.0f);
}

// Two orders are at work: the list of cameras is sorted by depth, while main follows the order in
// which cameras were enabled. The depths are chosen so that the two orders differ.
TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), camera);
    engine::GameObject& other = engine::GameObject::create("Minimap Camera");
    auto& minimap = other.addComponent<Camera>();
    minimap.depth = -1.0f;
    engine::GameObject& second = engine::GameObject::create("Second");
    second.setTag("MainCamera");
    auto& backup = second.addComponent<Camera>();
    backup.depth = 5.0f;

    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{&minimap, camera, &backup})) << "by depth";
    camera->setEnabled(false);
    EXPECT_EQ(Camera::main(), &backup) << "a disabled camera is not main";
    EXPECT_EQ(Camera::allCamerasCount(), 2);
    camera->setEnabled(true);
    // Enabling the camera again puts it behind the backup, so it does not win back its place.
    EXPECT_EQ(Camera::main(), &backup) << "the first enabled one, in enable order";
    // The backup component stays enabled, but its inactive object is enough to rule it out.
    backup.gameObject().setActive(false);
    EXPECT_EQ(Camera::main(), camera);
    engine::Object::destroy(camera->gameObject());
    // The step lets the destruction take effect before the lists are read. The camera pointer must
    // not be used after this.
    runtime.step(0.02f);
    EXPECT_EQ(Camera::main(), nullptr) << "the untagged camera never counts as main";
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{&minimap}));
}

} // namespace
