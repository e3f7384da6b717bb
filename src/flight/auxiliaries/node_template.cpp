/*
 * Turns a live node into a prefab whose build step copies that node, with its components and
 * children, onto a new root. Component settings travel through the fields() visitor: a Recorder
 * lists the source's values in visiting order and a Replayer hands them to the new component in
 * the same order. The copy is taken when build runs, not when the template is made, so it shows
 * the node as it is then. Node references are copied as paths and resolved once the whole tree
 * exists.
 */
#include "flight/auxiliaries/node_template.hpp"

#include "platform/game_object.hpp"
#include "platform/node_reference.hpp"
#include "platform/prefab.hpp"
#include "platform/registry.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/renderer.hpp"
#include "platform/transform.hpp"

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

namespace kex {

namespace {

/// A node reference's path, apart from plain texts.
struct Path {
    // A type of its own, so that a recorded reference cannot be replayed into a plain string
    // setting, nor a string into a reference.
    std::string text;
};
struct Paths {
    std::vector<std::string> texts;
};

using Value =
    std::variant<bool, int, float, double, std::string, engine::Vector2, engine::Vector3, engine::Quaternion,
                 engine::Color, engine::EnumField, std::vector<float>, std::vector<std::string>, Path, Paths>;

/// Reads every setting in visiting order (records flattened: the same type visits them in the same order).
class Recorder final : public engine::FieldVisitor {
  public:
    // Setting names are not kept: a value's index is its only link to the setting it came from.
    std::vector<Value> values;

    void field(std::string_view, bool& v) override { values.emplace_back(v); }
    void field(std::string_view, int& v) override { values.emplace_back(v); }
    void field(std::string_view, float& v) override { values.emplace_back(v); }
    void field(std::string_view, double& v) override { values.emplace_back(v); }
    void field(std::string_view, std::string& v) override { values.emplace_back(v); }
    void field(std::string_view, engine::Vector2& v) override { values.emplace_back(v); }
    void field(std::string_view, engine::Vector3& v) override { values.emplace_back(v); }
    void field(std::string_view, engine::Quaternion& v) override { values.emplace_back(v); }
    void field(std::string_view, engine::Color& v) override { values.emplace_back(v); }
    void field(std::string_view, engine::EnumField& v) override { values.emplace_back(v); }
    void field(std::string_view, std::vector<float>& v) override { values.emplace_back(v); }
    void field(std::string_view, std::vector<std::string>& v) override { values.emplace_back(v); }
    void field(std::string_view, engine::NodeReference& v) override { values.emplace_back(Path{v.path()}); }
    void field(std::string_view, std::vector<engine::NodeReference>& v) override {
        Paths p;
        for (const engine::NodeReference& r : v) {
            p.texts.push_back(r.path());
        }
        values.emplace_back(std::move(p));
    }
    // No marker is stored for the record itself. Replayer::record flattens in the same way, and
    // the two must stay alike or the positions would shift.
    void record(std::string_view, const std::function<void(FieldVisitor&)>& members) override {
        members(*this);
    }
};

/// Writes recorded settings back in the same order; a setting whose kind differs is left alone.
class Replayer final : public engine::FieldVisitor {
  public:
    explicit Replayer(const std::vector<Value>& values) : m_values(values) {}

    void field(std::string_view, bool& v) override { take(v); }
    void field(std::string_view, int& v) override { take(v); }
    void field(std::string_view, float& v) override { take(v); }
    void field(std::string_view, double& v) override { take(v); }
    void field(std::string_view, std::string& v) override { take(v); }
    void field(std::string_view, engine::Vector2& v) override { take(v); }
    void field(std::string_view, engine::Vector3& v) override { take(v); }
    void field(std::string_view, engine::Quaternion& v) override { take(v); }
    void field(std::string_view, engine::Color& v) override { take(v); }
    void field(std::string_view, engine::EnumField& v) override {
        if (const auto* e = next<engine::EnumField>()) {
            // Only the value is carried over; the rest of the target's EnumField stays as its own
            // component set it up.
            v.value = e->value;
        }
    }
    void field(std::string_view, std::vector<float>& v) override { take(v); }
    void field(std::string_view, std::vector<std::string>& v) override { take(v); }
    void field(std::string_view, engine::NodeReference& v) override {
        // An empty recorded path leaves the target's reference as it was.
        if (const auto* p = next<Path>(); p != nullptr && !p->text.empty()) {
            v.setPath(p->text);
        }
    }
    void field(std::string_view, std::vector<engine::NodeReference>& v) override {
        if (const auto* p = next<Paths>()) {
            // The list is replaced as a whole, so unlike a single empty path, an empty recorded
            // list clears the target's.
            v.clear();
            for (const std::string& text : p->texts) {
                v.emplace_back(text);
            }
        }
    }
    void record(std::string_view, const std::function<void(FieldVisitor&)>& members) override {
        members(*this);
    }

