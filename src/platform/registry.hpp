#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/game_object.hpp"
#include "platform/math.hpp"
#include "platform/node_reference.hpp"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// An enumeration setting seen through its underlying value and its enumerators' names.
struct EnumField {
    int value{0};
    std::span<const std::string_view> names; ///< names[i] is the text of value i
};

/// Visits a component's settings, one call per setting in declared order.
/// Loaders write through it, inspectors and tests read through it.
class FieldVisitor {
  public:
    virtual ~FieldVisitor() = default;
    virtual void field(std::string_view name, bool& value) = 0;
    virtual void field(std::string_view name, int& value) = 0;
    virtual void field(std::string_view name, float& value) = 0;
    virtual void field(std::string_view name, double& value) = 0;
    virtual void field(std::string_view name, std::string& value) = 0;
    virtual void field(std::string_view name, Vector2& value) = 0;
    virtual void field(std::string_view name, Vector3& value) = 0;
    virtual void field(std::string_view name, Quaternion& value) = 0;
    virtual void field(std::string_view name, Color& value) = 0;
    virtual void field(std::string_view name, EnumField& value) = 0;
    virtual void field(std::string_view name, std::vector<float>& value) = 0;
    virtual void field(std::string_view name, std::vector<std::string>& value) = 0;
    /// Another object named by path (see NodeReference); files give the path as a text.
    virtual void field(std::string_view name, NodeReference& value) = 0;
    /// A list of other objects, each by path; files give a list of texts.
    virtual void field(std::string_view name, std::vector<NodeReference>& value) = 0;
    /// A nested record (a struct setting): its members are visited by members().
    virtual void record(std::string_view name, const std::function<void(FieldVisitor&)>& members) = 0;

    /// An enum class setting; names[i] is the text of the enumerator with value i.
    template <class E>
    void enumeration(std::string_view name, E& value, std::span<const std::string_view> names) {
        EnumField f{static_cast<int>(value), names};
        field(name, f);
        value = static_cast<E>(f.value);
    }
};

/// A visitor that ignores every setting; derive from it to handle a few kinds.
class FieldVisitorBase : public FieldVisitor {
  public:
    void field(std::string_view, bool&) override {}
    void field(std::string_view, int&) override {}
    void field(std::string_view, float&) override {}
    void field(std::string_view, double&) override {}
    void field(std::string_view, std::string&) override {}
    void field(std::string_view, Vector2&) override {}
    void field(std::string_view, Vector3&) override {}
    void field(std::string_view, Quaternion&) override {}
    void field(std::string_view, Color&) override {}
    void field(std::string_view, EnumField&) override {}
    void field(std::string_view, std::vector<float>&) override {}
    void field(std::string_view, std::vector<std::string>&) override {}
    void field(std::string_view, NodeReference&) override {}
    void field(std::string_view, std::vector<NodeReference>&) override {}
    void record(std::string_view, const std::function<void(FieldVisitor&)>& members) override {
        members(*this);
    }
};

/// Maps component type names to factories, so scene and model files can add components by name.
class ComponentRegistry {
  public:
    using Factory = std::function<Component*(GameObject&)>;

    [[nodiscard]] static ComponentRegistry& instance();

    void add(std::string_view typeName, Factory factory);
    template <class T> void add() {
        add(T::kTypeName, [](GameObject& go) -> Component* { return &go.template addComponent<T>(); });
    }
    [[nodiscard]] bool has(std::string_view typeName) const;
    /// Adds a component of that type to go; nullptr when the name is unknown.
    Component* create(std::string_view typeName, GameObject& go) const;
    [[nodiscard]] std::vector<std::string> names() const;

  private:
    ComponentRegistry();
    std::vector<std::pair<std::string, Factory>> m_factories;
};

} // namespace engine
