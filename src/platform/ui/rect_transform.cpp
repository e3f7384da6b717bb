/*
 * Turns anchors, pivot, size delta and anchored position into the Transform's local x and y, and
 * reads outside moves of that Transform back into the anchored position. sync() does the
 * reconciling: it settles the parents first, then compares the Transform with the values last
 * recorded. The layout setters sync before they change a field and lay out again afterwards. Sizes
 * are not stored but computed up the chain of parents on request.
 */
#include "platform/ui/rect_transform.hpp"

#include "platform/game_object.hpp"
#include "platform/registry.hpp"
#include "platform/transform.hpp"
#include "platform/ui/canvas.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

RectTransform& RectTransform::of(GameObject& go) {
    if (auto* rt = go.getComponent<RectTransform>()) {
        return *rt;
    }
    return go.addComponent<RectTransform>();
}

RectTransform* RectTransform::parentRectTransform() const {
    // Only the direct parent counts. If it has no rect transform, this element is treated as the
    // top of its tree, even when one exists higher up.
    const Transform* p = transform().parent();
    return p != nullptr ? p->gameObject().getComponent<RectTransform>() : nullptr;
}

void RectTransform::setAnchorMin(Vector2 v) {
    sync();
    m_anchorMin = v;
    refreshLayout();
}

void RectTransform::setAnchorMax(Vector2 v) {
    sync();
    m_anchorMax = v;
    refreshLayout();
}

void RectTransform::setAnchors(Vector2 min, Vector2 max) {
    // Records the Transform against the old anchors, so that the anchored position is kept and the
    // element moves with its anchors. Take a parent 200 wide with pivot 0.5 and an anchored x of
    // 10: moving both anchors from 0.5 to 0 shifts the reference from 0 to -100 and local x from
    // 10 to -90. If the first sync came after the change, the element would keep its place
    // instead.
    sync();
    m_anchorMin = min;
    m_anchorMax = max;
    refreshLayout();
}

void RectTransform::setPivot(Vector2 v) {
    // With both anchors at one point the reference does not depend on the pivot, so the Transform
    // stays put and the rectangle shifts around it. Children are placed again because parentMin()
    // uses this pivot.
    sync();
    m_pivot = v;
    refreshLayout();
}

Vector2 RectTransform::anchoredPosition() const {
    sync();
    return m_anchoredPosition;
}

void RectTransform::setAnchoredPosition(Vector2 v) {
    sync();
    m_anchoredPosition = v;
    // sync() has just brought m_reference up to date. Children need no new layout, since neither
    // the size nor the pivot changed.
    place(m_reference + v);
}

void RectTransform::setSizeDelta(Vector2 v) {
    sync();
    m_sizeDelta = v;
    refreshLayout();
}

void RectTransform::setSizeWithCurrentAnchors(Axis axis, float size) {
    const Vector2 ps = parentSize();
    Vector2 d = m_sizeDelta;
    if (axis == Axis::Horizontal) {
        // The formula of size() solved for the delta: in a parent 200 wide with anchors at 0.25
        // and 0.75, a size of 150 needs 150 - 200 * 0.5 = 50.
        d.x = size - ps.x * (m_anchorMax.x - m_anchorMin.x);
    } else {
        d.y = size - ps.y * (m_anchorMax.y - m_anchorMin.y);
    }
    setSizeDelta(d);
}

Vector2 RectTransform::parentSize() const {
    if (const RectTransform* p = parentRectTransform()) {
        return p->size();
    }
    // With a zero parent size the anchors drop out, and the element's size is its size delta
    // alone.
    return {};
}

Vector2 RectTransform::parentMin() const {
    if (const RectTransform* p = parentRectTransform()) {
        const Vector2 s = p->size();
        // The parent's bottom-left corner seen from its pivot: (-100, -50) for a 200 by 100 parent
        // with its pivot in the middle.
        return {-p->m_pivot.x * s.x, -p->m_pivot.y * s.y};
    }
    return {};
}

Vector2 RectTransform::size() const {
    if (parentRectTransform() == nullptr) {
        // A canvas at the top of the tree takes its size from the screen.
        if (auto* canvas = gameObject().getComponent<Canvas>()) {
            canvas->applyScreen();
        }
    }
    const Vector2 ps = parentSize();
    return {ps.x * (m_anchorMax.x - m_anchorMin.x) + m_sizeDelta.x,
            ps.y * (m_anchorMax.y - m_anchorMin.y) + m_sizeDelta.y};
}

Rect RectTransform::rect() const {
    const Vector2 s = size();
    return {-m_pivot.x * s.x, -m_pivot.y * s.y, s.x, s.y};
}

Vector2 RectTransform::anchorReference() const {
    // The point between the anchors that the pivot sits on when the anchored position is zero,
    // relative to the parent's pivot.
    const Vector2 ps = parentSize();
    const Vector2 pm = parentMin();
    // Anchors at 0.25 and 0.75 with pivot 0 give 0.25; in a parent 200 wide with a centred pivot
    // the reference x is then -100 + 200 * 0.25 = -50.
    const float ax = m_anchorMin.x + (m_anchorMax.x - m_anchorMin.x) * m_pivot.x;
    const float ay = m_anchorMin.y + (m_anchorMax.y - m_anchorMin.y) * m_pivot.y;
    return {pm.x + ps.x * ax, pm.y + ps.y * ay};
}

