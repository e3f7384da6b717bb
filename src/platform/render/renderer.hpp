#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/render/bounds.hpp"
#include "platform/transform.hpp"

#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Something drawn: an enabled flag and material slots. Concrete kinds are MeshRenderer,
/// SkinnedMeshRenderer and LineRenderer; getComponent<Renderer>() finds any of them.
class Renderer : public Component {
    ENGINE_COMPONENT(Renderer)
  public:
    ~Renderer() override = default;
    void fields(FieldVisitor& visitor) override;

    [[nodiscard]] bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    /// Enabled and its object active in the hierarchy.
    [[nodiscard]] bool isVisible() const;

    /// Slot 0 as shared with other renderers (resolved from materialName when none was set).
    [[nodiscard]] std::shared_ptr<Material> sharedMaterial();
    void setSharedMaterial(std::shared_ptr<Material> material);
    /// Slot 0 as this renderer's own: the shared material is copied on first use, so changes made
    /// through it stay on this renderer. nullptr when the slot is empty.
    [[nodiscard]] std::shared_ptr<Material> material();
    /// Puts a material into slot 0 as this renderer's own.
    void setMaterial(std::shared_ptr<Material> material);

    [[nodiscard]] const std::vector<std::shared_ptr<Material>>& sharedMaterials();
    void setSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    /// Every slot as this renderer's own (copied on first use).
    [[nodiscard]] std::vector<std::shared_ptr<Material>> materials();
    void setMaterials(std::vector<std::shared_ptr<Material>> materials);

    /// World-space box of what is drawn.
    [[nodiscard]] virtual Bounds bounds() { return Bounds(transform().position(), Vector3::zero()); }

    /// Resource name of the slot-0 material.
    std::string materialName;
    /// Order among renderers of one sorting layer (for the host).
    int sortingOrder{0};

  protected:
    Renderer() = default;

  private:
    void resolveMaterial();
    std::shared_ptr<Material> ownSlot(std::size_t slot);

    std::vector<std::shared_ptr<Material>> m_materials;
    std::vector<bool> m_owned;
    std::string m_resolvedName;
    bool m_enabled{true};
};

} // namespace engine
