#pragma once

#include "platform/fwd.hpp"
#include "platform/math.hpp"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

/// A shader with its property values: colours, floats and textures with scale and offset, by
/// property name ("_Color", "_MainTex", "_Alfa"...). Shared by renderers (a resource); copy it for a
/// private variant.
class Material {
  public:
    static constexpr std::string_view kColor = "_Color";
    static constexpr std::string_view kMainTex = "_MainTex";

    /// A null shader is accepted with an error line (the host draws it with its fallback).
    explicit Material(std::shared_ptr<Shader> shader);
    /// A copy with the same shader and values (the engine's "new material from material").
    Material(const Material& other) = default;
    Material& operator=(const Material& other) = default;
    /// The shader found by name; a null shader when none has that name.
    [[nodiscard]] static std::shared_ptr<Material> create(std::string_view shaderName);

    [[nodiscard]] const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    [[nodiscard]] const std::shared_ptr<Shader>& shader() const { return m_shader; }
    void setShader(std::shared_ptr<Shader> shader) { m_shader = std::move(shader); }

    /// "_Color" (white by default).
    [[nodiscard]] Color color() const { return getColor(kColor); }
    void setColor(const Color& c) { setColor(kColor, c); }
    /// A colour property; (0, 0, 0, 0) when never set.
    [[nodiscard]] Color getColor(std::string_view name) const;
    void setColor(std::string_view name, const Color& c);

    /// A float property; 0 when never set.
    [[nodiscard]] float getFloat(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    [[nodiscard]] int getInt(std::string_view name) const;
    void setInt(std::string_view name, int value);
    [[nodiscard]] bool hasProperty(std::string_view name) const;

    /// "_MainTex".
    [[nodiscard]] std::shared_ptr<Texture2D> mainTexture() const { return getTexture(kMainTex); }
    void setMainTexture(std::shared_ptr<Texture2D> texture) { setTexture(kMainTex, std::move(texture)); }
    [[nodiscard]] std::shared_ptr<Texture2D> getTexture(std::string_view name) const;
    void setTexture(std::string_view name, std::shared_ptr<Texture2D> texture);

    /// Tiling of "_MainTex" ((1, 1) by default) and its offset ((0, 0)).
    [[nodiscard]] Vector2 mainTextureScale() const { return getTextureScale(kMainTex); }
    void setMainTextureScale(Vector2 scale) { setTextureScale(kMainTex, scale); }
    [[nodiscard]] Vector2 mainTextureOffset() const { return getTextureOffset(kMainTex); }
    void setMainTextureOffset(Vector2 offset) { setTextureOffset(kMainTex, offset); }
    [[nodiscard]] Vector2 getTextureScale(std::string_view name) const;
    void setTextureScale(std::string_view name, Vector2 scale);
    [[nodiscard]] Vector2 getTextureOffset(std::string_view name) const;
    void setTextureOffset(std::string_view name, Vector2 offset);

    /// Draw order hint for the host; -1 means the shader's own.
    int renderQueue{-1};

  private:
    struct TextureSlot {
        std::shared_ptr<Texture2D> texture;
        Vector2 scale{1.0f, 1.0f};
        Vector2 offset{0.0f, 0.0f};
    };
    std::string m_name;
    std::shared_ptr<Shader> m_shader;
    std::map<std::string, Color, std::less<>> m_colors;
    std::map<std::string, float, std::less<>> m_floats;
    std::map<std::string, TextureSlot, std::less<>> m_textures;
};

} // namespace engine
