/*
 * Runs a melee attack as a timeline over the hit boxes. attack() only resets the state and sets
 * the animation trigger; update() then advances the clock, opens the boxes at hitStart and closes
 * them at hitEnd. The boxes opened are remembered in m_open, which also tells update() whether the
 * attack may end.
 */
#include "kits/character/melee_manager.hpp"

#include "kits/character/hit_box.hpp"
#include "kits/character/shooter_manager.hpp"
#include "kits/character/third_person_input.hpp"

#include "platform/animation/animator.hpp"
#include "platform/game_object.hpp"
#include "platform/registry.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

namespace kit {

void MeleeManager::fields(engine::FieldVisitor& visitor) {
    visitor.field("damage", damage);
    visitor.field("attackSeconds", attackSeconds);
    visitor.field("hitStart", hitStart);
    visitor.field("hitEnd", hitEnd);
}

std::vector<HitBox*> MeleeManager::hitBoxes() const {
    if (engine::GameObject* weapon = m_rightWeapon.get()) {
        return weapon->getComponentsInChildren<HitBox>();
    }
    return gameObject().getComponentsInChildren<HitBox>();
}

bool MeleeManager::attack() {
    if (m_attacking || !isActiveAndEnabled()) {
        return false;
    }
    m_attacking = true;
    m_opened = false;
    m_elapsed = 0.0f;
    if (auto* animator = getComponent<engine::Animator>();
        animator != nullptr && animator->hasParameter("Attack")) {
        animator->setTrigger("Attack");
    }
    return true;
}

void MeleeManager::update() {
    if (const auto* input = getComponent<ThirdPersonInput>();
        !m_attacking && input != nullptr && input->live() && input->attack()) {
        const auto* shooter = getComponent<ShooterManager>();
        if (shooter == nullptr || shooter->gun() == nullptr) {
            attack();
        }
    }
    if (!m_attacking) {
        return;
    }
    m_elapsed += engine::Time::deltaTime();
    // A length of 0 or less counts as 1 s, which avoids dividing by zero. With the defaults the
    // boxes open at 0.24 s and close at 0.48 s of 0.8 s.
    const float length = attackSeconds > 0.0f ? attackSeconds : 1.0f;
    const float t = m_elapsed / length;
    // Opened once per attack even when one frame covers the whole window; the physics step after this
    // frame still sees the open boxes before they close on the next.
    if (!m_opened && t >= hitStart) {
        m_opened = true;
        setOpen(true);
    } else if (m_opened && t >= hitEnd && !m_open.empty()) {
        setOpen(false);
    }
    // After a 1 s frame t is already 1.25 when the boxes open, so the attack lasts one more frame
    // to close them.
    if (t >= 1.0f && m_open.empty()) {
        m_attacking = false;
    }
}

void MeleeManager::onDisable() {
    // Updates stop while disabled, so boxes left open here would go on striking.
    setOpen(false);
    m_attacking = false;
}

void MeleeManager::setOpen(bool open) {
    // Closes the remembered boxes rather than asking hitBoxes() again, since the weapon may have
    // changed in mid-swing. A box destroyed meanwhile leaves an empty Ref and is skipped.
    for (const engine::Ref<HitBox>& box : m_open) {
        if (box) {
            box->close();
        }
    }
    m_open.clear();
    if (!open) {
        return;
    }
    for (HitBox* box : hitBoxes()) {
        box->open(damage, &transform());
        m_open.emplace_back(box);
    }
}

} // namespace kit
