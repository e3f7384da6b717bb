/*
 * Drives the garage screen through its click handlers and checks the shown objects, the pop-up and
 * the saved profile afterwards. The Garage helper fills the lists of an inactive VehicleSelection,
 * activates it and steps one frame, so the component starts with its lists complete. Cash,
 * ownership and the selection are read back from the process-wide ProfileStore, which outlives
 * each scene. GarageTest therefore clears that store before each test, and a test that needs cash
 * writes it before it builds a Garage.
 */
#include "frontend/purchasing_pop_up.hpp"
#include "frontend/vehicle_selection.hpp"
#include "game/base/profile_store.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/random.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/runtime.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kex {
namespace {

using engine::GameObject;
constexpr float kFrame = 1.0f / 60.0f;

/// A garage of five vehicles (prices 0, 500, 1000, 1500, 2000) and six colours (0, 100, ... 500).
struct Garage {
    Garage() {
        GameObject& popGo = GameObject::create("PurchasingPopUp");
        popGo.setActive(false);
        pop = &popGo.addComponent<PurchasingPopUp>();
        GameObject& go = GameObject::create("Garage");
        go.setActive(false);
        garage = &go.addComponent<VehicleSelection>();
        for (int i = 0; i < 5; ++i) {
            garage->vehicleList.emplace_back(&GameObject::create("Vehicle" + std::to_string(i)));
            garage->vehicleBodyList.emplace_back(&GameObject::create("Body" + std::to_string(i)));
            garage->vehicle_LowerLockList.emplace_back(&GameObject::create("Badge" + std::to_string(i)));
            garage->StatsList.emplace_back(&GameObject::create("Stats" + std::to_string(i)));
            garage->vehiclePriceList.push_back(500 * i);
        }
        for (int i = 0; i < 6; ++i) {
            garage->ColorBtnList.emplace_back(&GameObject::create("BuyColour" + std::to_string(i)));
            GameObject& paint = GameObject::create("Paint" + std::to_string(i));
            paint.addComponent<engine::Button>();
            garage->ColorList.emplace_back(&paint);
            // Only red differs, from 0.0 to 0.5, so a colour read back from a material tells which
            // index was painted.
            garage->vehicleColorList.push_back({0.1f * static_cast<float>(i), 0.2f, 0.3f, 1.0f});
            garage->colorPriceList.push_back(100 * i);
        }
        garage->purchasingPopUp = pop;
        // Activation waits until the lists and the pop-up are assigned, and the step then gives
        // the component its first frame. The pop-up's own object stays inactive until a purchase
        // opens it.
        go.setActive(true);
        runtime.step(kFrame);
    }
    // Reads the saved amount and not a figure held by the screen, so a charge that was never
    // stored would be noticed. An absent key reads as 0.
    [[nodiscard]] static int cash() { return ProfileStore::instance().readInt("TotalCash"); }

    // As a member, the runtime is constructed before the constructor body runs, and that body
    // needs it for the first GameObject it creates.
    engine::Runtime runtime;
    PurchasingPopUp* pop{nullptr};
    VehicleSelection* garage{nullptr};
};

class GarageTest : public ::testing::Test {
  protected:
    // A failed ASSERT here keeps the test body from running, since cash or vehicles left by an
    // earlier test would change the results.
    void SetUp() override { ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done); }
    ProfileStore& store = ProfileStore::instance();
};

TEST_F(GarageTest, AFreshProfileOwnsTheFirstVehicleAndTheArrowsWrap) {
    Garage g;
    for (int i = 0; i < 5; ++i) {
        // The fallback -1 tells a missing key from a stored 0: starting the garage must write 0
        // for the four vehicles that are not owned.
        EXPECT_EQ(store.readInt("Vehicle_" + std::to_string(i), -1), i == 0 ? 1 : 0) << i;
        EXPECT_EQ(g.garage->vehicle_LowerLockList[static_cast<std::size_t>(i)]->activeSelf(), i != 0) << i;
    }
    g.garage->ArrowBtnClicked("Left");
    EXPECT_EQ(g.garage->Counter, 4);
    EXPECT_TRUE(g.garage->vehicleList[4]->activeSelf());
    EXPECT_FALSE(g.garage->vehicleList[0]->activeSelf());
    EXPECT_TRUE(g.garage->StatsList[4]->activeSelf());
    EXPECT_EQ(store.readInt("SelectedVehicle"), 4);
    g.garage->ArrowBtnClicked("Right");
    EXPECT_EQ(g.garage->Counter, 0);
}

