/*
 * Drives the garage screen: Counter picks the vehicle on display, and the ownership flags in
 * ProfileStore decide which locks and buttons appear. The arrows and direct selection both change
 * Counter and end in ShowVehicle, which swaps the model, saves the selection and refreshes the
 * panels. Buying takes two steps: a buy click sets the pop-up's PurchasingType and opens it, then
 * PopUpYes runs the matching purchase, which charges the cash and stores the flag. No ownership is
 * cached here, so a refresh must follow a purchase.
 */
#include "frontend/vehicle_selection.hpp"

#include "frontend/purchasing_pop_up.hpp"
#include "game/base/constants.hpp"
#include "game/base/profile_keys.hpp"
#include "game/base/profile_store.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/registry.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/text.hpp"

#include <string>

namespace kex {

namespace {

std::string vehicleKey(int i) {
    return std::string(ProfileKeys::kVehiclePrefix) + std::to_string(i);
}
std::string colorKey(int i) {
    return std::string(ProfileKeys::kColorPrefix) + std::to_string(i);
}

int storeCash() {
    return ProfileStore::instance().readInt(ProfileKeys::kTotalCash);
}

// Skips a reference that is not set, so a scene may leave out panels or locks without breaking the
// callers.
void show(const engine::Ref<engine::GameObject>& go, bool visible) {
    if (go) {
        go->setActive(visible);
    }
}

void setInteractable(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) {
        if (auto* button = go->getComponent<engine::Button>()) {
            button->setInteractable(on);
        }
    }
}

// Bounds-checked access that gives null instead of failing. The sign is tested before the cast
// because -1 as size_t would be a huge index. The pointer is good only until the vector changes.
template <class T> T* at(std::vector<T>& list, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? &list[static_cast<std::size_t>(i)] : nullptr;
}

} // namespace

void VehicleSelection::fields(engine::FieldVisitor& visitor) {
    visitor.field("Counter", Counter);
    visitor.field("ColorCounter", ColorCounter);
}

// Runs before start() has filled in the ownership flags, so on a new profile this first pass still
// finds vehicle 0 locked.
void VehicleSelection::awake() {
    ShowVehicle();
}

// InitVehicleLock must come first: the three refreshes read the flags it writes, and they correct
// what awake() drew on a new profile.
void VehicleSelection::start() {
    InitVehicleLock();
    VehicleLowerLocksEnable();
    CenterLock();
    ColorEnable();
}

// An index needs both a vehicle and a price, since callers use it on either list unchecked. With 4
// vehicles and 3 prices, index 3 is refused and logged under the operation's name.
bool VehicleSelection::vehicleIndexValid(int index, const char* operation) const {
    if (index >= 0 && static_cast<std::size_t>(index) < vehicleList.size() &&
        static_cast<std::size_t>(index) < vehiclePriceList.size()) {
        return true;
    }
    engine::Log::error(std::string("VehicleSelection.") + operation + ": no vehicle " +
                       std::to_string(index));
    return false;
}

bool VehicleSelection::colorIndexValid(int index, const char* operation) const {
    if (index >= 0 && static_cast<std::size_t>(index) < colorPriceList.size()) {
        return true;
    }
    engine::Log::error(std::string("VehicleSelection.") + operation + ": no colour " + std::to_string(index));
    return false;
}

void VehicleSelection::InitVehicleLock() {
    ProfileStore& store = ProfileStore::instance();
    // The key of vehicle 0 doubles as the marker that the profile was set up; without this return,
    // every start would reset bought vehicles to locked.
    if (store.hasKey(vehicleKey(0))) {
        return;
    }
    // The number of flags follows the lock icons, not vehicleList: three icons write 1, 0, 0.
    for (std::size_t i = 0; i < vehicle_LowerLockList.size(); ++i) {
        store.writeInt(vehicleKey(static_cast<int>(i)), i == 0 ? 1 : 0);
    }
}

