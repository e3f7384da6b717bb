#pragma once

// The few engine services the assembly needs beyond the rigid body (line renderers, renderers, materials,
// audio sources), in one place.

#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace engine {
class AudioSource;
class GameObject;
class LineRenderer;
class Material;
} // namespace engine

namespace kex::engine_access {

/// The node's line renderer, adding one when it has none.
[[nodiscard]] engine::Ref<engine::LineRenderer> getOrAddLineRenderer(engine::GameObject& node);
/// Switches off the node's drawn renderer (not its force or trail line); nothing when it has none.
void disableRenderer(engine::GameObject& node);
/// A new material made from the named shader, or empty when there is no such shader.
[[nodiscard]] std::shared_ptr<engine::Material> materialFromShader(std::string_view shaderName);
/// The trail line's look: material (shader of that name, else a material resource of that name, else the
/// line keeps its own), texture scale (300, 1), colours and widths.
void setUpTrailLine(engine::LineRenderer& line, const std::string& materialName, const engine::Color& start,
                    const engine::Color& end, float startWidth, float endWidth);
/// The audio source on the active scene node of that name, or empty.
[[nodiscard]] engine::Ref<engine::AudioSource> findAudioSource(std::string_view nodeName);

} // namespace kex::engine_access
