/*
 * Builds the garage screen and fills the VehicleSelection component that runs it. The tables of
 * vehicles and colours are turned into panels, buttons and parallel lists, in which one index
 * means the same vehicle or colour everywhere. Clicks go to the VehicleSelection, and purchases
 * pass through a pop-up whose Yes calls back into it. The screen stays hidden while all this is
 * set up, and opens from a button on the title screen. The loading bar and the title screen must
 * be in the build first for Continue and that button to be fully wired.
 */
#include "frontend/enable_disable_panel.hpp"
#include "frontend/generic_pop_up.hpp"
#include "frontend/loading_bar.hpp"
#include "frontend/purchasing_pop_up.hpp"
#include "frontend/store_cash_label.hpp"
#include "frontend/ui_element_animation_controller.hpp"
#include "frontend/ui_manager.hpp"
#include "frontend/ui_popup.hpp"
#include "frontend/vehicle_selection.hpp"
#include "game/base/constants.hpp"
#include "game/scenes/menu/menu_layout.hpp"
#include "game/scenes/menu_scene.hpp"
#include "platform/find_objects.hpp"
#include "platform/game_object.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"

#include <array>
#include <string>

namespace kex::scenes {

namespace {

// One row of the garage. Its position in the table is the index passed to DirectVehicleShow and
// used in the vehicle, body, price, stats and lock lists.
struct VehicleData {
    const char* name;
    int price;                     ///< store cash
    float speed, handling, armour; ///< 0 to 1, for the stats bars
};
// The first row is the vehicle and stats panel left visible at build time, and it costs nothing.
// Reordering the rows changes the index of each vehicle that moves.
constexpr std::array<VehicleData, 5> kVehicles{{
    {"Hatchback", 0, 0.55f, 0.7f, 0.4f},
    {"Pickup", 500, 0.6f, 0.5f, 0.75f},
    {"Sports", 1200, 0.9f, 0.8f, 0.35f},
    {"Motorbike", 2500, 0.85f, 0.95f, 0.2f},
    {"Muscle", 4000, 1.0f, 0.6f, 0.6f},
}};

// One paint. Its position in the table is the index passed to ColorClicked and ColorBuyBtnClicked.
struct ColourData {
    const char* name;
    engine::Color color;
    int price; ///< store cash
};
// The first row is free and is also the colour each vehicle body is built with.
constexpr std::array<ColourData, 6> kColours{{
    {"Red", {0.8f, 0.15f, 0.15f, 1}, 0},
    {"Blue", {0.15f, 0.35f, 0.85f, 1}, 100},
    {"Green", {0.2f, 0.65f, 0.25f, 1}, 150},
    {"Yellow", {0.95f, 0.8f, 0.15f, 1}, 200},
    {"Black", {0.08f, 0.08f, 0.1f, 1}, 300},
    {"White", {0.92f, 0.92f, 0.94f, 1}, 400},
}};

constexpr engine::Color kPanel{0.13f, 0.17f, 0.26f, 1};
constexpr engine::Color kLock{0.75f, 0.2f, 0.2f, 0.9f};
// Where a stats panel comes to rest. The panels are created at the same {400, 110} in
// buildCarsPanel, so the two have to change together.
constexpr engine::Vector2 kStatsAt{400, 110};

/// One stats line: a label and a bar filled to value (0 to 1) from its left end.
void statLine(engine::GameObject& parent, const std::string& name, float value, float y) {
    layout::text(parent, name + "Label", name, {-95, y}, {110, 36}, 20);
    engine::GameObject& bar =
        layout::panel(parent, name + "Bar", {50, y}, {180, 18}, engine::Color{0.22f, 0.26f, 0.36f, 1});
    // Positions count from the bar's centre, so the fill must shift as it shrinks to keep its left
    // end at -90. For 0.4 the width is 72 and the centre -54, and -54 - 36 = -90.
    layout::panel(bar, "Fill", {-90.0f + 90.0f * value, 0}, {180.0f * value, 18},
                  engine::Color{0.3f, 0.75f, 0.4f, 1});
}

/// The cars panel: the shown vehicle with its stats, the arrows, the row of vehicles with their lock
/// badges, the buy button and the paint swatches.
void buildCarsPanel(engine::GameObject& panel, VehicleSelection& garage) {
    engine::GameObject& showroom = layout::panel(panel, "Showroom", {-200, 110}, {560, 300}, kPanel);
    for (std::size_t i = 0; i < kVehicles.size(); ++i) {
        const VehicleData& d = kVehicles[i];
        // The vehicles are stacked on the same spot under transparent roots, with just the first
        // one active. Showing another means switching its root on and the current one off.
        engine::GameObject& vehicle = layout::panel(showroom, "Vehicle" + std::to_string(i), {0, 0},
                                                    {540, 280}, engine::Color{0, 0, 0, 0}, i == 0);
        layout::text(vehicle, "Name", d.name, {0, 110}, {400, 44}, 32);
        // A side view: the painted body, a cabin and two wheels (one for the motorbike's frame).
        const bool bike = std::string(d.name) == "Motorbike";
        // The shape depends on the exact name in the table: a row not called "Motorbike" is drawn
        // with the wide body and cabin of a car.
        engine::GameObject& body =
            layout::panel(vehicle, "Body", {0, -10}, {bike ? 220.0f : 360.0f, 70}, kColours[0].color);
        layout::panel(body, "Cabin", {bike ? 30.0f : -20.0f, 55}, {bike ? 60.0f : 180.0f, 50},
                      engine::Color{0.6f, 0.75f, 0.85f, 1});
        const float wheel = bike ? 90.0f : 120.0f;
        layout::panel(vehicle, "RearWheel", {-wheel, -55}, {64, 64}, engine::Color{0.1f, 0.1f, 0.1f, 1});
        layout::panel(vehicle, "FrontWheel", {wheel, -55}, {64, 64}, engine::Color{0.1f, 0.1f, 0.1f, 1});
        // The body is listed apart from its vehicle, so that paint can reach it without touching
        // the cabin and the wheels. These pushes and the one to StatsList must stay in one pass,
        // or the indices drift apart.
        garage.vehicleList.emplace_back(&vehicle);
        garage.vehicleBodyList.emplace_back(&body);
        garage.vehiclePriceList.push_back(d.price);

        engine::GameObject& stats =
            layout::panel(panel, "Stats" + std::to_string(i), {400, 110}, {320, 300}, kPanel, i == 0);
        layout::text(stats, "Title", d.name, {0, 110}, {300, 44}, 28);
        statLine(stats, "Speed", d.speed, 40);
        statLine(stats, "Handling", d.handling, -20);
        statLine(stats, "Armour", d.armour, -80);
        // Each vehicle's stats slide in from the right as it is shown.
        auto& slide = stats.addComponent<UIElementAnimationController>();
        // Starts at x = 900, where the left edge of the 320-wide panel is at 740, beyond the
        // screen's right edge at 640.
        slide.SetStartPos({kStatsAt.x + 500.0f, kStatsAt.y, 0});
        slide.moveToPos = {kStatsAt.x, kStatsAt.y, 0};
        slide.speed = 0.35f;
        garage.StatsList.emplace_back(&stats);
    }
    // One lock serves all the vehicles, since they share the showroom's centre. Each slot in the
    // row below has a badge of its own instead.
    engine::GameObject& centerLock = layout::panel(showroom, "CenterLock", {0, 0}, {140, 140}, kLock);
    layout::text(centerLock, "Text", "Locked", {0, 0}, {140, 50}, 24);
    garage.vehicle_CenterLock = &centerLock;

    // The two arrows differ just in the text they pass, so "Left" and "Right" must stay spelled as
    // ArrowBtnClicked expects them.
    layout::labelledButton(
        panel, "LeftButton", "<", {-530, 110}, {70, 120}, garage,
        [&garage] { garage.ArrowBtnClicked("Left"); }, "VehicleSelection.ArrowBtnClicked(Left)");
    layout::labelledButton(
        panel, "RightButton", ">", {130, 110}, {70, 120}, garage,
        [&garage] { garage.ArrowBtnClicked("Right"); }, "VehicleSelection.ArrowBtnClicked(Right)");

    engine::GameObject& row = layout::panel(panel, "VehicleRow", {-200, -90}, {560, 70}, kPanel);
    // Slots are centred at -220, -110, 0, 110 and 220, and the last one ends at 272 in a row that
    // reaches 280. A sixth vehicle would be centred at 330, outside the row, so the spacing has to
    // change with the table.
    for (std::size_t i = 0; i < kVehicles.size(); ++i) {
        // The click handler copies this index, because the loop variable is gone by the time of a
        // click. The garage is held by reference and must outlive the button.
        const int index = static_cast<int>(i);
        engine::Button& slot = layout::labelledButton(
            row, "Slot" + std::to_string(i), kVehicles[i].name, {-220.0f + 110.0f * static_cast<float>(i), 0},
            {104, 56}, garage, [&garage, index] { garage.DirectVehicleShow(index); },
            "VehicleSelection.DirectVehicleShow(" + std::to_string(i) + ")");
        // The label is a child of the button, so it is looked up there; the smaller size suits a
        // slot 104 units wide.
        slot.gameObject().getComponentInChildren<engine::Text>(true)->setFontSize(16);
        engine::GameObject& badge = layout::panel(slot.gameObject(), "Lock", {40, 20}, {22, 22}, kLock);
        // The badge lies on top of the slot. With its own hit testing off, a click on that corner
        // still goes to the slot.
        badge.getComponent<engine::Image>()->setRaycastTarget(false);
        garage.vehicle_LowerLockList.emplace_back(&badge);
    }

    // Created without a label; the garage receives both the button and its text, so that it can
    // hide the one and write the other.
    engine::Button& buy = layout::labelledButton(
        panel, "BuyButton", "", {400, -90}, {240, 64}, garage, [&garage] { garage.vehicleBuyBtnClicked(); },
        "VehicleSelection.vehicleBuyBtnClicked");
    buy.gameObject().getComponent<engine::Image>()->setColor(engine::Color{0.85f, 0.55f, 0.15f, 1});
    garage.buyBtn = &buy.gameObject();
    garage.vehicleBuy_txt = buy.gameObject().getComponentInChildren<engine::Text>(true);

    engine::GameObject& colours = layout::panel(panel, "Colours", {0, -200}, {1000, 110}, kPanel);
    // A short notice that the paint was kept; it hides itself again.
    engine::GameObject& notice = layout::panel(panel, "PaintNotice", {-200, -10}, {260, 44},
                                               engine::Color{0.2f, 0.6f, 0.3f, 1}, false);
    layout::text(notice, "Text", "Paint saved", {0, 0}, {260, 44}, 22);
    notice.addComponent<EnableDisablePanel>();
    layout::text(colours, "Label", "Paint", {-440, 0}, {100, 40}, 22);
    // Each colour is a column: the swatch above and its price button below. The columns are 130
    // apart, from -300 to 350, which leaves the "Paint" label at -440 clear on the left.
    for (std::size_t i = 0; i < kColours.size(); ++i) {
        const ColourData& c = kColours[i];
        // Copied into both handlers below for the same reason as the slot index.
        const int index = static_cast<int>(i);
        const float x = -300.0f + 130.0f * static_cast<float>(i);
        engine::Button& paint = layout::labelledButton(
            colours, "Paint" + std::to_string(i), "", {x, 18}, {110, 48}, garage,
            [&garage, index] { garage.ColorClicked(index); },
            "VehicleSelection.ColorClicked(" + std::to_string(i) + ")");
        paint.gameObject().getComponent<engine::Image>()->setColor(c.color);
        // A second action on the same swatch: the click that picks the colour also brings up the
        // notice.
        layout::showOnClick(paint, notice, true);
        // Each colour gets a price button, the free one too, where it reads "0". That keeps
        // ColorBtnList as long as the other colour lists.
        engine::Button& buyColour = layout::labelledButton(
            colours, "BuyColour" + std::to_string(i), std::to_string(c.price), {x, -30}, {110, 36}, garage,
            [&garage, index] { garage.ColorBuyBtnClicked(index); },
            "VehicleSelection.ColorBuyBtnClicked(" + std::to_string(i) + ")");
        buyColour.gameObject().getComponent<engine::Image>()->setColor(engine::Color{0.85f, 0.55f, 0.15f, 1});
        // Swatch, price button, colour and price are pushed together, so index i means the same
        // paint in all four lists.
        garage.ColorList.emplace_back(&paint.gameObject());
        garage.ColorBtnList.emplace_back(&buyColour.gameObject());
        garage.vehicleColorList.push_back(c.color);
        garage.colorPriceList.push_back(c.price);
    }
}

/// The confirmation and warning pop-up; its Yes buys what the pop-up was opened for and, when that
/// made a purchase, announces it.
void buildPurchasePopUp(engine::GameObject& screen, VehicleSelection& garage) {
    engine::GameObject& popGo = layout::panel(screen, "GaragePopUp", {0, 0}, {600, 300},
                                              engine::Color{0.1f, 0.13f, 0.2f, 0.98f}, false);
    auto& pop = popGo.addComponent<PurchasingPopUp>();
    // Title and message start empty, because one pop-up serves both confirmations and warnings.
    pop.title = &layout::text(popGo, "Title", "", {0, 100}, {540, 44}, 30);
    pop.msg = &layout::text(popGo, "Message", "", {0, 30}, {560, 44}, 22);
    pop.yesBtn = &layout::labelledButton(
                      popGo, "YesButton", "Yes", {-120, -80}, {200, 60}, garage,
                      [&pop, &garage] {
                          // The amount paid is worked out from the balance, as PopUpYes returns
                          // nothing used here. It has to be read before that call.
                          const int before = Constants::GetTotalCash();
                          // Closed before PopUpYes runs, so that if the call opens this pop-up
                          // again it stays open. Closing it afterwards would hide it at once.
                          pop.gameObject().setActive(false);
                          garage.PopUpYes();
                          // A balance going from 1700 to 500 gives 1200 and a notice. An unchanged
                          // balance gives 0 and a larger one a negative number, and neither is
                          // announced.
                          const int paid = before - Constants::GetTotalCash();
                          if (paid > 0) {
                              // Without a UIPopup in the scene the purchase still stands; it just
                              // goes unannounced.
                              if (UIPopup* notice = engine::findObjectOfType<UIPopup>()) {
                                  notice->Show(PopupInEffects::Bottom, UIPopupType::OneButtonPopup, "Garage",
                                               "Bought for " + std::to_string(paid) + ".",
                                               {{"OK", [notice] { notice->Dismiss(); }}});
                              }
                          }
                      },
                      "VehicleSelection.PopUpYes")
                      .gameObject();
    pop.noBtn = &layout::labelledButton(
                     popGo, "NoButton", "No", {120, -80}, {200, 60}, pop, [&pop] { pop.NoBtnClicked(); },
                     "PurchasingPopUp.NoBtnClicked")
                     .gameObject();
    // Back covers x from -100 to 100, while Yes ends at -20 and No begins at 20. It overlaps both,
    // so it must not be visible together with that pair.
    pop.backBtn = &layout::labelledButton(
                       popGo, "BackButton", "Back", {0, -80}, {200, 60}, pop,
                       [&pop] { pop.BackBtnClicked(); }, "PurchasingPopUp.BackBtnClicked")
                       .gameObject();
    garage.purchasingPopUp = &pop;
}

/// The welcome message over the garage; its button brings the cars panel in and removes it.
void buildMessage(engine::GameObject& screen, VehicleSelection& garage) {
    // Built visible, unlike the pop-up above, so it is up as soon as the garage screen opens.
    engine::GameObject& msgGo =
        layout::panel(screen, "GarageMessage", {0, 0}, {620, 280}, engine::Color{0.1f, 0.13f, 0.2f, 0.98f});
    auto& message = msgGo.addComponent<GenericPopUp>();
    message.title = &layout::text(msgGo, "Title", "", {0, 90}, {560, 44}, 30);
    message.msg = &layout::text(msgGo, "Message", "", {0, 20}, {580, 60}, 22);
    engine::Button& ok = layout::labelledButton(
        msgGo, "OkButton", "", {0, -80}, {220, 60}, message, [&message] { message.ButtonCLicked(); },
        "GenericPopUp.ButtonCLicked");
    message.btnText = ok.gameObject().getComponentInChildren<engine::Text>(true);
    // Called after the title, message and button texts are set, since the words given here need
    // somewhere to go.
    message.setPopUp("Garage", "Pick a ride, paint it, and take it to the city.", "Let's go", "");
    garage.MsgPopUp = &msgGo;
}

} // namespace

/// The garage, opened from the title screen: five vehicles with prices and stats, six paint colours,
/// bought with store cash through a confirmation pop-up.
void addGarageScreen(MenuBuild& menu) {
    engine::GameObject* title = menu.manager != nullptr ? menu.manager->MainMenuScreen.get() : nullptr;
    // Hidden before the component is added, which leaves time to fill its lists and pointers
    // before the screen is first shown.
    engine::GameObject& screen = layout::panel(menu.canvas, "GarageScreen", {0, 0}, {1280, 720},
                                               engine::Color{0.07f, 0.09f, 0.14f, 1}, false);
    // Lists first: the garage shows its first vehicle when the screen first opens.
    auto& garage = screen.addComponent<VehicleSelection>();
    garage.vehicleSelection_UI = &screen;
    // This field receives the title screen's object here, and null when there is no title screen.
    garage.mainCam = title;

    layout::text(screen, "Title", "Garage", {0, 320}, {600, 60}, 40);
    layout::text(screen, "CashLabel", "Store cash", {400, 320}, {200, 40}, 22);
    // The label component goes on the text's own object; the text stays empty until that component
    // fills it.
    layout::text(screen, "StoreCash", "", {540, 320}, {160, 40}, 26)
        .gameObject()
        .addComponent<StoreCashLabel>();

    // Hidden as a whole while its first vehicle is already active inside, so that vehicle appears
    // together with the panel.
    engine::GameObject& cars =
        layout::panel(screen, "CarsPanel", {0, 0}, {1280, 600}, engine::Color{0, 0, 0, 0}, false);
    garage.carsPanel = &cars;
    buildCarsPanel(cars, garage);

    engine::Button& next = layout::labelledButton(
        screen, "ContinueButton", "Continue", {500, -310}, {220, 60}, garage,
        [&garage] { garage.ContinueBtnClicked(); }, "VehicleSelection.ContinueBtnClicked");
    garage.continueBtn = &next.gameObject();
    // Continue calls the garage and, when there is a bar, the bar's ContinueBtnPressed as well.
    // The loading bar must therefore be built before the garage; otherwise the button reaches the
    // garage alone.
    if (menu.loadingBar != nullptr) {
        LoadingBar& bar = *menu.loadingBar;
        garage.loadingPanel = &bar.gameObject();
        next.onClick().addPersistentListener(
            bar, [&bar] { bar.ContinueBtnPressed(); }, "LoadingBar.ContinueBtnPressed");
    }
    layout::labelledButton(
        screen, "BackButton", "Back", {-500, -310}, {220, 60}, garage, [&garage] { garage.BackBtnClicked(); },
        "VehicleSelection.BackBtnClicked");

    // Added after the cars panel and the buttons, so both lie over them as later children of the
    // screen.
    buildPurchasePopUp(screen, garage);
    buildMessage(screen, garage);

    // Without a title screen the garage is still built, but nothing here opens it.
    if (title != nullptr) {
        layout::showOnClick(layout::labelledButton(*title, "GarageButton", "Garage", {20, -320}, {220, 50}),
                            screen, true);
    }
}

} // namespace kex::scenes
