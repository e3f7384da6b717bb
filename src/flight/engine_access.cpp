#include "flight/engine_access.hpp"

#include "platform/game_object.hpp"
#include "platform/input/input.hpp"
#include "platform/registry.hpp"
#include "platform/transform.hpp"

#if __has_include("platform/render/line_renderer.hpp")
#include "platform/render/line_renderer.hpp"
#define KEX_FLIGHT_HAS_LINES 1
#else
#define KEX_FLIGHT_HAS_LINES 0
#endif
#if __has_include("platform/render/renderer.hpp") && __has_include(                                          \
                                                         "platform/render/material.hpp") &&                  \
                                                         __has_include("platform/render/shader.hpp")
#include "platform/prefab.hpp"
#include "platform/render/material.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/shader.hpp"
#define KEX_FLIGHT_HAS_MATERIALS 1
#else
#define KEX_FLIGHT_HAS_MATERIALS 0
#endif
#if __has_include("platform/audio/audio_source.hpp")
#include "platform/audio/audio_source.hpp"
#define KEX_FLIGHT_HAS_AUDIO 1
#else
#define KEX_FLIGHT_HAS_AUDIO 0
#endif

#if KEX_FLIGHT_HAS_ENGINE_RIGIDBODY && __has_include("platform/physics/physics.hpp")
#include "platform/physics/physics.hpp"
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

engine::Ref<engine::LineRenderer> getOrAddLineRenderer([[maybe_unused]] engine::GameObject& node) {
#if KEX_FLIGHT_HAS_LINES
    if (auto* line = node.getComponent<engine::LineRenderer>()) {
        return line;
    }
    return &node.addComponent<engine::LineRenderer>();
#else
    return {};
#endif
}

void disableRenderer([[maybe_unused]] engine::GameObject& node) {
#if KEX_FLIGHT_HAS_MATERIALS
    for (engine::Renderer* r : node.getComponents<engine::Renderer>()) {
#if KEX_FLIGHT_HAS_LINES
        // The scan adds force lines to part nodes; hiding a part means hiding its model, not its line.
        if (dynamic_cast<engine::LineRenderer*>(r) != nullptr) {
            continue;
        }
#endif
        r->setEnabled(false);
        return;
    }
#endif
}

std::shared_ptr<engine::Material> materialFromShader([[maybe_unused]] std::string_view shaderName) {
#if KEX_FLIGHT_HAS_MATERIALS
    if (auto shader = engine::Shader::find(std::string(shaderName))) {
        return std::make_shared<engine::Material>(shader);
    }
#endif
    return {};
}

void setUpTrailLine([[maybe_unused]] engine::LineRenderer& line,
                    [[maybe_unused]] const std::string& materialName,
                    [[maybe_unused]] const engine::Color& start, [[maybe_unused]] const engine::Color& end,
                    [[maybe_unused]] float startWidth, [[maybe_unused]] float endWidth) {
#if KEX_FLIGHT_HAS_LINES && KEX_FLIGHT_HAS_MATERIALS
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
#endif
}

engine::Ref<engine::AudioSource> findAudioSource([[maybe_unused]] std::string_view nodeName) {
#if KEX_FLIGHT_HAS_AUDIO
    if (engine::GameObject* go = engine::GameObject::find(nodeName)) {
        return go->getComponent<engine::AudioSource>();
    }
#endif
    return {};
}

void registerStandIns() {
#if !KEX_FLIGHT_HAS_ENGINE_RIGIDBODY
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
    // A finite force can still have a moment beyond the float range (a huge force far from the centre).
    const engine::Vector3 moment = engine::Vector3::cross(worldPoint - body.worldCenterOfMass(), force);
    if (!force.isFinite() || !worldPoint.isFinite() || !moment.isFinite()) {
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

engine::Renderer* drawnRenderer([[maybe_unused]] engine::GameObject& node) {
#if KEX_FLIGHT_HAS_MATERIALS
    for (engine::Renderer* r : node.getComponents<engine::Renderer>()) {
#if KEX_FLIGHT_HAS_LINES
        if (dynamic_cast<engine::LineRenderer*>(r) != nullptr) {
            continue;
        }
#endif
        return r;
    }
#endif
    return nullptr;
}

bool surfaceForcesSuspended() {
    return engine::Input::getKey(engine::KeyCode::Z);
}

} // namespace kex::engine_access
