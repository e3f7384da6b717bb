#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"

#include <string>
#include <vector>

namespace kex {

class PurchasingPopUp;

/// The garage: cycles the vehicles, shows their stats, and buys vehicles and paint with store cash.
class VehicleSelection : public engine::Behaviour {
    ENGINE_COMPONENT(VehicleSelection)
  public:
    std::vector<engine::Ref<engine::GameObject>> vehicleList;
    std::vector<engine::Ref<engine::GameObject>> vehicleBodyList;
    std::vector<engine::Color> vehicleColorList;
    int Counter{0};
    int ColorCounter{0};
    std::vector<engine::Ref<engine::GameObject>> vehicle_LowerLockList;
    engine::Ref<engine::GameObject> vehicle_CenterLock;
    engine::Ref<engine::GameObject> buyBtn;
    engine::Ref<engine::GameObject> continueBtn;
    engine::Ref<engine::Text> vehicleBuy_txt;
    std::vector<int> vehiclePriceList;
    std::vector<engine::Ref<engine::GameObject>> ColorBtnList;
    std::vector<engine::Ref<engine::GameObject>> ColorList;
    std::vector<int> colorPriceList;
    std::vector<engine::Ref<engine::GameObject>> StatsList;
    engine::Ref<PurchasingPopUp> purchasingPopUp;
    engine::Ref<engine::GameObject> loadingPanel;
    engine::Ref<engine::GameObject> vehicleSelection_UI;
    engine::Ref<engine::GameObject> MsgPopUp;
    engine::Ref<engine::GameObject> carsPanel;
    engine::Ref<engine::GameObject> mainCam;
    engine::Ref<engine::Text> EnergyMsg; ///< not driven

    void fields(engine::FieldVisitor& visitor) override;
    void awake() override;
    void start() override;

    void ShowVehicle();
    /// Once per profile: the first vehicle owned, the others not.
    void InitVehicleLock();
    void VehicleLowerLocksEnable();
    void CenterLock();
    void ColorEnable();
    void StatsShow();
    void SetSelectedVehicle(int index);
    void SetSelectedVehicleColor(int index);
    /// "Left" goes back one vehicle, anything else forward one, wrapping round.
    void ArrowBtnClicked(const std::string& direction);
    void DirectVehicleShow(int index);
    void ColorClicked(int index);
    void vehicleBuyBtnClicked();
    void ColorBuyBtnClicked(int index);
    /// Buys the shown vehicle: free when owned; short of cash it warns and changes nothing.
    void PurchaseActiveVehicle();
    /// Buys colour ColorCounter on the same terms.
    void PurchaseActiveColor();
    /// The pop-up's Yes: a vehicle or a colour purchase by the pop-up's PurchasingType.
    void PopUpYes();
    void ContinueBtnClicked();
    void BackBtnPopUp();
    void BackBtnClicked();

  private:
    [[nodiscard]] bool vehicleIndexValid(int index, const char* operation) const;
    [[nodiscard]] bool colorIndexValid(int index, const char* operation) const;
    void warnShortOfCash();
};

} // namespace kex
