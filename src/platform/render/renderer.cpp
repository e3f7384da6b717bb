/*
 * Manages a renderer's material slots and records which materials are its own. m_materials and
 * m_owned run in parallel and must change size together. The shared getters return what is stored,
 * while material() and materials() first replace shared entries with copies, so that edits do not
 * reach other renderers. Each getter first lets resolveMaterial() fill slot 0 from materialName.
 */
#include "platform/render/renderer.hpp"

#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/prefab.hpp"
#include "platform/registry.hpp"
#include "platform/render/material.hpp"

namespace engine {

void Renderer::fields(FieldVisitor& visitor) {
    visitor.field("enabled", m_enabled);
    visitor.field("materialName", materialName);
    visitor.field("sortingOrder", sortingOrder);
}

bool Renderer::isVisible() const {
    return m_enabled && gameObject().activeInHierarchy();
}

void Renderer::resolveMaterial() {
    // A loader may fill materialName after the component was added; look it up on first use.
    if (materialName.empty() || materialName == m_resolvedName || (!m_materials.empty() && m_materials[0])) {
        // A material already in slot 0 wins over the name, and a name that was tried before is not
        // tried again.
        return;
    }
    // Set before the load, so a missing material is warned about once and not at every access.
    m_resolvedName = materialName;
    std::shared_ptr<Material> m = Resources::load<Material>(materialName);
    if (!m) {
        Log::warning("Renderer: no material named '" + materialName + "'");
        return;
    }
    if (m_materials.empty()) {
        m_materials.resize(1);
        m_owned.resize(1, false);
    }
    m_materials[0] = std::move(m);
    m_owned[0] = false;
}

std::shared_ptr<Material> Renderer::sharedMaterial() {
    resolveMaterial();
    return m_materials.empty() ? nullptr : m_materials[0];
}

void Renderer::setSharedMaterial(std::shared_ptr<Material> material) {
    if (m_materials.empty()) {
        m_materials.resize(1);
        m_owned.resize(1, false);
    }
    m_materials[0] = std::move(material);
    m_owned[0] = false;
    // Marks the name as handled, so a null material set here is not replaced by a lookup.
    m_resolvedName = materialName;
}

std::shared_ptr<Material> Renderer::ownSlot(std::size_t slot) {
    // A reference, so that assigning the copy below replaces the slot itself.
    std::shared_ptr<Material>& m = m_materials[slot];
    // Once the slot is owned, later calls return the same copy and the name gains its suffix only
    // once. A null slot stays null.
    if (m && !m_owned[slot]) {
        auto copy = std::make_shared<Material>(*m);
        copy->setName(m->name() + " (Instance)");
        m = std::move(copy);
        m_owned[slot] = true;
    }
    return m;
}

std::shared_ptr<Material> Renderer::material() {
    resolveMaterial();
    return m_materials.empty() ? nullptr : ownSlot(0);
}

void Renderer::setMaterial(std::shared_ptr<Material> material) {
    setSharedMaterial(std::move(material));
    // Must follow setSharedMaterial(), which makes sure slot 0 exists but marks it as shared.
    m_owned[0] = true;
}

const std::vector<std::shared_ptr<Material>>& Renderer::sharedMaterials() {
    resolveMaterial();
    return m_materials;
}

void Renderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    m_materials = std::move(materials);
    m_owned.assign(m_materials.size(), false);
    m_resolvedName = materialName;
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    resolveMaterial();
    for (std::size_t i = 0; i < m_materials.size(); ++i) {
        // The result is not needed; the call swaps the slot's material for a copy before the list
        // is returned.
        ownSlot(i);
    }
    return m_materials;
}

void Renderer::setMaterials(std::vector<std::shared_ptr<Material>> materials) {
    setSharedMaterials(std::move(materials));
    // The given materials count as owned without being copied. The size comes from m_materials
    // because the parameter has been moved from.
    m_owned.assign(m_materials.size(), true);
}

} // namespace engine