  private:
    template <class T> const T* next() {
        if (m_next >= m_values.size()) {
            return nullptr;
        }
        // The position advances even when the kind differs, which keeps later settings aligned:
        // with 3 and "a" recorded, a target that asks for a float and then a string skips the
        // first and still gets "a". Past the end nothing is returned and the target keeps its
        // value.
        return std::get_if<T>(&m_values[m_next++]);
    }
    template <class T> void take(T& v) {
        if (const T* t = next<T>()) {
            v = *t;
        }
    }

    // Held by reference, so the recorded list must outlive the replayer.
    const std::vector<Value>& m_values;
    std::size_t m_next{0};
};

// Copies everything but the node's own position, rotation and active state. The recursion below
// sets those for children; for the root they are left as build received them.
void copyNode(const engine::GameObject& from, engine::GameObject& to) {
    to.setName(from.name());
    to.setTag(from.tag());
    to.setLayer(from.layer());
    to.transform().setLocalScale(from.transform().localScale());
    const engine::ComponentRegistry& registry = engine::ComponentRegistry::instance();
    for (const auto& owned : from.components()) {
        engine::Component& c = *owned;
        // The target already has its transform, and a type the registry does not know cannot be
        // created by name.
        if (&c == &from.transform() || !registry.has(c.typeName())) {
            continue;
        }
        engine::Component* made = registry.create(c.typeName(), to);
        if (made == nullptr) {
            continue;
        }
        copySettings(c, *made);
        // What a model draws is no setting: it comes from the import.
        if (auto* mesh = dynamic_cast<engine::MeshFilter*>(&c)) {
            // The unchecked cast relies on the registry making the same type for the same type
            // name; the dynamic_cast has tested only the source.
            static_cast<engine::MeshFilter*>(made)->setSharedMesh(mesh->sharedMesh());
        } else if (auto* renderer = dynamic_cast<engine::Renderer*>(&c)) {
            auto* copy = static_cast<engine::Renderer*>(made);
            copy->setSharedMaterials(renderer->sharedMaterials());
            copy->setEnabled(renderer->enabled());
        }
    }
    for (int i = 0, n = from.childCount(); i < n; ++i) {
        const engine::GameObject* child = from.child(i);
        if (child == nullptr) {
            continue;
        }
        engine::GameObject& made = engine::GameObject::create(child->name());
        // Parented first, so that the local position and rotation written next are relative to the
        // new parent.
        made.transform().setParent(&to.transform(), false);
        made.transform().setLocalPosition(child->transform().localPosition());
        made.transform().setLocalRotation(child->transform().localRotation());
        // activeSelf is the child's own flag, so a child hidden only by an inactive parent is not
        // copied as inactive.
        made.setActive(child->activeSelf());
        copyNode(*child, made);
    }
}

// Lists the node before its children, depth first, and skips empty child slots.
void collect(engine::GameObject& go, std::vector<engine::GameObject*>& out) {
    out.push_back(&go);
    for (int i = 0, n = go.childCount(); i < n; ++i) {
        if (engine::GameObject* child = go.child(i)) {
            collect(*child, out);
        }
    }
}

} // namespace

// Both components should be of the same type, because values are matched by position. `from` is
// not const since fields() hands out mutable references; the Recorder only reads them.
void copySettings(engine::Component& from, engine::Component& to) {
    Recorder recorder;
    from.fields(recorder);
    Replayer replayer(recorder.values);
    to.fields(replayer);
}

std::shared_ptr<engine::Prefab> templateFromNode(engine::GameObject& node) {
    auto prefab = std::make_shared<engine::Prefab>();
    prefab->name = node.name();
    // The prefab holds a reference to the node and checks it on each build: once the node is gone,
    // the root is left as it came.
    prefab->build = [source = engine::Ref<engine::GameObject>(&node)](engine::GameObject& root) {
        const engine::GameObject* from = source.get();
        if (from == nullptr) {
            return;
        }
        // The whole tree is made before any path is resolved, since a component may name a node
        // that is created after it.
        copyNode(*from, root);
        // The copied paths are found from the copy, so a reference into the template's own subtree
        // names the copy's part.
        std::vector<engine::GameObject*> made;
        collect(root, made);
        engine::resolveNodeReferences(made);
    };
    return prefab;
}

} // namespace kex
