#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"

#include <string>

namespace kex {

/// The wind meter's swing angle in degrees for a filtered wind speed s at time t. Each term's weight is
/// pangle^(-10 / s); at zero wind the exponent's limit is minus infinity and the weights (of pangles
/// above 1) are 0, so the angle is 0 rather than the result of a division by zero.
[[nodiscard]] float windMeterAngle(float s, float t, float pangle1, float pangle2, float pangle3);

/// A wind sock: its "WindMeterPivot" turns to face the filtered wind, "WindMeterScaler" stretches and
/// "WindMeterNode" swings with its strength.
class GSWindMeterAux : public engine::Behaviour {
    ENGINE_COMPONENT(GSWindMeterAux)
  public:
    void fields(engine::FieldVisitor& visitor) override;
    void start() override;
    void update() override;
    /// One meter step of dt seconds of physics time.
    void step(float dt);

    float t{0};
    std::string searchPivotObjectName{"WindMeterPivot"};
    std::string searchScalerObjectName{"WindMeterScaler"};
    std::string searchNodeObjectName{"WindMeterNode"};
    engine::Ref<engine::GameObject> pivot;
    engine::Ref<engine::GameObject> scaler;
    engine::Ref<engine::GameObject> node;
    float pangle1{1.3f};
    float pangle2{2.3f};
    float pangle3{3.3f};
    float vangle{30};
    float vscale{0};
    float globalSimulationScale{1};
    engine::Vector3 neg_windspeed_filtered{};
    float neg_windspeed_filter{0.01f};
    engine::Vector3 scaler_localScale{};
    engine::Vector3 node_localEulerAngles{};
    engine::Quaternion pivot_rotation{engine::Quaternion::identity()};
};

} // namespace kex
