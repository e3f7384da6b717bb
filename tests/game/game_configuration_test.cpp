/*
 * Checks what the game configuration components leave in the saved profile: starter keys on a
 * first run, counter arithmetic, fallbacks on a type mismatch, and survival of a single copy
 * across scene loads. The first group of tests shares the process-wide ProfileStore, which is
 * emptied before each test, and compares whole key maps so that a stray key fails too. The last
 * group forks a writer process, kills it partway and inspects the files it left. There the parent
 * learns through a pipe how far the child got, and it opens the profiles only after the child has
 * been reaped.
 */
#include "game/base/event_handlers.hpp"
#include "game/base/profile_store.hpp"
#include "game/game_configuration.hpp"
#include "game/game_configuration_loot.hpp"
#include "platform/game_object.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <variant>

namespace kex {
namespace {

using engine::GameObject;

/// The whole profile as key -> value, to compare against exactly what a step should leave behind.
std::map<std::string, ProfileValue> profile() {
    std::map<std::string, ProfileValue> out;
    for (ProfileEntry& e : ProfileStore::instance().list()) {
        // emplace keeps the first entry if a key were listed twice. The strings are moved out, so
        // an entry must not be used after this line.
        out.emplace(std::move(e.key), std::move(e.value));
    }
    return out;
}

// GoogleTest builds a new fixture for each test, so the runtime is new each time, but the profile
// store is a singleton that outlives it and has to be emptied by hand.
class GameConfigurationTest : public ::testing::Test {
  protected:
    // A fatal failure here keeps the test body from running against keys left by an earlier test.
    void SetUp() override { ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done); }

    GameObject& createConfiguration(bool withLoot) {
        GameObject& go = GameObject::create("GameConfiguration");
        go.addComponent<GameConfiguration>();
        if (withLoot) {
            go.addComponent<GameConfigurationLoot>();
        }
        return go;
    }

    // As a member it exists before SetUp and the test body, so objects are created while a runtime
    // is alive.
    engine::Runtime runtime;
};

// "firstt" has no prefix and marks the first run as done; the other three carry the "kex_" prefix
// that the prefixed accessors add, so "cash" is stored as "kex_cash".
const std::map<std::string, ProfileValue> kFirstRun{
    {"firstt", 1}, {"kex_character0", 1}, {"kex_levelSlctd", 0}, {"kex_cash", 300}};

TEST_F(GameConfigurationTest, FreshProfileHoldsExactlyTheFirstRunKeysAndASecondCreationChangesNothing) {
    createConfiguration(false);
    EXPECT_EQ(profile(), kFirstRun);
    // The player spends and earns; a later creation must not grant the first-run cash again.
    GameConfiguration::AddCash(-120);
    const auto afterPlay = profile();
    createConfiguration(false);
    EXPECT_EQ(profile(), afterPlay);
    // 300 starter cash minus 120 spent. A repeated grant would show 300 here.
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("cash"), 180);
}

TEST_F(GameConfigurationTest, LootConfigurationAddsItsDefaultsOnceAndItsMarkersEveryTime) {
    createConfiguration(true);
    std::map<std::string, ProfileValue> expected = kFirstRun;
    const std::map<std::string, ProfileValue> loot{{"isManualShoot", std::string("YES")},
                                                   {"default", 1},
                                                   {"playerWeapon", 0},
                                                   {"Grenades", 5},
                                                   {"music", 0},
                                                   {"sound", 0},
                                                   {"Dollars", 300},
                                                   {"weaponType", std::string("SideArms")},
                                                   {"selectedLevel", 1}};
    // The two sets share no key, so the profile must hold exactly 4 + 9 = 13 entries.
    expected.insert(loot.begin(), loot.end());
    EXPECT_EQ(profile(), expected);

    // Defaults are written once; the two markers are written again at every creation.
    ProfileStore& store = ProfileStore::instance();
    // Each value differs from what creation writes (5, 1 and "YES"), so a rewrite and a value left
    // alone can be told apart.
    store.writeInt("Grenades", 2);
    store.writeInt("selectedLevel", 7);
    store.writeString("isManualShoot", "NO");
    createConfiguration(true);
    EXPECT_EQ(store.readInt("Grenades"), 2);
    EXPECT_EQ(store.readInt("selectedLevel"), 1);
    EXPECT_EQ(store.readString("isManualShoot"), "YES");
}

