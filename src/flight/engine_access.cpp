/*
 * Wraps the engine calls that the flight code uses for drawing, sound, ground probing and forces.
 * Forces reach the body either one by one or gathered in a sum that is applied once; both ways
 * test for finite values first and share one count of what they dropped. The renderer helpers pass
 * over line renderers, so that a part's model and its line can be handled apart.
 */
#include "flight/engine_access.hpp"

#include "platform/audio/audio_source.hpp"
#include "platform/game_object.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/prefab.hpp"
#include "platform/render/line_renderer.hpp"
#include "platform/render/material.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/shader.hpp"
#include "platform/transform.hpp"

#include <algorithm>

namespace kex::engine_access {

namespace {
/// Looked up by name without the engine's "no such shader" warning, since a trail's material name
/// may equally name a material resource.
std::shared_ptr<engine::Shader> findShaderQuietly(std::string_view name) {
    // The list of known names is searched first, so that find is called only for a name that is in
    // it.
    const std::vector<std::string> names = engine::Shader::names();
    if (std::find(names.begin(), names.end(), name) == names.end()) {
        return {};
    }
    return engine::Shader::find(name);
}
} // namespace

engine::Ref<engine::LineRenderer> getOrAddLineRenderer(engine::GameObject& node) {
    // Calling this again on the same node returns the line already there instead of adding a
    // second one.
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
        // Only the first renderer that is not a line is switched off; further ones on the node
        // stay as they are.
        r->setEnabled(false);
        return;
    }
}

std::shared_ptr<engine::Material> materialFromShader(std::string_view shaderName) {
    if (auto shader = findShaderQuietly(shaderName)) {
        return std::make_shared<engine::Material>(shader);
    }
    // The empty result is what lets setUpTrailLine go on to try the name as a material resource.
    return {};
}

void setUpTrailLine(engine::LineRenderer& line, const std::string& materialName, const engine::Color& start,
                    const engine::Color& end, float startWidth, float endWidth) {
    if (auto made = materialFromShader(materialName)) {
        line.setMaterial(made);
    } else if (auto named = engine::Resources::load<engine::Material>(materialName)) {
        line.setMaterial(named);
    }
    // Runs for whichever material the line ended up with, including one it had before; a line
    // without any still gets its colours and widths below.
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

engine::Vector3 pointVelocity(const engine::Rigidbody& body, const engine::Vector3& worldPoint) {
    return body.getPointVelocity(worldPoint);
}

namespace {
std::uint64_t g_droppedForces = 0;
} // namespace

std::uint64_t droppedForces() {
    return g_droppedForces;
}

void resetDroppedForces() {
    g_droppedForces = 0;
}

void addForceAtPosition(engine::Rigidbody& body, const engine::Vector3& force,
                        const engine::Vector3& worldPoint) {
    // A finite force can still have a moment beyond the float range (a huge force far from the centre).
    const engine::Vector3 moment = engine::Vector3::cross(worldPoint - body.worldCenterOfMass(), force);
    // For example, a force of 1e30 acting 1e10 m from the centre has a moment of 1e40, beyond the
    // float limit of about 3.4e38, although both inputs are finite.
    if (!force.isFinite() || !worldPoint.isFinite() || !moment.isFinite()) {
        ++g_droppedForces;
        return;
    }
    body.addForceAtPosition(force, worldPoint, engine::ForceMode::Force);
}

// The centre of mass is read once, here, and every moment is taken about it. Build the sum afresh
// for each step and apply it to the same body, or the moments refer to a point the body has left.
ForceSum::ForceSum(const engine::Rigidbody& body) : m_centre(body.worldCenterOfMass()) {}

void ForceSum::add(const engine::Vector3& force, const engine::Vector3& worldPoint) {
    const engine::Vector3 moment = engine::Vector3::cross(worldPoint - m_centre, force);
    // A bad force is turned away before it touches the totals, since a single NaN added to them
    // would spoil every other force of the step.
    if (!force.isFinite() || !worldPoint.isFinite() || !moment.isFinite()) {
        ++g_droppedForces;
        return;
    }
    m_force += force;
    m_moment += moment;
    m_any = true;
}

void ForceSum::applyTo(engine::Rigidbody& body) const {
    // Nothing was accepted, so the body is not called at all.
    if (!m_any) {
        return;
    }
    // Forces that are finite one by one can still overflow together: two of 3e38 along the same
    // axis add up to infinity. The whole sum is then dropped and counted as one, however many
    // forces went into it.
    if (!m_force.isFinite() || !m_moment.isFinite()) {
        ++g_droppedForces;
        return;
    }
    // A force through the centre of mass plus the summed moment as a torque moves the body as the
    // separate forces at their points would.
    body.addForce(m_force, engine::ForceMode::Force);
    body.addTorque(m_moment, engine::ForceMode::Force);
}

std::optional<GroundHit> raycastDown(const engine::Vector3& origin, float maxDistance,
                                     std::uint32_t layerMask) {
    if (auto hit = engine::Physics::raycast(origin, engine::Vector3::down(), maxDistance, layerMask,
                                            engine::QueryTriggerInteraction::Ignore)) {
        return GroundHit{hit->distance, hit->point};
    }
    return std::nullopt;
}

engine::Renderer* drawnRenderer(engine::GameObject& node) {
    // Asked every step for the engine-speed models: the usual case (the model's own renderer comes first)
    // without building a list.
    if (engine::Renderer* first = node.getComponent<engine::Renderer>();
        first == nullptr || dynamic_cast<engine::LineRenderer*>(first) == nullptr) {
        return first;
    }
    for (engine::Renderer* r : node.getComponents<engine::Renderer>()) {
        if (dynamic_cast<engine::LineRenderer*>(r) == nullptr) {
            return r;
        }
    }
    return nullptr;
}

bool surfaceForcesSuspended() {
    // Reads the key afresh on each call, so the suspension lasts only while it is held.
    return engine::Input::getKey(engine::KeyCode::Z);
}

} // namespace kex::engine_access