void RectTransform::sync() const {
    // Parents are settled first, so that world positions taken from this Transform afterwards rest
    // on ancestors already in place.
    if (const RectTransform* p = parentRectTransform()) {
        p->sync();
    } else if (auto* canvas = gameObject().getComponent<Canvas>()) {
        canvas->applyScreen();
    }
    const Transform& t = transform();
    const Transform* parent = t.parent();
    // Id 0 stands for no parent.
    const std::uint64_t parentId = parent != nullptr ? parent->instanceId() : 0;
    const Vector3 local = t.localPosition();
    const Vector2 xy{local.x, local.y};
    const Vector2 ref = anchorReference();
    if (!m_synced) {
        // New: where the Transform is now is where the element is.
        m_synced = true;
        m_parentId = parentId;
        m_reference = ref;
        m_written = xy;
        m_anchoredPosition = xy - ref;
        return;
    }
    if (parentId != m_parentId) {
        m_parentId = parentId;
        m_reference = ref;
        // A changed local x, y is what tells the two kinds of re-parenting apart.
        if (xy != m_written) {
            // Moved under another parent keeping its place on screen: the anchored position follows.
            m_anchoredPosition = xy - ref;
            m_written = xy;
        } else {
            // Moved keeping its local layout: laid out again inside the new parent.
            place(ref + m_anchoredPosition);
        }
        return;
    }
    // An outside move is read against the old reference before a new one is applied. With
    // reference 0, a move from 10 to 30 makes the anchored x 30; if the reference has also become
    // 50, the element ends at 80. In the other order place() would overwrite the move.
    if (xy != m_written) {
        // Moved through the Transform (a tween, a knob following a finger).
        m_anchoredPosition = xy - m_reference;
        m_written = xy;
    }
    if (ref != m_reference) {
        // The parent's rectangle changed: the anchored position stays, the element follows.
        m_reference = ref;
        place(ref + m_anchoredPosition);
    }
}

void RectTransform::place(Vector2 local) const {
    Transform& t = transform();
    const Vector3 l = t.localPosition();
    if (l.x != local.x || l.y != local.y) {
        t.setLocalPosition({local.x, local.y, l.z});
    }
    // Recorded even when the Transform was already there; otherwise the next sync() would take the
    // layout's own placement for an outside move.
    m_written = local;
}

void RectTransform::refreshLayout() {
    sync();
    // A child without a rect transform ends the walk on its branch. Each visited element syncs all
    // the way up again, so the cost grows with depth as well as with the number of elements.
    for (Transform* child : transform().children()) {
        if (auto* rt = child->gameObject().getComponent<RectTransform>()) {
            rt->refreshLayout();
        }
    }
}

Vector3 RectTransform::localPosition() const {
    sync();
    return transform().localPosition();
}

void RectTransform::setLocalPosition(const Vector3& p) {
    sync();
    transform().setLocalPosition(p);
    // Reads the move just made back into the anchored position; the sync before it settled pending
    // layout changes that would otherwise mix with this move.
    sync();
}

void RectTransform::getWorldCorners(Vector3 (&corners)[4]) const {
    sync();
    const Rect r = rect();
    const Transform& t = transform();
    corners[0] = t.transformPoint({r.xMin(), r.yMin(), 0});
    corners[1] = t.transformPoint({r.xMin(), r.yMax(), 0});
    corners[2] = t.transformPoint({r.xMax(), r.yMax(), 0});
    corners[3] = t.transformPoint({r.xMax(), r.yMin(), 0});
}

Rect RectTransform::screenRect() const {
    Vector3 c[4];
    getWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    // Rotation or negative scale can make any corner the outermost one, so all four are compared.
    for (const Vector3& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::screenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                       const Camera* /*camera*/, Vector2& localPoint) {
    rect.sync();
    const Transform& t = rect.transform();
    const Vector3 scale = t.lossyScale();
    if (std::fabs(scale.x) < 1e-9f || std::fabs(scale.y) < 1e-9f) {
        return false; // shrunk to nothing: no point maps into it
    }
    // Screen space looks along +z: follow the line through the point to the rectangle's plane.
    const Vector3 origin{screenPoint.x, screenPoint.y, 0.0f};
    const Vector3 normal = t.forward();
    if (std::fabs(normal.z) < 1e-6f) {
        return false;
    }
    // The distance along +z at which the line meets the plane. The line's direction dotted with
    // the normal is just normal.z, hence the divisor and the edge-on test above it.
    const float distance = Vector3::dot(t.position() - origin, normal) / normal.z;
    const Vector3 local = t.inverseTransformPoint(origin + Vector3{0, 0, distance});
    localPoint = {local.x, local.y};
    return std::isfinite(localPoint.x) && std::isfinite(localPoint.y);
}

bool RectTransform::containsScreenPoint(Vector2 screenPoint, const Camera* camera) const {
    Vector2 local;
    // Both the point and rect() are relative to the pivot, so they compare directly.
    return screenPointToLocalPointInRectangle(*this, screenPoint, camera, local) && rect().contains(local);
}

void RectTransform::fields(FieldVisitor& visitor) {
    sync();
    Vector2 anchorMin = m_anchorMin;
    Vector2 anchorMax = m_anchorMax;
    Vector2 anchored = m_anchoredPosition;
    Vector2 sizeDelta = m_sizeDelta;
    Vector2 pivot = m_pivot;
    visitor.field("anchorMin", anchorMin);
    visitor.field("anchorMax", anchorMax);
    visitor.field("anchoredPosition", anchored);
    visitor.field("sizeDelta", sizeDelta);
    visitor.field("pivot", pivot);
    m_anchorMin = anchorMin;
    m_anchorMax = anchorMax;
    m_sizeDelta = sizeDelta;
    m_pivot = pivot;
    m_anchoredPosition = anchored;
    // Needs the new anchors and pivot, so it comes after they are stored. place() then records the
    // new position, which keeps the sync() inside refreshLayout() from reading the old Transform
    // position back over the visited one.
    m_reference = anchorReference();
    place(m_reference + anchored);
    refreshLayout();
}

} // namespace engine