TEST_F(GameConfigurationTest, SecondCopyArrivingWithALaterSceneRemovesItself) {
    // The scenes are loaded by index in the order they are added: "First" is 0 and "Second" is 1.
    // Both build the same object, so loading the second brings in a duplicate.
    runtime.scenes().addToBuild("First", [](engine::Scene&) {
        GameObject& go = GameObject::create("GameConfiguration");
        go.addComponent<GameConfiguration>();
        go.addComponent<GameConfigurationLoot>();
    });
    runtime.scenes().addToBuild("Second", [](engine::Scene&) {
        GameObject& go = GameObject::create("GameConfiguration");
        go.addComponent<GameConfiguration>();
        go.addComponent<GameConfigurationLoot>();
    });
    runtime.scenes().loadSceneImmediate(0);
    runtime.step(0.02f);
    GameConfiguration* first = GameConfigurationLoot::instance.get();
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 3; ++i) {
        runtime.scenes().loadScene(1);
        runtime.step(0.02f);
        runtime.step(0.02f);
        int alive = 0;
        // The survivor lives in a different scene from the newly loaded one, so the count has to
        // cover every loaded scene.
        for (engine::Scene* scene : runtime.scenes().loadedScenes()) {
            for (GameObject* go : scene->objects()) {
                alive += go->getComponent<GameConfiguration>() != nullptr ? 1 : 0;
            }
        }
        EXPECT_EQ(alive, 1) << "after load " << i;
        EXPECT_EQ(GameConfigurationLoot::instance.get(), first) << "the first copy stays the registered one";
        // Comparing the addresses of the names checks that it is the same scene object, not merely
        // one with an equal name.
        EXPECT_EQ(&first->gameObject().scene()->name(), &runtime.scenes().survivingScene().name());
    }
}

TEST_F(GameConfigurationTest, ShowHideObjectSwitchesAnObjectAndSkipsNone) {
    GameObject& panel = GameObject::create("Panel");
    GameConfigurationLoot::ShowHideObject(&panel, false);
    EXPECT_FALSE(panel.activeSelf());
    GameConfigurationLoot::ShowHideObject(&panel, true);
    EXPECT_TRUE(panel.activeSelf());
    // There is nothing to expect afterwards; the check is that a null object returns without a
    // crash.
    GameConfigurationLoot::ShowHideObject(nullptr, true);
}

TEST_F(GameConfigurationTest, PrefixedKeysAndTheirFallbacks) {
    GameConfiguration::SetIntegerPrefsValue("charSelected", 2);
    EXPECT_EQ(ProfileStore::instance().readInt("kex_charSelected"), 2);
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("charSelected"), 2);
    // The fallback is the four-letter text "null", not an empty string or a null pointer.
    EXPECT_EQ(GameConfiguration::GetStringPrefsValue("charSelected"), "null") << "an int read as a string";
    EXPECT_EQ(GameConfiguration::GetStringPrefsValue("never"), "null");
    GameConfiguration::SetStringPrefsValue("name", "Kex");
    EXPECT_EQ(GameConfiguration::GetStringPrefsValue("name"), "Kex");
    EXPECT_EQ(GameConfiguration::GetIntegerPrefsValue("name"), 0) << "a string read as an int";
    EXPECT_FALSE(ProfileStore::instance().hasKey("charSelected")) << "prefixed keys never use the plain name";
}

