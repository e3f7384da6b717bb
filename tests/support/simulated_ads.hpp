#pragma once

#include "kits/ads/simulated_ad_mediation.hpp"

#include "ads/ads_manager.hpp"
#include "game/base/profile_store.hpp"
#include "platform/game_object.hpp"
#include "platform/runtime.hpp"

#include <gtest/gtest.h>

namespace kex::test {

/// A manager on the simulated network, as the boot scene holds them, on a cleared profile.
class SimulatedAds : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done); }

    AdsManager& boot(const kit::SimulatedAdSettings& settings) {
        engine::GameObject& go = engine::GameObject::create("AdsManager");
        go.setActive(false);
        auto& network = go.addComponent<kit::SimulatedAdNetwork>();
        network.settings = settings;
        auto& manager = go.addComponent<AdsManager>();
        manager.TestMode = true;
        go.setActive(true);
        sim = network.mediation().get();
        return manager;
    }

    /// Runs the host for that long in frames of 50 ms.
    void run(float seconds) {
        for (float t = 0; t < seconds; t += 0.05f) {
            runtime.step(0.05f);
        }
    }

    static kit::SimulatedAdSettings quick() {
        kit::SimulatedAdSettings s;
        s.loadLatency = 0.2f;
        s.interstitialDuration = 1.0f;
        s.rewardedDuration = 1.0f;
        return s;
    }

    engine::Runtime runtime;
    kit::SimulatedAdMediation* sim{nullptr};
};

} // namespace kex::test
