/*
 * Keeps a material's values in three maps, one each for colours, floats and texture slots, beside
 * its shader. Getters look up without inserting and fall back to a default, so reading a property
 * never makes hasProperty() true; setters create the entry. Names are not checked against the
 * shader.
 */
#include "platform/render/material.hpp"

#include "platform/log.hpp"
#include "platform/render/shader.hpp"

#include <cmath>

namespace engine {

Material::Material(std::shared_ptr<Shader> shader) : m_shader(std::move(shader)) {
    if (!m_shader) {
        Log::error("Material: created without a shader");
    } else {
        // The name is taken from the shader only here; a later setShader() leaves it alone.
        m_name = m_shader->name();
    }
    // This entry exists even without a shader, so hasProperty("_Color") is true from the start.
    m_colors.emplace(std::string(kColor), Color::white());
}

std::shared_ptr<Material> Material::create(std::string_view shaderName) {
    return std::make_shared<Material>(Shader::find(shaderName));
}

Color Material::getColor(std::string_view name) const {
    auto it = m_colors.find(name);
    return it != m_colors.end() ? it->second : Color::clear();
}

void Material::setColor(std::string_view name, const Color& c) {
    m_colors.insert_or_assign(std::string(name), c);
}

float Material::getFloat(std::string_view name) const {
    auto it = m_floats.find(name);
    return it != m_floats.end() ? it->second : 0.0f;
}

void Material::setFloat(std::string_view name, float value) {
    m_floats.insert_or_assign(std::string(name), value);
}

int Material::getInt(std::string_view name) const {
    const float v = getFloat(name);
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. NaN and infinity have no
    // integer value and give 0.
    return std::isfinite(v) ? static_cast<int>(std::lround(v)) : 0;
}

void Material::setInt(std::string_view name, int value) {
    // Integers share the float map: setFloat() with the same name replaces the value, and whole
    // numbers are exact only up to 16777216 in size.
    setFloat(name, static_cast<float>(value));
}

bool Material::hasProperty(std::string_view name) const {
    return m_colors.find(name) != m_colors.end() || m_floats.find(name) != m_floats.end() ||
           m_textures.find(name) != m_textures.end();
}

std::shared_ptr<Texture2D> Material::getTexture(std::string_view name) const {
    auto it = m_textures.find(name);
    return it != m_textures.end() ? it->second.texture : nullptr;
}

void Material::setTexture(std::string_view name, std::shared_ptr<Texture2D> texture) {
    auto it = m_textures.find(name);
    if (it == m_textures.end()) {
        // A new slot starts with scale (1, 1) and offset (0, 0). Setting a null texture keeps the
        // slot with its scale and offset.
        it = m_textures.emplace(std::string(name), TextureSlot{}).first;
    }
    it->second.texture = std::move(texture);
}

Vector2 Material::getTextureScale(std::string_view name) const {
    auto it = m_textures.find(name);
    return it != m_textures.end() ? it->second.scale : Vector2(1.0f, 1.0f);
}

void Material::setTextureScale(std::string_view name, Vector2 scale) {
    auto it = m_textures.find(name);
    if (it == m_textures.end()) {
        // Scale may be set before any texture; the slot then holds a null texture, yet
        // hasProperty() already reports the name.
        it = m_textures.emplace(std::string(name), TextureSlot{}).first;
    }
    it->second.scale = scale;
}

Vector2 Material::getTextureOffset(std::string_view name) const {
    auto it = m_textures.find(name);
    return it != m_textures.end() ? it->second.offset : Vector2(0.0f, 0.0f);
}

void Material::setTextureOffset(std::string_view name, Vector2 offset) {
    auto it = m_textures.find(name);
    if (it == m_textures.end()) {
        it = m_textures.emplace(std::string(name), TextureSlot{}).first;
    }
    it->second.offset = offset;
}

} // namespace engine