TEST_F(GameConfigurationTest, CashAdditionsByCounter) {
    struct Case {
        int stored;
        int added;
        int expected;
        const char* why;
    };
    // In the last row the plain sum would overflow int, so the result has to saturate at the
    // maximum.
    const Case gameCash[] = {
        {300, -1000, -700, "game cash is not clamped at 0"},
        {300, 200, 500, "plain addition"},
        {std::numeric_limits<int>::max() - 5, 100, std::numeric_limits<int>::max(), "stays at the top"},
    };
    for (const Case& c : gameCash) {
        GameConfiguration::SetIntegerGameKeyValue("cash", c.stored);
        GameConfiguration::AddCash(c.added);
        EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("cash"), c.expected) << c.why;
    }
    // The floor applies to the sum, not to the amount added: -5 + 3 gives -2, which is stored as
    // 0.
    const Case variable[] = {
        {5, -9, 0, "a loot count never goes below 0"},
        {5, -5, 0, "exactly 0"},
        {5, 3, 8, "plain addition"},
        {-5, 3, 0, "a negative stored count floors at 0"},
    };
    for (const Case& c : variable) {
        GameConfigurationLoot::SetIntegerGameKeyValue("Grenades", c.stored);
        GameConfigurationLoot::SetVariableIntegerGameKeyValue("Grenades", c.added);
        EXPECT_EQ(GameConfigurationLoot::GetIntegerGameKeyValue("Grenades"), c.expected) << c.why;
    }
    EXPECT_EQ(GameConfigurationLoot::GetStringGameKeyValue("Grenades"), "null");
    GameConfigurationLoot::SetFloatGameKeyValue("sensitivity", 1.25f);
    // 1.25 is exact in binary floating point, so comparing with plain equality is sound.
    EXPECT_EQ(GameConfigurationLoot::GetFloatGameKeyValue("sensitivity"), 1.25f);
}

TEST_F(GameConfigurationTest, GameCashAndStoreCashNeverMix) {
    createConfiguration(true);
    ProfileStore& store = ProfileStore::instance();
    const int storeBefore = EventHandlers::getTotalCash();
    ASSERT_EQ(storeBefore, 600);
    GameConfiguration::AddCash(250);
    EXPECT_EQ(EventHandlers::getTotalCash(), storeBefore) << "game cash does not reach the store cash";
    // 600 - 900 would be -300, and the store cash stops at 0, unlike game cash, which may go
    // negative. Game cash stays at 300 + 250 = 550.
    EventHandlers::updateCash(-900);
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("cash"), 550)
        << "store cash does not reach game cash";
    EXPECT_EQ(store.readInt("TotalCash"), 0);
    EXPECT_EQ(store.readInt("Dollars"), 300) << "the loot cash key is a third, untouched number";
}

/// A writer killed at any moment of its first runs leaves each profile either with every starter key
/// and its marker, or with none of them so that the next start runs the first run again.
class KilledFirstRunTest : public ::testing::TestWithParam<int> {
  protected:
    // TearDown runs before the members are destroyed, so the store stops pointing into the
    // temporary directory before that directory object goes away.
    void TearDown() override { ProfileStore::setInstancePath(m_before); }

    test::TempDir dir{"kex-first-run"};
    std::filesystem::path m_before = ProfileStore::instancePath();
};

// Must exceed what the writer can finish before the latest kill, or it exits by itself and the
// signal check fails.
constexpr int kFirstRunProfiles = 400;

std::filesystem::path firstRunProfile(const test::TempDir& dir, int i) {
    return dir / ("profile" + std::to_string(i) + ".db");
}

