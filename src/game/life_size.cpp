/*
 * Saves the scale in awake and puts it back in start, undoing any scaling done between the two.
 */
#include "game/life_size.hpp"

#include "platform/transform.hpp"

namespace kex {

void LifeSize::awake() {
    m_authored = transform().localScale();
}

void LifeSize::start() {
    transform().setLocalScale(m_authored);
}

} // namespace kex
