#include "game/character_templates.hpp"

#include "kits/character/character_mover.hpp"

#include "platform/animation/animator.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/prefab.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/transform.hpp"

#include <memory>
#include <string>
#include <vector>

namespace kex {

namespace {

using engine::GameObject;
using engine::Vector3;

constexpr const char* kBoneMesh = "HumanoidBone";
constexpr const char* kLocomotion = "HumanoidLocomotion";

/// A unit cube, one face of four corners per side so each face has its own normal.
std::shared_ptr<engine::Mesh> unitCube() {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->setName(kBoneMesh);
    std::vector<Vector3> v;
    std::vector<int> t;
    const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a) {
        for (float side : {-0.5f, 0.5f}) {
            const Vector3 n = axes[a] * side * 2.0f;
            const Vector3 u = axes[(a + 1) % 3] * 0.5f;
            const Vector3 w = axes[(a + 2) % 3] * 0.5f;
            const int first = static_cast<int>(v.size());
            const Vector3 c = n * 0.5f;
            v.insert(v.end(), {c - u - w, c + u - w, c + u + w, c - u + w});
            // Clockwise seen from outside, the engine's front.
            if (side > 0) {
                t.insert(t.end(), {first, first + 2, first + 1, first, first + 3, first + 2});
            } else {
                t.insert(t.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
            }
        }
    }
    mesh->setVertices(std::move(v));
    mesh->setTriangles(std::move(t));
    mesh->recalculateNormals();
    return mesh;
}

std::shared_ptr<engine::AnimatorController> locomotion() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = kLocomotion;
    using engine::AnimatorParameterType;
    c->parameters = {{"Forward", AnimatorParameterType::Float},
                     {"Turn", AnimatorParameterType::Float},
                     {"Crouch", AnimatorParameterType::Bool},
                     {"OnGround", AnimatorParameterType::Bool, 0, 0, true}};
    engine::AnimatorLayer layer;
    layer.states = {{"Grounded", 1.0f, true}, {"Airborne", 1.0f, true}};
    layer.transitions = {{"Grounded", "Airborne", {{engine::AnimatorConditionMode::IfNot, "OnGround"}}},
                         {"Airborne", "Grounded", {{engine::AnimatorConditionMode::If, "OnGround"}}}};
    c->layers = {layer};
    return c;
}

struct Bone {
    const char* name;
    Vector3 position; ///< m, from the feet
    Vector3 size;     ///< m
};

/// Eleven bones, the ones a ragdoll is made of.
constexpr Bone kBones[] = {
    {"Pelvis", {0, 0.95f, 0}, {0.34f, 0.2f, 0.2f}},
    {"Spine", {0, 1.3f, 0}, {0.36f, 0.45f, 0.22f}},
    {"Head", {0, 1.68f, 0}, {0.2f, 0.24f, 0.22f}},
    {"UpperArm.L", {-0.3f, 1.38f, 0}, {0.1f, 0.3f, 0.1f}},
    {"LowerArm.L", {-0.3f, 1.08f, 0}, {0.09f, 0.3f, 0.09f}},
    {"UpperArm.R", {0.3f, 1.38f, 0}, {0.1f, 0.3f, 0.1f}},
    {"LowerArm.R", {0.3f, 1.08f, 0}, {0.09f, 0.3f, 0.09f}},
    {"UpperLeg.L", {-0.1f, 0.65f, 0}, {0.14f, 0.42f, 0.14f}},
    {"LowerLeg.L", {-0.1f, 0.22f, 0}, {0.12f, 0.42f, 0.12f}},
    {"UpperLeg.R", {0.1f, 0.65f, 0}, {0.14f, 0.42f, 0.14f}},
    {"LowerLeg.R", {0.1f, 0.22f, 0}, {0.12f, 0.42f, 0.12f}},
};

void buildHumanoid(GameObject& root) {
    auto& capsule = root.addComponent<engine::CapsuleCollider>();
    capsule.setRadius(0.3f);
    capsule.setHeight(1.8f);
    capsule.setCenter({0, 0.9f, 0});
    auto& body = root.addComponent<engine::Rigidbody>();
    body.setMass(70.0f);
    body.setFreezeRotation(true);
    root.addComponent<kit::CharacterMover>();
    root.addComponent<engine::Animator>().setController(
        engine::Resources::load<engine::AnimatorController>(kLocomotion));

    GameObject& skeleton = GameObject::create("Skeleton");
    skeleton.transform().setParent(&root.transform(), false);
    const auto mesh = engine::Resources::load<engine::Mesh>(kBoneMesh);
    for (const Bone& b : kBones) {
        GameObject& bone = GameObject::create(b.name);
        bone.transform().setParent(&skeleton.transform(), false);
        bone.transform().setLocalPosition(b.position);
        bone.transform().setLocalScale(b.size);
        bone.addComponent<engine::MeshFilter>().setSharedMesh(mesh);
        bone.addComponent<engine::MeshRenderer>();
        // While the character lives its bones ride along: no simulation, no contacts.
        bone.addComponent<engine::Rigidbody>().setIsKinematic(true);
        bone.addComponent<engine::BoxCollider>().setEnabled(false);
    }
}

} // namespace

void addCharacterTemplates() {
    if (!engine::Resources::load<engine::Mesh>(kBoneMesh)) {
        engine::Resources::add<engine::Mesh>(kBoneMesh, unitCube());
    }
    if (!engine::Resources::load<engine::AnimatorController>(kLocomotion)) {
        engine::Resources::add<engine::AnimatorController>(kLocomotion, locomotion());
    }
    if (!engine::Resources::load<engine::Prefab>(std::string(kHumanoidTemplate))) {
        engine::Resources::add<engine::Prefab>(
            std::string(kHumanoidTemplate),
            std::make_shared<engine::Prefab>(engine::Prefab{std::string(kHumanoidTemplate), buildHumanoid}));
    }
}

} // namespace kex
