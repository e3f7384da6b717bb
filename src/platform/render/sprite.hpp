#pragma once

#include "platform/fwd.hpp"
#include "platform/math.hpp"

#include <memory>
#include <string>

namespace engine {

/// A rectangle of a texture with a pivot, as images show it.
class Sprite {
  public:
    /// A sprite over the whole texture; pivot in 0..1 of its size (0, 0 is the bottom left).
    [[nodiscard]] static std::shared_ptr<Sprite> create(std::shared_ptr<Texture2D> texture,
                                                        Vector2 pivot = {0.5f, 0.5f});

    [[nodiscard]] const std::shared_ptr<Texture2D>& texture() const { return m_texture; }
    /// Pixel rectangle inside the texture: x, y, width, height.
    [[nodiscard]] Vector4 rect() const { return m_rect; }
    [[nodiscard]] Vector2 pivot() const { return m_pivot; }
    [[nodiscard]] const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

  private:
    std::shared_ptr<Texture2D> m_texture;
    Vector4 m_rect{};
    Vector2 m_pivot{0.5f, 0.5f};
    std::string m_name;
};

} // namespace engine
