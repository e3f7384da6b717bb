#include "flight/engine_access.hpp"

#include "platform/audio/audio_source.hpp"
#include "platform/game_object.hpp"
#include "platform/input/input.hpp"
#include "platform/prefab.hpp"
#include "platform/registry.hpp"
#include "platform/render/line_renderer.hpp"
#include "platform/render/material.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/shader.hpp"
#include "platform/transform.hpp"

#include <algorithm>

#if KEX_FLIGHT_HAS_ENGINE_RIGIDBODY && __has_include("platform/physics/physics.hpp")
#include "platform/physics/physics.hpp"
#include "platform/physics/physics_components.hpp"
#define KEX_FLIGHT_HAS_RAYCASTS 1
#else
#define KEX_FLIGHT_HAS_RAYCASTS 0
#endif

namespace engine {
#if !KEX_FLIGHT_HAS_ENGINE_RIGIDBODY
void Rigidbody::fields(FieldVisitor& visitor) {
    visitor.field("mass", m_mass);
    visitor.field("centerOfMass", m_centerOfMass);
    visitor.field("inertiaTensor", m_inertiaTensor);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    return transform().transformPoint(m_centerOfMass);
}

Vector3 Rigidbody::getPointVelocity(const Vector3& worldPoint) const {
    return m_velocity + Vector3::cross(m_angularVelocity, worldPoint - worldCenterOfMass());
}

void Rigidbody::addForceAtPosition(const Vector3& force, const Vector3& worldPoint) {
    m_force += force;
    m_torque += Vector3::cross(worldPoint - worldCenterOfMass(), force);
}
#endif
} // namespace engine

namespace kex::engine_access {

namespace {
/// Looked up by name without the engine's "no such shader" warning, since a trail's material name
/// may equally name a material resource.
std::shared_ptr<engine::Shader> findShaderQuietly(std::string_view name) {
    const std::vector<std::string> names = engine::Shader::names();
    if (std::find(names.begin(), names.end(), name) == names.end()) {
        return {};
    }
    return engine::Shader::find(name);
}
} // namespace

engine::Ref<engine::LineRenderer> getOrAddLineRenderer(engine::GameObject& node) {
    if (auto* line = node.getComponent<engine::LineRenderer>()) {
        return line;
    }
    return &node.addComponent<engine::LineRenderer>();
}

void disableRenderer(engine::GameObject& node) {
    for (engine::Renderer* r : node.getComponents<engine::Renderer>()) {
        // The scan adds force lines to part nodes; hiding a part hides its model, not its line.
        if (dynamic_cast<engine::LineRenderer*>(r) != nullptr) {
            continue;
        }
        r->setEnabled(false);
        return;
    }
}

std::shared_ptr<engine::Material> materialFromShader(std::string_view shaderName) {
    if (auto shader = findShaderQuietly(shaderName)) {
        return std::make_shared<engine::Material>(shader);
    }
    return {};
}

void setUpTrailLine(engine::LineRenderer& line, const std::string& materialName, const engine::Color& start,
                    const engine::Color& end, float startWidth, float endWidth) {
    if (auto made = materialFromShader(materialName)) {
        line.setMaterial(made);
    } else if (auto named = engine::Resources::load<engine::Material>(materialName)) {
        line.setMaterial(named);
    }
    if (auto m = line.material()) {
        m->setMainTextureScale({300, 1});
    }
    line.startColor = start;
    line.endColor = end;
    line.startWidth = startWidth;
    line.endWidth = endWidth;
}

engine::Ref<engine::AudioSource> findAudioSource(std::string_view nodeName) {
    if (engine::GameObject* go = engine::GameObject::find(nodeName)) {
        return go->getComponent<engine::AudioSource>();
    }
    return {};
}

void registerStandIns() {
#if KEX_FLIGHT_HAS_ENGINE_RIGIDBODY
    // Aircraft models name the physics components (bodies, colliders, wheels) in their node extras.
    engine::registerPhysicsComponents();
#else
    engine::ComponentRegistry& registry = engine::ComponentRegistry::instance();
    if (!registry.has(engine::Rigidbody::kTypeName)) {
        registry.add<engine::Rigidbody>();
    }
#endif
}

engine::Vector3 pointVelocity(const engine::Rigidbody& body, const engine::Vector3& worldPoint) {
    return body.getPointVelocity(worldPoint);
}

void addForceAtPosition(engine::Rigidbody& body, const engine::Vector3& force,
                        const engine::Vector3& worldPoint) {
    if (!force.isFinite() || !worldPoint.isFinite()) {
        return;
    }
    body.addForceAtPosition(force, worldPoint);
}

std::optional<GroundHit> raycastDown([[maybe_unused]] const engine::Vector3& origin,
                                     [[maybe_unused]] float maxDistance,
                                     [[maybe_unused]] std::uint32_t layerMask) {
#if KEX_FLIGHT_HAS_RAYCASTS
    if (auto hit = engine::Physics::raycast(origin, engine::Vector3::down(), maxDistance, layerMask,
                                            engine::QueryTriggerInteraction::Ignore)) {
        return GroundHit{hit->distance, hit->point};
    }
#endif
    return std::nullopt;
}

engine::Renderer* drawnRenderer(engine::GameObject& node) {
    for (engine::Renderer* r : node.getComponents<engine::Renderer>()) {
        if (dynamic_cast<engine::LineRenderer*>(r) != nullptr) {
            continue;
        }
        return r;
    }
    return nullptr;
}

bool surfaceForcesSuspended() {
    return engine::Input::getKey(engine::KeyCode::Z);
}

} // namespace kex::engine_access
