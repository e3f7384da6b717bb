/*
 * Animates a wind sock from a smoothed, reversed wind vector. Each update advances the clock t and
 * blends the wind at this node into neg_windspeed_filtered; its length gives the swing angle
 * through windMeterAngle, and its direction turns the pivot. The filter must run before the angle
 * and the rotation, since both read its result. The filtered vector is not among the visited
 * fields, so a new meter starts from calm and eases towards the wind.
 */
#include "flight/auxiliaries/gs_wind_meter_aux.hpp"

#include "flight/g_wind_basic.hpp"
#include "platform/game_object.hpp"
#include "platform/registry.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <cmath>
#include <numbers>

namespace kex {

float windMeterAngle(float s, float t, float pangle1, float pangle2, float pangle3) {
    // At zero wind -10 / s has no value; its limit makes every weight 0.
    const auto weight = [s](float p) { return s > 0 ? std::pow(p, -10.0f / s) : 0.0f; };
    // For pangles above 1 a weight climbs from 0 towards 1 as s grows, and a larger pangle climbs
    // later. At s = 10 the weights are 1 / pangle: with pangle1 1.3 the steady 80 degrees counts
    // as about 61.5. The total stays below 99 degrees (6 + 90 + 3).
    return weight(pangle2) * 6 * std::sin(10 * t) + weight(pangle1) * (80 + 10 * std::sin(2 * t)) +
           weight(pangle3) * 3 * std::sin(100 * t);
}

void GSWindMeterAux::fields(engine::FieldVisitor& visitor) {
    visitor.field("t", t);
    visitor.field("searchPivotObjectName", searchPivotObjectName);
    visitor.field("searchScalerObjectName", searchScalerObjectName);
    visitor.field("searchNodeObjectName", searchNodeObjectName);
    visitor.field("pangle1", pangle1);
    visitor.field("pangle2", pangle2);
    visitor.field("pangle3", pangle3);
    visitor.field("vangle", vangle);
    visitor.field("vscale", vscale);
    visitor.field("globalSimulationScale", globalSimulationScale);
    visitor.field("neg_windspeed_filter", neg_windspeed_filter);
}

void GSWindMeterAux::start() {
    pivot = engine::GameObject::find(searchPivotObjectName);
    scaler = engine::GameObject::find(searchScalerObjectName);
    node = engine::GameObject::find(searchNodeObjectName);
}

// Once per frame, adding the physics step time (not the frame's), as the meter has always counted.
void GSWindMeterAux::update() {
    step(engine::Time::fixedDeltaTime());
}

void GSWindMeterAux::step(float dt) {
    // The clock runs even while a node is missing.
    t += dt;
    engine::GameObject* p = pivot.get();
    engine::GameObject* sc = scaler.get();
    engine::GameObject* n = node.get();
    if (p == nullptr || sc == nullptr || n == nullptr) {
        return;
    }
    // A zero scale counts as 1, which avoids a division by zero.
    const float scale = globalSimulationScale != 0 ? globalSimulationScale : 1.0f;
    const engine::Vector3 wind = GWindBasic::windAt(gameObject().transform().position());
    // An exponential filter: with 0.01, each call keeps 99% of the old vector, so about 63% of a
    // change has arrived after 100 calls. dt plays no part, so the response depends on how often
    // this is called.
    neg_windspeed_filtered =
        neg_windspeed_filtered * (1 - neg_windspeed_filter) + (wind * (-1.0f / scale)) * neg_windspeed_filter;
    const float s = neg_windspeed_filtered.magnitude();
    vangle = windMeterAngle(s, t, pangle1, pangle2, pangle3);
    const float rad = vangle * std::numbers::pi_v<float> / 180.0f;
    scaler_localScale = {1, 1, std::sin(rad) + vscale};
    sc->transform().setLocalScale(scaler_localScale);
    // The pitch runs from 50 degrees at vangle 0 down to -5 at vangle 90.
    node_localEulerAngles = {std::cos(rad) * 55 - 5, 0, 0};
    n->transform().setLocalEulerAngles(node_localEulerAngles);
    const engine::Vector3 look = neg_windspeed_filtered;
    // A zero vector has no direction to look along, so calm air gets a fixed yaw of 90 degrees.
    if (look.x == 0 && look.y == 0 && look.z == 0) {
        pivot_rotation = engine::Quaternion::euler(0, 90, 0);
    } else {
        pivot_rotation = engine::Quaternion::lookRotation(look);
    }
    p->transform().setRotation(pivot_rotation);
}

} // namespace kex
