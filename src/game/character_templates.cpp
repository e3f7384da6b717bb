#include "game/character_templates.hpp"

#include "kits/character/character_mover.hpp"

#include "platform/animation/animator.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/cone_twist_joint.hpp"
#include "platform/physics/hinge_joint.hpp"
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

const std::string kBoneMesh{kUnitCubeMesh};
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

/// Walking and falling, with the reactions every person's scripts fire: "Attack" (a blow), "Hitted" (a
/// flinch) and "Dead" (from any state, for good).
std::shared_ptr<engine::AnimatorController> locomotion() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = kLocomotion;
    using engine::AnimatorConditionMode;
    using engine::AnimatorParameterType;
    c->parameters = {
        {"Forward", AnimatorParameterType::Float},  {"Turn", AnimatorParameterType::Float},
        {"Crouch", AnimatorParameterType::Bool},    {"OnGround", AnimatorParameterType::Bool, 0, 0, true},
        {"Attack", AnimatorParameterType::Trigger}, {"Hitted", AnimatorParameterType::Trigger},
        {"Dead", AnimatorParameterType::Trigger}};
    engine::AnimatorLayer layer;
    layer.states = {{"Grounded", 1.0f, true},
                    {"Airborne", 1.0f, true},
                    {"Attack", 0.8f, false},
                    {"Hitted", 0.6f, false},
                    {"Dead", 2.0f, false}};
    layer.transitions = {
        {"Grounded", "Airborne", {{AnimatorConditionMode::IfNot, "OnGround"}}},
        {"Airborne", "Grounded", {{AnimatorConditionMode::If, "OnGround"}}},
        {"Grounded", "Attack", {{AnimatorConditionMode::If, "Attack"}}},
        {"Attack", "Grounded", {}, true, 1.0f},
        {"Grounded", "Hitted", {{AnimatorConditionMode::If, "Hitted"}}},
        {"Hitted", "Grounded", {}, true, 1.0f},
        {std::string(engine::AnimatorTransition::kAnyState), "Dead", {{AnimatorConditionMode::If, "Dead"}}},
    };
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
        // While the character lives its bones ride along as drawn parts: no body, no contacts. A body per
        // bone would have the physics world move eleven kinematic bodies per person every step.
        bone.addComponent<engine::BoxCollider>().setEnabled(false);
    }
}

/// How a ragdoll bone hangs on its parent: a ball joint with a cone and a twist, or a hinge about x.
struct RagdollLink {
    const char* bone;
    const char* parent;
    Vector3 anchor; ///< m, from the bone's centre: the end it hangs by
    bool hinge;
    float swing1; ///< degrees about the frame's z (cone); hinge: least angle
    float swing2; ///< degrees about the frame's y (cone); hinge: largest angle
    float twist;  ///< degrees (cone)
};

// Elbows bend forward and knees backward only; the ball joints along the bone, leaning within a cone.
constexpr RagdollLink kLinks[] = {
    {"Spine", "Pelvis", {0, -0.225f, 0}, false, 30, 30, 20},
    {"Head", "Spine", {0, -0.12f, 0}, false, 35, 35, 45},
    {"UpperArm.L", "Spine", {0, 0.15f, 0}, false, 80, 80, 45},
    {"LowerArm.L", "UpperArm.L", {0, 0.15f, 0}, true, -130, 0, 0},
    {"UpperArm.R", "Spine", {0, 0.15f, 0}, false, 80, 80, 45},
    {"LowerArm.R", "UpperArm.R", {0, 0.15f, 0}, true, -130, 0, 0},
    {"UpperLeg.L", "Pelvis", {0, 0.21f, 0}, false, 60, 40, 20},
    {"LowerLeg.L", "UpperLeg.L", {0, 0.21f, 0}, true, 0, 130, 0},
    {"UpperLeg.R", "Pelvis", {0, 0.21f, 0}, false, 60, 40, 20},
    {"LowerLeg.R", "UpperLeg.R", {0, 0.21f, 0}, true, 0, 130, 0},
};

constexpr float kBoneDensity = 1000.0f; ///< kg/m³, about a body's

void buildRagdoll(GameObject& root) {
    const auto mesh = engine::Resources::load<engine::Mesh>(kBoneMesh);
    for (const Bone& b : kBones) {
        // The bone itself stays unscaled so its joints' anchors are metres; its look is a scaled child.
        GameObject& bone = GameObject::create(b.name);
        bone.transform().setParent(&root.transform(), false);
        bone.transform().setLocalPosition(b.position);
        bone.addComponent<engine::BoxCollider>().setSize(b.size);
        auto& body = bone.addComponent<engine::Rigidbody>();
        body.setMass(kBoneDensity * b.size.x * b.size.y * b.size.z);
        // Limbs lose their swing the way a limp body does, so it comes to rest within a few seconds.
        body.setDrag(0.1f);
        body.setAngularDrag(2.0f);
        GameObject& look = GameObject::create("Mesh");
        look.transform().setParent(&bone.transform(), false);
        look.transform().setLocalScale(b.size);
        look.addComponent<engine::MeshFilter>().setSharedMesh(mesh);
        look.addComponent<engine::MeshRenderer>();
    }
    for (const RagdollLink& l : kLinks) {
        engine::Transform* bone = root.transform().find(l.bone);
        engine::Transform* parent = root.transform().find(l.parent);
        if (bone == nullptr || parent == nullptr) {
            continue;
        }
        engine::Joint* joint = nullptr;
        if (l.hinge) {
            auto& hinge = bone->gameObject().addComponent<engine::HingeJoint>();
            hinge.axis = {1, 0, 0};
            hinge.useLimits = true;
            hinge.minAngle = l.swing1;
            hinge.maxAngle = l.swing2;
            joint = &hinge;
        } else {
            auto& cone = bone->gameObject().addComponent<engine::ConeTwistJoint>();
            cone.axis = {0, 1, 0};
            cone.swingSpan1 = l.swing1;
            cone.swingSpan2 = l.swing2;
            cone.twistSpan = l.twist;
            joint = &cone;
        }
        joint->anchor = l.anchor;
        joint->connectedBody.set(&parent->gameObject());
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
    if (!engine::Resources::load<engine::Prefab>(std::string(kRagdollTemplate))) {
        engine::Resources::add<engine::Prefab>(
            std::string(kRagdollTemplate),
            std::make_shared<engine::Prefab>(engine::Prefab{std::string(kRagdollTemplate), buildRagdoll}));
    }
}

} // namespace kex
