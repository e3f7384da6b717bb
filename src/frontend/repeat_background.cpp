/*
 * Scrolls a texture by setting its vertical offset to elapsed time times scrollSpeed, so at 0.5
 * the offset reaches 1 after 2 seconds.
 */
#include "frontend/repeat_background.hpp"

#include "platform/game_object.hpp"
#include "platform/registry.hpp"
#include "platform/render/material.hpp"
#include "platform/render/renderer.hpp"
#include "platform/runtime.hpp"

namespace kex {

void repeatBackground::fields(engine::FieldVisitor& visitor) {
    visitor.field("scrollSpeed", scrollSpeed);
}

void repeatBackground::start() {
    // A renderer that is already set is kept.
    if (!rend) {
        rend = gameObject().getComponent<engine::Renderer>();
    }
}

void repeatBackground::update() {
    if (!rend) {
        return;
    }
    if (auto material = rend->material()) {
        material->setMainTextureOffset({0.0f, engine::Time::time() * scrollSpeed});
    }
}

} // namespace kex
