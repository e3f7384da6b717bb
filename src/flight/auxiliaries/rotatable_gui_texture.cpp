/*
 * Places a texture from its object's local position and puts it, turned, into the screen overlay
 * on each update. The layout step stores a rectangle and its centre, which the drawing step reads,
 * so one layout has to come first; start does it.
 */
#include "flight/auxiliaries/rotatable_gui_texture.hpp"

#include "platform/game_object.hpp"
#include "platform/registry.hpp"
#include "platform/render/screen_overlay.hpp"
#include "platform/screen.hpp"
#include "platform/transform.hpp"

#include <cmath>

namespace kex {

void RotatableGUITexture::fields(engine::FieldVisitor& visitor) {
    visitor.field("angle", angle);
    visitor.field("color", color);
    visitor.record("pixelInset", [this](engine::FieldVisitor& inset) {
        inset.field("x", pixelInset.x);
        inset.field("y", pixelInset.y);
        inset.field("width", pixelInset.width);
        inset.field("height", pixelInset.height);
    });
    visitor.field("leftBorder", leftBorder);
    visitor.field("rightBorder", rightBorder);
    visitor.field("topBorder", topBorder);
    visitor.field("bottomBorder", bottomBorder);
    visitor.field("autoRefresh", autoRefresh);
}

void RotatableGUITexture::start() {
    refresh();
}

void RotatableGUITexture::update() {
    draw();
}

void RotatableGUITexture::refresh() {
    const auto w = static_cast<float>(engine::Screen::width());
    const auto h = static_cast<float>(engine::Screen::height());
    const engine::Vector3 p = gameObject().transform().localPosition();
    // On a screen 1000 pixels high, p.y = 0.25 with an inset y of -64 and height 128 gives a top
    // edge of 750 + 64 - 128 = 686.
    rect = {pixelInset.x + p.x * w, (1 - p.y) * h - pixelInset.y - pixelInset.height, pixelInset.width,
            pixelInset.height};
    pivot = rect.center();
}

void RotatableGUITexture::draw() {
    // Without autoRefresh the rectangle stays as last laid out when the object moves or the screen
    // is resized, though colour and depth are still read anew.
    if (autoRefresh) {
        refresh();
    }
    internalcolor = {color.r * 2, color.g * 2, color.b * 2, color.a * 2};
    depth = std::floor(gameObject().transform().localPosition().z);
    // The layout runs down from the top; the overlay runs up from the bottom, so the turn changes hands.
    const auto h = static_cast<float>(engine::Screen::height());
    // The top edge 686 with height 128 becomes a bottom edge of 1000 - 686 - 128 = 186.
    const engine::Rect up{rect.x, h - rect.y - rect.height, rect.width, rect.height};
    engine::ScreenOverlay::instance().drawTexture(up, texture, internalcolor, depth, -angle,
                                                  {pivot.x, h - pivot.y});
}

} // namespace kex