void VehicleSelection::VehicleLowerLocksEnable() {
    for (std::size_t i = 0; i < vehicle_LowerLockList.size(); ++i) {
        show(vehicle_LowerLockList[i],
             ProfileStore::instance().readInt(vehicleKey(static_cast<int>(i))) == 0);
    }
}

void VehicleSelection::CenterLock() {
    if (!vehicleIndexValid(Counter, "CenterLock")) {
        return;
    }
    // A missing flag counts as not owned, as does 0. The lock and the buy button appear together,
    // while Continue works only for an owned vehicle.
    const bool owned = ProfileStore::instance().readInt(vehicleKey(Counter)) != 0;
    show(vehicle_CenterLock, !owned);
    show(buyBtn, !owned);
    setInteractable(continueBtn, owned);
    if (vehicleBuy_txt) {
        vehicleBuy_txt->setText(std::to_string(vehiclePriceList[static_cast<std::size_t>(Counter)]));
    }
}

// For each colour the buy button and the paint button are opposites: buying hides the first and
// enables the second. ColorList may be shorter than ColorBtnList; at() then skips the missing
// paint button.
void VehicleSelection::ColorEnable() {
    for (std::size_t i = 0; i < ColorBtnList.size(); ++i) {
        const bool owned = ProfileStore::instance().readInt(colorKey(static_cast<int>(i))) != 0;
        show(ColorBtnList[i], !owned);
        if (auto* paint = at(ColorList, static_cast<int>(i))) {
            setInteractable(*paint, owned);
        }
    }
}

void VehicleSelection::StatsShow() {
    for (std::size_t i = 0; i < StatsList.size(); ++i) {
        show(StatsList[i], static_cast<int>(i) == Counter);
    }
}

void VehicleSelection::ShowVehicle() {
    if (!vehicleIndexValid(Counter, "ShowVehicle")) {
        return;
    }
    // Hiding every vehicle first means the previous Counter need not be known, so arrows, direct
    // jumps and the first display share this path.
    for (auto& vehicle : vehicleList) {
        show(vehicle, false);
    }
    show(vehicleList[static_cast<std::size_t>(Counter)], true);
    // The selection is stored as soon as a vehicle is shown, owned or not; ContinueBtnClicked
    // therefore has nothing left to save.
    SetSelectedVehicle(Counter);
    StatsShow();
    CenterLock();
    ColorEnable();
}

void VehicleSelection::SetSelectedVehicle(int index) {
    ProfileStore::instance().writeInt(ProfileKeys::kSelectedVehicle, index);
}

void VehicleSelection::SetSelectedVehicleColor(int index) {
    ProfileStore::instance().writeInt(ProfileKeys::kSelectedVehicleColor, index);
}

void VehicleSelection::ArrowBtnClicked(const std::string& direction) {
    const int count = static_cast<int>(vehicleList.size());
    if (count == 0) {
        engine::Log::error("VehicleSelection.ArrowBtnClicked: no vehicles");
        return;
    }
    if (direction == "Left") {
        // With 4 vehicles, Left from 0 gives 3 and a step forward from 3 gives 0. The <= and >=
        // tests also bring a Counter that lies outside the list back to one of its ends.
        Counter = Counter <= 0 ? count - 1 : Counter - 1;
    } else {
        Counter = Counter >= count - 1 ? 0 : Counter + 1;
    }
    ShowVehicle();
}

void VehicleSelection::DirectVehicleShow(int index) {
    // Checked before Counter is assigned, so a bad index leaves the current vehicle in place.
    if (!vehicleIndexValid(index, "DirectVehicleShow")) {
        return;
    }
    Counter = index;
    ShowVehicle();
}

void VehicleSelection::ColorClicked(int index) {
    engine::GameObject* body = nullptr;
    if (auto* ref = at(vehicleBodyList, Counter)) {
        body = ref->get();
    }
    // Both the colour and the body are checked before anything is painted or saved, so a refused
    // click leaves the stored colour as it was.
    if (at(vehicleColorList, index) == nullptr || body == nullptr) {
        engine::Log::error("VehicleSelection.ColorClicked: no colour " + std::to_string(index) +
                           " for vehicle " + std::to_string(Counter));
        return;
    }
    const engine::Color& color = vehicleColorList[static_cast<std::size_t>(index)];
    if (auto* renderer = body->getComponent<engine::MeshRenderer>()) {
        if (auto material = renderer->material()) {
            material->setColor(color);
        }
    } else if (auto* picture = body->getComponent<engine::Graphic>()) {
        // A garage drawn on the interface paints the body's picture instead of a model.
        picture->setColor(color);
    }
    SetSelectedVehicleColor(index);
}

