#pragma once

#include "platform/component.hpp"
#include "platform/prefab.hpp"

#include <memory>

namespace kex {

/// Keeps a quota of enemies (objects tagged "Enemy") alive around its point: while fewer are alive than
/// ObjectCount, it drops one copy of ObjectSpawn at most every TimeSpawn seconds, 20 m above a point
/// within Radiun metres on x and z, scaled uniformly by a whole factor from 5 to 19 (the template is
/// authored at a fifth to a nineteenth of its size in play). Its own renderer is hidden at start.
class Spawner : public engine::Behaviour {
    ENGINE_COMPONENT(Spawner)
  public:
    static constexpr float kDropHeight = 20.0f; ///< m above the spawner
    static constexpr int kMinScale = 5;
    static constexpr int kMaxScale = 19;

    std::shared_ptr<engine::Prefab> ObjectSpawn;
    float timeSpawnTemp{0.0f}; ///< game time of the last spawn, seconds
    float TimeSpawn{20.0f};    ///< seconds between spawns
    int ObjectCount{0};        ///< quota of live enemies
    int Radiun{0};             ///< m: offsets on x and z are whole numbers in [-Radiun, Radiun - 1]

    void fields(engine::FieldVisitor& visitor) override;
    void start() override;
    void update() override;
};

} // namespace kex
