/*
 * Schedules one scene load at start; the name is read when the timer fires, so a change during the
 * wait counts.
 */
#include "game/initializing_main_scene.hpp"

#include "platform/registry.hpp"
#include "platform/scene.hpp"

namespace kex {

void initializingMainScene::fields(engine::FieldVisitor& visitor) {
    visitor.field("SceneName", SceneName);
}

void initializingMainScene::start() {
    invoke([this] { engine::SceneManager::LoadScene(SceneName); }, kDelaySeconds, "LoadScene");
}

} // namespace kex