TEST_F(GarageTest, PurchasesPayOnceAndNeverOverdraw) {
    struct Case {
        int cash;
        int vehicle;
        bool confirmation; ///< the pop-up opens to confirm, not to warn
        int after;
        bool owned;
        const char* why;
    };
    // Vehicle i costs 500 * i, so vehicle 2 costs 1000: the first case covers that exactly and the
    // second falls one short. Vehicle 0 is owned from the start, so its 300 stays 300.
    const Case cases[] = {
        {1000, 2, true, 0, true, "cash equal to the price buys and leaves 0"},
        {999, 2, false, 999, false, "one short: the warning, nothing changes"},
        {300, 0, true, 300, true, "an owned vehicle costs nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case begins with an empty profile, because a vehicle bought in the case before
        // would still be owned.
        ASSERT_EQ(store.clearAll().status, ProfileWriteStatus::Done);
        store.writeInt("TotalCash", c.cash);
        Garage g;
        g.garage->DirectVehicleShow(c.vehicle);
        g.garage->vehicleBuyBtnClicked();
        EXPECT_TRUE(g.pop->gameObject().activeSelf());
        EXPECT_EQ(g.pop->isPurchase, c.confirmation);
        // PurchasingType is true in all three cases, the warning included, so it does not tell
        // whether the purchase can go through. isPurchase does.
        EXPECT_TRUE(g.pop->PurchasingType);
        g.garage->PopUpYes(); // even a Yes on the warning may not overdraw
        g.garage->PopUpYes(); // nor a second Yes charge twice
        EXPECT_EQ(Garage::cash(), c.after);
        EXPECT_EQ(store.readInt("Vehicle_" + std::to_string(c.vehicle)) == 1, c.owned);
    }
}

TEST_F(GarageTest, NoClickSequenceLeavesTheStoreCashBelowZero) {
    // The vehicles cost 5000 together and the colours 1500, so 2200 pays for some purchases and
    // the clicks can then reach prices it no longer covers.
    store.writeInt("TotalCash", 2200);
    Garage g;
    // A fixed seed repeats the same clicks on each run, so a reported step number can be
    // reproduced.
    engine::Random::initState(11);
    for (int step = 0; step < 400; ++step) {
        switch (engine::Random::range(0, 6)) {
        case 0:
            g.garage->ArrowBtnClicked(engine::Random::range(0, 2) == 0 ? "Left" : "Right");
            break;
        case 1:
            g.garage->vehicleBuyBtnClicked();
            break;
        case 2:
            g.garage->ColorBuyBtnClicked(engine::Random::range(0, 6));
            break;
        // This case and the next call the purchase directly, with no pop-up answered first, so the
        // limit on cash has to hold without the Yes button.
        case 3:
            g.garage->PurchaseActiveVehicle();
            break;
        case 4:
            g.garage->PurchaseActiveColor();
            break;
        default:
            g.garage->PopUpYes();
            break;
        }
        ASSERT_GE(Garage::cash(), 0) << "step " << step;
    }
    // The generator is reached through static calls and shared by the process, so later tests
    // should not carry on from this sequence.
    engine::Random::initState(0);
}

TEST_F(GarageTest, IndicesFromButtonsOrEmptyListsAreRefused) {
    Garage g;
    engine::LogCapture log;
    // Vehicles 0 to 4 and colours 0 to 5 exist, so 5 and 6 are one past the end while -1 and -2
    // lie below it. The four refused calls log four errors in total.
    g.garage->DirectVehicleShow(5);
    g.garage->DirectVehicleShow(-1);
    g.garage->ColorClicked(6);
    g.garage->ColorBuyBtnClicked(-2);
    EXPECT_EQ(g.garage->Counter, 0);
    EXPECT_EQ(log.texts(engine::LogLevel::Error).size(), 4u);

    engine::Runtime runtime;
    auto& empty = GameObject::create("EmptyGarage").addComponent<VehicleSelection>();
    runtime.step(kFrame);
    // Drops the four errors above and whatever the new component logged while starting with empty
    // lists, so the count below covers just the two calls.
    log.clear();
    empty.ArrowBtnClicked("Left");
    empty.PurchaseActiveVehicle();
    EXPECT_EQ(empty.Counter, 0);
    EXPECT_EQ(log.texts(engine::LogLevel::Error).size(), 2u);
}

TEST_F(GarageTest, PaintingColoursTheShownVehiclesModelOrPictureAndStoresTheChoice) {
    Garage g;
    // Vehicle 1 drawn as a model, vehicle 2 as an interface picture.
    GameObject& model = *g.garage->vehicleBodyList[1];
    model.addComponent<engine::MeshRenderer>().setMaterial(engine::Material::create("Standard"));
    auto& picture = g.garage->vehicleBodyList[2]->addComponent<engine::Image>();
    g.garage->DirectVehicleShow(1);
    g.garage->ColorClicked(3);
    EXPECT_EQ(model.getComponent<engine::MeshRenderer>()->material()->color(), g.garage->vehicleColorList[3]);
    EXPECT_EQ(store.readInt("SelectedVehicleColor"), 3);
    g.garage->DirectVehicleShow(2);
    g.garage->ColorClicked(5);
    EXPECT_EQ(picture.color(), g.garage->vehicleColorList[5]);
    // One key serves the whole garage: painting vehicle 2 replaces the 3 stored for vehicle 1.
    EXPECT_EQ(store.readInt("SelectedVehicleColor"), 5);
    EXPECT_EQ(model.getComponent<engine::MeshRenderer>()->material()->color(), g.garage->vehicleColorList[3])
        << "only the shown vehicle is painted";
}

} // namespace
} // namespace kex