void VehicleSelection::vehicleBuyBtnClicked() {
    if (!vehicleIndexValid(Counter, "vehicleBuyBtnClicked") || !purchasingPopUp) {
        return;
    }
    // PopUpYes reads this flag later to choose the purchase, so it is set on every opening;
    // otherwise the choice from the last opening would remain.
    purchasingPopUp->PurchasingType = true;
    purchasingPopUp->show(storeCash() >= vehiclePriceList[static_cast<std::size_t>(Counter)]);
}

void VehicleSelection::ColorBuyBtnClicked(int index) {
    if (!colorIndexValid(index, "ColorBuyBtnClicked") || !purchasingPopUp) {
        return;
    }
    // Remembers the colour for PurchaseActiveColor, because PopUpYes carries no index.
    ColorCounter = index;
    const bool enough = storeCash() >= colorPriceList[static_cast<std::size_t>(index)];
    engine::Log::info(enough ? "buy success" : "not buy");
    purchasingPopUp->PurchasingType = false;
    purchasingPopUp->show(enough);
}

void VehicleSelection::warnShortOfCash() {
    if (purchasingPopUp) {
        purchasingPopUp->show(false);
    }
}

// Both purchases test the cash themselves: run without the pop-up's check (a stale pop-up, a second
// Yes) they would otherwise drive the store cash below 0 or charge twice for an owned item.
void VehicleSelection::PurchaseActiveVehicle() {
    if (!vehicleIndexValid(Counter, "PurchaseActiveVehicle")) {
        return;
    }
    ProfileStore& store = ProfileStore::instance();
    // An owned vehicle skips the charge but still reaches the refresh below, so a repeated Yes
    // only redraws the locks.
    if (store.readInt(vehicleKey(Counter)) == 0) {
        const int price = vehiclePriceList[static_cast<std::size_t>(Counter)];
        // A price equal to the cash is accepted: 500 buys a 500 vehicle and leaves 0.
        if (storeCash() < price) {
            warnShortOfCash();
            return;
        }
        Constants::ConsumeTotalCash(price);
        store.writeInt(vehicleKey(Counter), 1);
    }
    CenterLock();
    VehicleLowerLocksEnable();
}

void VehicleSelection::PurchaseActiveColor() {
    if (!colorIndexValid(ColorCounter, "PurchaseActiveColor")) {
        return;
    }
    ProfileStore& store = ProfileStore::instance();
    if (store.readInt(colorKey(ColorCounter)) == 0) {
        const int price = colorPriceList[static_cast<std::size_t>(ColorCounter)];
        if (storeCash() < price) {
            warnShortOfCash();
            return;
        }
        Constants::ConsumeTotalCash(price);
        store.writeInt(colorKey(ColorCounter), 1);
    }
    ColorEnable();
}

// A vehicle purchase takes Counter as it stands at the moment of Yes, whereas a colour purchase
// takes the index kept by ColorBuyBtnClicked.
void VehicleSelection::PopUpYes() {
    if (purchasingPopUp && purchasingPopUp->PurchasingType) {
        PurchaseActiveVehicle();
    } else {
        PurchaseActiveColor();
    }
}

void VehicleSelection::ContinueBtnClicked() {
    show(loadingPanel, true);
    show(vehicleSelection_UI, false);
}

void VehicleSelection::BackBtnPopUp() {
    show(MsgPopUp, false);
    show(carsPanel, true);
}

void VehicleSelection::BackBtnClicked() {
    show(vehicleSelection_UI, false);
    show(mainCam, true);
}

} // namespace kex
