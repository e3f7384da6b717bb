#include "missions/box_delivery.hpp"

#include "missions/pickup_box.hpp"
#include "platform/game_object.hpp"
#include "platform/random_element.hpp"
#include "platform/registry.hpp"
#include "platform/transform.hpp"

#include <span>

namespace kex {

namespace {

using Points = std::vector<engine::Ref<engine::Transform>>;

/// A uniformly chosen index of points, or -1 (with one warning) when there is none to choose.
int chooseIndex(Points& points, std::string_view what) {
    const engine::Ref<engine::Transform>* chosen = engine::Random::element(std::span(points), what);
    return chosen == nullptr ? -1 : static_cast<int>(chosen - points.data());
}

/// Shows the chosen point and hides every other one; returns the chosen point, or nullptr.
engine::Transform* showOnly(const Points& points, int chosen) {
    engine::Transform* shown = nullptr;
    for (std::size_t i = 0; i < points.size(); ++i) {
        engine::Transform* point = points[i].get();
        if (point == nullptr) {
            continue;
        }
        const bool isChosen = static_cast<int>(i) == chosen;
        point->gameObject().setActive(isChosen);
        if (isChosen) {
            shown = point;
        }
    }
    return shown;
}

} // namespace

void BoxDelivery::fields(engine::FieldVisitor& visitor) {
    visitor.field("SelectedIndex", SelectedIndex);
    visitor.field("SelectedIndexGetting", SelectedIndexGetting);
}

void BoxDelivery::onEnable() {
    SelectedIndexGetting = chooseIndex(GettingPoint, "pick-up point");
    engine::Transform* chosen = showOnly(GettingPoint, SelectedIndexGetting);
    GetPoint = chosen;
    if (chosen != nullptr) {
        SetParticleEffectPosition(chosen->position());
    }
    showOnly(RandomPoints, -1);
}

void BoxDelivery::SetDestination() {
    SelectedIndex = chooseIndex(RandomPoints, "destination");
    engine::Transform* chosen = showOnly(RandomPoints, SelectedIndex);
    DestinationPoint = chosen;
    if (PickupBox* picker = Picker.get()) {
        // With no destination chosen the carrier must not keep aiming at an earlier one.
        picker->DestinationPoint = chosen != nullptr ? &chosen->gameObject() : nullptr;
    }
}

void BoxDelivery::SetParticleEffectPosition(engine::Vector3 pos) {
    if (engine::Transform* effect = ParticleEffect.get()) {
        effect->setPosition(pos);
    }
}

} // namespace kex