// The parameter is the delay before the kill. The range excludes its end, so it runs from 0 to
// 57500 in 24 steps.
TEST_P(KilledFirstRunTest, KeysAndTheirMarkerLandTogether) {
    std::array<int, 2> fds{};
    ASSERT_EQ(pipe(fds.data()), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        for (int i = 0; i < kFirstRunProfiles; ++i) {
            ProfileStore::setInstancePath(firstRunProfile(dir, i));
            GameConfiguration::writeFirstRun();
            GameConfigurationLoot::writeDefaults();
            // The index is sent only after both writers have returned, so an acknowledged profile
            // is a finished one. Such a small pipe write is atomic, so the parent reads whole
            // ints.
            if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) {
                _exit(1);
            }
        }
        // _exit skips destructors and exit handlers, so the child neither removes the shared
        // temporary directory nor reports test results of its own.
        _exit(0);
    }
    // While the parent holds a write end, read never reports end of file and the loop below would
    // hang after the child dies.
    close(fds[1]);
    int acked = 0;
    int step = 0;
    bool killed = false;
    // Reading goes on after the kill to drain acknowledgements still in the pipe, so acked counts
    // every profile the child reported.
    while (read(fds[0], &step, sizeof step) == static_cast<ssize_t>(sizeof step)) {
        ++acked;
        if (!killed && acked >= 5) {
            // The delay moves the kill through the phases of the next profile's start.
            usleep(static_cast<useconds_t>(GetParam()));
            kill(child, SIGKILL);
            killed = true;
        }
    }
    close(fds[0]);
    int status = 0;
    // Waiting here ensures the writer is gone before its files are opened, and supplies the status
    // that shows how it ended.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended before the kill";

    // "isManualShoot" and "selectedLevel" are left out because they are rewritten at every
    // creation and not tied to the "default" marker.
    const std::map<std::string, ProfileValue> loot{{"default", 1},
                                                   {"playerWeapon", 0},
                                                   {"Grenades", 5},
                                                   {"music", 0},
                                                   {"sound", 0},
                                                   {"Dollars", 300},
                                                   {"weaponType", std::string("SideArms")}};
    // Profiles 0 to acked - 1 were reported, and profile acked is the one that may have been cut
    // short. With 12 acknowledgements, indexes 0 to 12 are examined.
    for (int i = 0; i <= acked && i < kFirstRunProfiles; ++i) {
        const std::filesystem::path file = firstRunProfile(dir, i);
        // The kill can land before the last profile's file has been created.
        if (!std::filesystem::exists(file)) {
            continue;
        }
        ProfileStore::setInstancePath(file);
        std::map<std::string, ProfileValue> stored = profile();
        const std::array<std::pair<const char*, const std::map<std::string, ProfileValue>*>, 2> sets{{
            {"firstt", &kFirstRun},
            {"default", &loot},
        }};
        // The sets are judged separately because they are written by two calls. A kill between
        // them validly leaves the first set complete and the second absent.
        for (const auto& [marker, keys] : sets) {
            const auto& set = *keys;
            // Narrowing to the keys of one set keeps the other set's keys from disturbing the
            // comparison. The marker belongs to its own set, so its value is compared too.
            std::map<std::string, ProfileValue> found;
            for (const auto& [key, value] : set) {
                if (const auto it = stored.find(key); it != stored.end()) {
                    found.emplace(key, it->second);
                }
            }
            if (stored.contains(marker)) {
                EXPECT_EQ(found, set)
                    << "profile " << i << ": its marker " << marker << " without all its keys";
            } else {
                EXPECT_TRUE(found.empty()) << "profile " << i << ": keys of " << marker << " without it";
            }
        }
        // The next start finishes what the killed one did not.
        GameConfiguration::writeFirstRun();
        GameConfigurationLoot::writeDefaults();
        stored = profile();
        for (const auto& set : {kFirstRun, loot}) {
            for (const auto& [key, value] : set) {
                EXPECT_EQ(stored[key], value) << "profile " << i << " after a restart: " << key;
            }
        }
    }
    EXPECT_LT(acked, kFirstRunProfiles) << "acked " << acked;
}

/// Microseconds from the fifth acknowledgement to the kill, spread over a few profiles' starts.
INSTANTIATE_TEST_SUITE_P(KillPoints, KilledFirstRunTest, ::testing::Range(0, 60000, 2500));

} // namespace
} // namespace kex
