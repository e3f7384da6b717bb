/*
 * Records the order in which pause, quit and flush arrive while a Runtime is alive. A behaviour
 * and the flush handlers write words into one shared list, and the tests compare that list with
 * the order they expect: behaviours first, then the flush, so a handler can write out what a
 * behaviour has just stored. Quit can come from an explicit call or from the end of the Runtime,
 * but is sent once.
 */
#include "platform/app/flush_handlers.hpp"
#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Components are created without arguments here, so they reach the fixture's list through this
// pointer. It has to be set while a SavesOnPause can still receive a callback.
std::vector<std::string>* g_events = nullptr;

/// Writes to a pretend store when the game is paused or quits, as the profile code does.
class SavesOnPause : public engine::Behaviour {
    ENGINE_COMPONENT(SavesOnPause)
  public:
    void onApplicationPause(bool paused) override { g_events->push_back(paused ? "pause" : "resume"); }
    void onApplicationQuit() override { g_events->push_back("quit"); }
};

// Each test's Runtime is a local and ends before TearDown clears the pointer, so a quit sent by
// its destructor still finds the list.
class PauseQuitTest : public ::testing::Test {
  protected:
    void SetUp() override { g_events = &events; }
    void TearDown() override { g_events = nullptr; }
    std::vector<std::string> events;
};

TEST_F(PauseQuitTest, PauseAndQuitReachBehavioursThenTheFlush) {
    {
        engine::Runtime runtime;
        engine::GameObject::create("Profile").addComponent<SavesOnPause>();
        engine::Application::addFlushHandler([this] { events.push_back("flush"); });
        runtime.step(0.02f);
        runtime.applicationPause(true);
        EXPECT_EQ(events, (std::vector<std::string>{"pause", "flush"}))
            << "the flush sees what behaviours wrote";
        events.clear();
        runtime.applicationPause(false);
        EXPECT_EQ(events, (std::vector<std::string>{"resume"})) << "nothing to flush on resume";
        events.clear();
        runtime.applicationQuit();
        EXPECT_EQ(events, (std::vector<std::string>{"quit", "flush"}));
        // Emptied so that a second quit or flush at the end of the scope would show up in the
        // check after it.
        events.clear();
    }
    EXPECT_TRUE(events.empty()) << "quit is sent once, not again when the runtime ends";
}

TEST_F(PauseQuitTest, EndingTheRuntimeQuitsAndFlushes) {
    {
        engine::Runtime runtime;
        engine::GameObject::create("Profile").addComponent<SavesOnPause>();
        engine::Application::addFlushHandler([this] { events.push_back("flush"); });
        runtime.step(0.02f);
    }
    // Nobody called applicationQuit here; both words come from the Runtime's destructor.
    EXPECT_EQ(events, (std::vector<std::string>{"quit", "flush"}));
}

TEST_F(PauseQuitTest, HandlersCanBeRemovedAndAFailingOneDoesNotStopTheOthers) {
    engine::Runtime runtime;
    // The throwing handler is registered first, so "kept" can only appear if the exception is
    // caught and the remaining handlers still run.
    const auto failing = engine::Application::addFlushHandler([] { throw std::runtime_error("disk full"); });
    const auto kept = engine::Application::addFlushHandler([this] { events.push_back("kept"); });
    const auto removed = engine::Application::addFlushHandler([this] { events.push_back("removed"); });
    EXPECT_NE(failing, kept);
    engine::Application::removeFlushHandler(removed);
    engine::LogCapture log;
    engine::Application::flush();
    EXPECT_EQ(events, (std::vector<std::string>{"kept"}));
    EXPECT_EQ(log.count("Flush handler failed: disk full"), 1);
}

TEST(FlushWithoutRuntime, IsRefusedWithAWarning) {
    engine::LogCapture log;
    // An id of 0 stands for a refused registration, so callers can tell it from a real one.
    EXPECT_EQ(engine::Application::addFlushHandler([] {}), 0u);
    EXPECT_EQ(log.countContaining("no game runtime is running"), 1);
    engine::Application::flush(); // nothing to run, no crash
}

} // namespace
