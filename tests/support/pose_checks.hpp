#pragma once

#include "platform/game_object.hpp"
#include "platform/math.hpp"
#include "platform/pose_below.hpp"
#include "platform/transform.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kextest {

/// One level of a hierarchy: local position, rotation (Euler degrees) and scale.
struct Level {
    engine::Vector3 position;
    engine::Vector3 euler;
    engine::Vector3 scale{1, 1, 1};
};

/// A node of that name with the level's local pose, under parent when one is given.
inline engine::GameObject& node(const std::string& name, const Level& l, engine::GameObject* parent) {
    engine::GameObject& go = engine::GameObject::create(name);
    if (parent != nullptr) {
        go.transform().setParent(&parent->transform(), false);
    }
    go.transform().setLocalPosition(l.position);
    go.transform().setLocalEulerAngles(l.euler);
    go.transform().setLocalScale(l.scale);
    return go;
}

/// The composed pose is at position and turned as rotation (q and -q are the same turn).
inline void expectSamePose(const engine::WorldPose& pose, const engine::Vector3& position,
                           const engine::Quaternion& rotation, const std::string& where) {
    EXPECT_NEAR(pose.position.x, position.x, 1e-4f) << where;
    EXPECT_NEAR(pose.position.y, position.y, 1e-4f) << where;
    EXPECT_NEAR(pose.position.z, position.z, 1e-4f) << where;
    const float dot = pose.rotation.x * rotation.x + pose.rotation.y * rotation.y +
                      pose.rotation.z * rotation.z + pose.rotation.w * rotation.w;
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-5f) << where;
}

/// The composed pose is the transform's own.
inline void expectSamePose(const engine::WorldPose& pose, const engine::Transform& t,
                           const std::string& where) {
    expectSamePose(pose, t.position(), t.rotation(), where);
}

} // namespace kextest
