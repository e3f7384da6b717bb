#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"

#include <vector>

namespace engine {
class Transform;
}

namespace kex {

class PickupBox;

/// The box run by motorbike: when enabled it shows one random pick-up point with the marker effect on
/// it and hides every destination; each pick chooses one random destination, shows only that one and
/// hands it to the bike's carrier.
class BoxDelivery : public engine::Behaviour {
    ENGINE_COMPONENT(BoxDelivery)
  public:
    /// The marker effect, moved to the current goal.
    engine::Ref<engine::Transform> ParticleEffect;
    engine::Ref<engine::Transform> DestinationPoint;
    engine::Ref<engine::Transform> GetPoint;
    /// Candidate destinations.
    std::vector<engine::Ref<engine::Transform>> RandomPoints;
    /// Candidate pick-up points.
    std::vector<engine::Ref<engine::Transform>> GettingPoint;
    /// Chosen indices; -1 while nothing could be chosen.
    int SelectedIndex{0};
    int SelectedIndexGetting{0};
    /// The bike's box carrier.
    engine::Ref<PickupBox> Picker;

    void fields(engine::FieldVisitor& visitor) override;
    void onEnable() override;

    /// Chooses the destination of the box just picked.
    void SetDestination();
    void SetParticleEffectPosition(engine::Vector3 pos);
};

} // namespace kex
