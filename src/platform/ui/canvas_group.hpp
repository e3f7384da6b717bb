#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"

namespace engine {

/// Fades and gates a whole branch of the interface: alpha multiplies into everything below it;
/// interactable false makes the controls below it refuse clicks; blocksRaycasts false lets the
/// pointer pass through everything below it to what lies underneath. Groups nest: alphas multiply and
/// the flags must hold in every group up the tree, up to a group that ignores its parents.
class CanvasGroup final : public Behaviour {
    ENGINE_COMPONENT(CanvasGroup)
  public:
    /// What the groups on an object and above it make of it.
    struct Effect {
        float alpha{1.0f};
        bool interactable{true};
        bool blocksRaycasts{true};
    };

    CanvasGroup() = default;

    /// 0..1.
    [[nodiscard]] float alpha() const { return m_alpha; }
    void setAlpha(float alpha);
    [[nodiscard]] bool interactable() const { return m_interactable; }
    void setInteractable(bool v) { m_interactable = v; }
    [[nodiscard]] bool blocksRaycasts() const { return m_blocksRaycasts; }
    void setBlocksRaycasts(bool v) { m_blocksRaycasts = v; }
    [[nodiscard]] bool ignoreParentGroups() const { return m_ignoreParentGroups; }
    void setIgnoreParentGroups(bool v) { m_ignoreParentGroups = v; }

    /// The combined effect of the enabled groups on go and its ancestors.
    [[nodiscard]] static Effect effectOn(const GameObject& go);

    void fields(FieldVisitor& visitor) override;

  private:
    float m_alpha{1.0f};
    bool m_interactable{true};
    bool m_blocksRaycasts{true};
    bool m_ignoreParentGroups{false};
};

} // namespace engine
