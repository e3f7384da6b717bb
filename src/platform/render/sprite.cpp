/*
 * Builds a sprite that covers a whole texture and takes over its name; without a texture the
 * rectangle and name stay empty.
 */
#include "platform/render/sprite.hpp"

#include "platform/render/texture.hpp"

namespace engine {

std::shared_ptr<Sprite> Sprite::create(std::shared_ptr<Texture2D> texture, Vector2 pivot) {
    auto s = std::make_shared<Sprite>();
    if (texture) {
        s->m_rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
        s->m_name = texture->name();
    }
    // Moved last, because the size and name above are read through the pointer.
    s->m_texture = std::move(texture);
    s->m_pivot = pivot;
    return s;
}

} // namespace engine
