/*
 * Stores the points of a line and works out the box that encloses it. The setters all change one
 * vector, and bounds() reads it afresh at each call, so nothing has to be refreshed after an edit.
 * A bad index is logged and leaves the points as they were.
 */
#include "platform/render/line_renderer.hpp"

#include "platform/log.hpp"
#include "platform/registry.hpp"
#include "platform/transform.hpp"

#include <algorithm>
#include <string>

namespace engine {

LineRenderer::LineRenderer() : m_positions{Vector3::zero(), Vector3::forward()} {}

void LineRenderer::fields(FieldVisitor& visitor) {
    Renderer::fields(visitor);
    visitor.field("useWorldSpace", useWorldSpace);
    visitor.field("loop", loop);
    visitor.field("startWidth", startWidth);
    visitor.field("endWidth", endWidth);
    visitor.field("widthMultiplier", widthMultiplier);
    visitor.field("startColor", startColor);
    visitor.field("endColor", endColor);
}

void LineRenderer::setPositionCount(int count) {
    // The clamp has to come before the cast: -1 cast to std::size_t would ask for an enormous
    // vector.
    m_positions.resize(static_cast<std::size_t>(std::max(count, 0)), Vector3::zero());
}

void LineRenderer::setPosition(int index, const Vector3& position) {
    if (index < 0 || index >= positionCount()) {
        Log::error("LineRenderer.setPosition: index " + std::to_string(index) + " is out of bounds (" +
                   std::to_string(positionCount()) + " points)");
        return;
    }
    m_positions[static_cast<std::size_t>(index)] = position;
}

Vector3 LineRenderer::getPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        Log::error("LineRenderer.getPosition: index " + std::to_string(index) + " is out of bounds (" +
                   std::to_string(positionCount()) + " points)");
        return Vector3::zero();
    }
    return m_positions[static_cast<std::size_t>(index)];
}

void LineRenderer::setPositions(std::span<const Vector3> positions) {
    m_positions.assign(positions.begin(), positions.end());
}

Bounds LineRenderer::bounds() {
    if (m_positions.empty()) {
        return Renderer::bounds();
    }
    const Transform& t = transform();
    const auto world = [&](const Vector3& p) { return useWorldSpace ? p : t.transformPoint(p); };
    // The box starts at the first point, so the origin is not enclosed when the line lies
    // elsewhere.
    Bounds b(world(m_positions.front()), Vector3::zero());
    for (const Vector3& p : m_positions) {
        b.encapsulate(world(p));
    }
    // The wider end counts for the whole line: widths 1 and 3 with a multiplier of 2 pass 6 to
    // expand().
    b.expand(std::max(startWidth, endWidth) * widthMultiplier);
    return b;
}

} // namespace engine
