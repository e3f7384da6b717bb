/*
 * Checks where a cursor mark lands on the screen and how far it turns. The angle helpers are
 * tested alone; the scene tests move the pivot in front of or behind the camera, call fixedUpdate
 * to project it, and read the position in viewport units, where 0.5 is the centre. Drawing is a
 * later, separate call that fills the screen overlay.
 */
#include "flight/auxiliaries/gs_cursor_aux.hpp"
#include "flight/auxiliaries/rotatable_gui_texture.hpp"
#include "platform/game_object.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/screen_overlay.hpp"
#include "platform/screen.hpp"
#include "platform/transform.hpp"
#include "support/aircraft_scene.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::GameObject;
using engine::Vector3;
using kex::GSCursorAux;

TEST(CursorAngles, Angle2DByQuadrantAndOnTheAxis) {
    struct Case {
        float x, y, expected;
    };
    // The range runs from -90 up to 270, unlike atan2: for a negative x, 180 is added to atan(y /
    // x), so (-1, -1) gives 45 + 180 = 225. An x of 0 cannot be divided by; it gives 90 for a
    // positive y and otherwise -90, the origin included.
    const Case cases[] = {
        {0, 0, -90},  {0, 1, 90},   {0, -1, -90},  {1, 1, 45},
        {1, -1, -45}, {-1, 1, 135}, {-1, -1, 225}, {-1, 0, 180},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(GSCursorAux::angle2D(c.x, c.y), c.expected, 1e-4f) << c.x << ", " << c.y;
    }
}

TEST(CursorAngles, AngleBetweenIsSignedByTheAxis) {
    const Vector3 fwd{0, 0, 1};
    // Forward turned by 30 degrees (0.5235988 rad) toward +x. The cross product of fwd with it
    // points along +y, hence the plus sign for that axis.
    const Vector3 right30{std::sin(0.5235988f), 0, std::cos(0.5235988f)};
    EXPECT_NEAR(GSCursorAux::angleBetween(fwd, right30, {0, 1, 0}), 30, 1e-3f);
    EXPECT_NEAR(GSCursorAux::angleBetween(fwd, right30, {0, -1, 0}), -30, 1e-3f);
    // Parallel vectors: a zero cross product counts as negative zero, never a NaN.
    EXPECT_EQ(GSCursorAux::angleBetween(fwd, fwd, {0, 1, 0}), 0.0f);
}

class Cursor : public kex::test::AircraftScene {
  protected:
    void SetUp() override {
        AircraftScene::SetUp();
        engine::Screen::setResolution(1280, 720);
        // Left at the origin looking along +z, so a pivot at z = 50 is in front of it and one at z
        // = -50 behind.
        GameObject& camera = GameObject::create("Main Camera");
        camera.setTag("MainCamera");
        camera.addComponent<engine::Camera>();
        cameraNode = &camera;
        plane = &GameObject::create("plane");
        cursor = &plane->addComponent<GSCursorAux>();
        cursor->setEnabled(false);
        cursor->hasTargetGUITexture = true;
        cursor->pivotObject = plane;
    }
    // These pointers do not own their objects; the scene does.
    GameObject* cameraNode{nullptr};
    GameObject* plane{nullptr};
    GSCursorAux* cursor{nullptr};
};

TEST_F(Cursor, PointsBehindTheCameraGoOffScreenUnlessRenderBack) {
    plane->transform().setPosition({0, 0, -50});
    cursor->fixedUpdate();
    // The visible range is 0 to 1, so 10 puts the mark far outside the screen.
    EXPECT_EQ(cursor->targetGUITexture.position.x, 10);
    EXPECT_EQ(cursor->targetGUITexture.position.y, 10);
    cursor->renderBack = true;
    cursor->fixedUpdate();
    EXPECT_NE(cursor->targetGUITexture.position.x, 10);
    // In front of the camera the point is where the camera sees it.
    plane->transform().setPosition({0, 0, 50});
    cursor->renderBack = false;
    cursor->fixedUpdate();
    EXPECT_NEAR(cursor->targetGUITexture.position.x, 0.5f, 1e-5f);
    EXPECT_NEAR(cursor->targetGUITexture.position.y, 0.5f, 1e-5f);
}

TEST_F(Cursor, VelocityModeLeadsAlongTheFlightPath) {
    cursor->cursorMode = GSCursorAux::TCursorMode::deltaVelocity;
    cursor->velocityDistance = 10;
    plane->transform().setPosition({0, 0, 50});
    // No body: the pivot's forward (world +z) keeps the mark at the centre.
    cursor->fixedUpdate();
    EXPECT_NEAR(cursor->screenPoint.x, 0.5f, 1e-5f);
    EXPECT_EQ(cursor->velocity, (Vector3{0, 0, 1}));
}

TEST_F(Cursor, WithoutAMainCameraItHidesItself) {
    // cameraNode dangles from here on and must not be used again in this test.
    GameObject::destroyImmediate(*cameraNode);
    plane->transform().setPosition({0, 0, 50});
    cursor->fixedUpdate();
    EXPECT_FALSE(cursor->shown);
    // Emptied first, so that anything found afterwards could only come from update.
    engine::ScreenOverlay::instance().clear();
    cursor->update();
    EXPECT_TRUE(engine::ScreenOverlay::instance().items().empty());
}

TEST_F(Cursor, RotatableMarkTurnsWithThePivotsUpIntoTheOverlay) {
    GameObject& mark = GameObject::create("mark");
    auto& texture = mark.addComponent<kex::RotatableGUITexture>();
    texture.setEnabled(false);
    texture.pixelInset = {-16, -16, 32, 32};
    cursor->targetRotatableGUITexture = &texture;
    plane->transform().setPositionAndRotation({0, 0, 50}, engine::Quaternion::euler(0, 0, 30));
    cursor->fixedUpdate();
    // Rolled 30 degrees, the pivot's up leans toward -x on the screen. The turn is measured in viewport
    // units, which stretch x by the aspect: D ∝ (-sin 30 / aspect, cos 30), so the angle is
    // 90 - (atan(-cot 30 × aspect) + 180).
    const float aspect = 1280.0f / 720.0f;
    // With an aspect of 1.778 this is 90 - (-72.01 + 180), about -17.99: the stretched viewport
    // turns a roll of 30 degrees into a mark turned by about 18.
    const float expected = 90 - (std::atan(-aspect / std::tan(0.5235988f)) * 57.29578f + 180);
    EXPECT_NEAR(texture.angle, expected, 1e-2f);
    // Turns the viewport position into pixels, so it must follow fixedUpdate: the centre (640,
    // 360) plus the inset of -16 gives the corner, and half the width of 32 brings the pivot back
    // to 640.
    texture.refresh();
    EXPECT_NEAR(texture.rect.x, 640 - 16, 1e-3f);
    EXPECT_NEAR(texture.rect.y, 360 - 16, 1e-3f);
    EXPECT_NEAR(texture.pivot.x, 640, 1e-3f);
    engine::ScreenOverlay::instance().clear();
    texture.draw();
    ASSERT_EQ(engine::ScreenOverlay::instance().items().size(), 1u);
    const engine::OverlayQuad& q = engine::ScreenOverlay::instance().items()[0];
    // The overlay quad takes the opposite sign of the texture's angle, here about +17.99.
    EXPECT_NEAR(q.rotation, -expected, 1e-2f);
    EXPECT_EQ(q.color.r, 1.0f); // the colour is drawn doubled
}

} // namespace
