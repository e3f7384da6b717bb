/*
 * Renders small 3D scenes through the host and checks chosen pixels together with the renderer's
 * own counters. Cameras keep their default rotation and look along +Z, so they stand at negative z
 * with the objects near the origin. The background is pure blue and the objects are red, which
 * lets one pixel tell whether something was drawn there. The counters describe the latest frame
 * and must be read before more frames are run.
 */
#include "host_fixture.hpp"

#include "platform/render/camera.hpp"

namespace hosttest {
namespace {

constexpr engine::Color kClear{0.0f, 0.0f, 1.0f, 1.0f};

engine::Camera& camera(const std::string& name, const engine::Vector3& at) {
    engine::GameObject& go = engine::GameObject::create(name);
    go.transform().setPosition(at);
    auto& cam = go.addComponent<engine::Camera>();
    cam.backgroundColor = kClear;
    return cam;
}

// The floor for red is well below 255, which leaves room for a face darkened by shading.
bool isRed(const Rgba& p) {
    return p.r > 100 && p.g < 40 && p.b < 40;
}
bool isClear(const Rgba& p) {
    return p.r < 10 && p.g < 10 && p.b > 245;
}

class WorldDrawingTest : public HostTest {};

TEST_F(WorldDrawingTest, RedCubeInFrontOfTheCameraFillsTheCentreAndTheClearColourTheCorners) {
    camera("Camera", {0, 0, -3});
    cube("Cube", {0, 0, 0}, engine::Color::red());
    const host::FrameImage image = frames();
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    EXPECT_TRUE(isRed(pixel(image, kWidth / 2, kHeight / 2)));
    // The points lie one pixel in from each corner, where the cube must not reach.
    for (const auto& [x, y] :
         {std::pair{1, 1}, {kWidth - 2, 1}, {1, kHeight - 2}, {kWidth - 2, kHeight - 2}}) {
        EXPECT_TRUE(isClear(pixel(image, x, y))) << x << ", " << y;
    }
    EXPECT_GE(window->lastStats().drawCalls, 1);
}

TEST_F(WorldDrawingTest, CubeBehindTheCameraOrOffItsLayersLeavesOnlyTheClearColour) {
    struct Case {
        engine::Vector3 cubeAt;
        int layer;
        int cullingMask;
        const char* why;
    };
    // The camera is at z = -3, so a cube at -6 is behind it. A mask of -1 has every layer bit set,
    // while ~(1 << 8) clears just bit 8, the layer of the second cube.
    const Case cases[] = {
        {{0, 0, -6}, 0, -1, "behind the camera: culled by the frustum"},
        {{0, 0, 0}, 8, ~(1 << 8), "on a layer the camera does not draw"},
        {{0, 0, 0}, 0, 0, "a camera that draws no layer"},
    };
    for (const Case& c : cases) {
        engine::Camera& cam = camera("Camera", {0, 0, -3});
        cam.cullingMask = c.cullingMask;
        engine::GameObject& box = cube("Cube", c.cubeAt, engine::Color::red(), c.layer);
        const host::FrameImage image = frames(2);
        EXPECT_TRUE(isClear(pixel(image, kWidth / 2, kHeight / 2))) << c.why;
        engine::Object::destroy(box);
        engine::Object::destroy(cam.gameObject());
        // Lets the destroyed camera and cube leave the scene before the next case adds its own.
        frames();
    }
}

TEST_F(WorldDrawingTest, TwoCamerasWithViewportsFillTheirHalves) {
    engine::Camera& left = camera("Left", {0, 0, -3});
    // The rectangle is x, y, width and height as fractions of the window, so the two cameras meet
    // at the middle.
    left.rect = {0.0f, 0.0f, 0.5f, 1.0f};
    left.backgroundColor = {0, 1, 0, 1};
    engine::Camera& right = camera("Right", {0, 0, -3});
    right.rect = {0.5f, 0.0f, 0.5f, 1.0f};
    right.backgroundColor = {1, 0, 1, 1};
    const host::FrameImage image = frames();
    const Rgba l = pixel(image, kWidth / 4, kHeight / 2);
    const Rgba r = pixel(image, 3 * kWidth / 4, kHeight / 2);
    // Green and magenta share no channel, so if one camera cleared the other's half, both checks
    // on that half would fail.
    EXPECT_EQ(l.g, 255);
    EXPECT_EQ(l.r, 0);
    EXPECT_EQ(r.r, 255);
    EXPECT_EQ(r.g, 0);
}

TEST_F(WorldDrawingTest, StaticBoxesJoinBatchesAndStillDrawTheSame) {
    camera("Camera", {0, 0, -20});
    // All the boxes get this one material in place of whatever cube gave them, as boxes can share
    // a batch when they share a material.
    const auto shared = colour(engine::Color::red());
    // Lays out ten columns and five rows around the centre. Box 37 gets x = 7 - 4.5 = 2.5 and, by
    // whole-number division, y = 3 - 2 = 1.
    for (int i = 0; i < 50; ++i) {
        engine::GameObject& box = cube(
            "Box" + std::to_string(i),
            {static_cast<float>(i % 10) - 4.5f, static_cast<float>(i / 10) - 2.0f, 0}, engine::Color::red());
        box.getComponent<engine::MeshRenderer>()->setSharedMaterial(shared);
    }
    const host::FrameImage first = frames();
    // Saved before the next frames replace the counters. The first frame serves as the unbatched
    // baseline, and the boxes have to stay still for the later ones to join them.
    const int unbatched = window->lastStats().drawCalls;
    const host::FrameImage later = frames(6);
    EXPECT_LT(window->lastStats().drawCalls, unbatched);
    EXPECT_GE(window->lastStats().batches, 1);
    // Batching changes how the boxes are sent, never what the frame shows.
    int differing = 0;
    for (std::size_t i = 0; i < first.rgba.size(); ++i) {
        // The bytes are promoted to int before the subtraction, so a darker result gives a
        // negative difference and not a wrapped one. Alpha is compared too.
        differing += std::abs(first.rgba[i] - later.rgba[i]) > 2 ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(WorldDrawingTest, OnlyTheFrontOfAOneSidedQuadIsDrawn) {
    camera("Camera", {0, 0, -3});
    // One face of the cube: the one whose outside looks at the camera (along -Z).
    auto quad = std::make_shared<engine::Mesh>();
    // The corners run clockwise as the camera sees them. For the first triangle the edges (1, 0,
    // 0) and (1, -1, 0) have the cross product (0, 0, -1), which points at the camera.
    quad->setVertices({{-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, -0.5f, 0}});
    quad->setTriangles({0, 1, 2, 0, 2, 3});
    quad->recalculateNormals();
    // If the winding gave the other normal, the two pixel checks below would test the wrong sides,
    // so the test stops here.
    ASSERT_LT(quad->normals()[0].z, 0.0f) << "the quad's outside faces the camera";
    engine::GameObject& go = engine::GameObject::create("Quad");
    go.addComponent<engine::MeshFilter>().setSharedMesh(quad);
    go.addComponent<engine::MeshRenderer>().setSharedMaterial(colour(engine::Color::red()));
    EXPECT_TRUE(isRed(pixel(frames(), kWidth / 2, kHeight / 2))) << "front face";
    go.transform().setRotation(engine::Quaternion::euler(0, 180, 0));
    EXPECT_TRUE(isClear(pixel(frames(), kWidth / 2, kHeight / 2))) << "back face culled";
}

TEST_F(WorldDrawingTest, MeshWithoutTrianglesIsSkipped) {
    camera("Camera", {0, 0, -3});
    engine::GameObject& go = engine::GameObject::create("Empty");
    go.addComponent<engine::MeshFilter>().setSharedMesh(std::make_shared<engine::Mesh>());
    go.addComponent<engine::MeshRenderer>();
    const host::FrameImage image = frames();
    EXPECT_TRUE(isClear(pixel(image, kWidth / 2, kHeight / 2)));
    // The blue pixel alone would not prove the skip, since drawing zero triangles looks the same.
    EXPECT_EQ(window->lastStats().drawCalls, 0);
}

} // namespace
} // namespace hosttest
