#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"

namespace engine {
class GameObject;
}

namespace kex {

/// The police threat meter with its fine pop-up: a bar that fills towards the threat level, an icon that
/// blinks red and blue once the threat is at its maximum, and buttons to pay the fine in store cash, to
/// watch a video for cash, or to close the details.
class PoliceFine : public engine::Behaviour {
    ENGINE_COMPONENT(PoliceFine)
  public:
    /// Bar fill per second.
    static constexpr float kFillSpeed = 1.0f;
    /// Store cash a watched video grants.
    static constexpr int kVideoCash = 200;

    engine::Ref<engine::Image> iconPolice;
    engine::Ref<engine::Image> ThreatLevelFiller;
    engine::Ref<engine::GameObject> finePanel;
    engine::Ref<engine::Button> watchVideoBtn;
    engine::Ref<engine::Button> closeBtn;
    /// The threat is at its maximum; the icon blinks.
    bool OnSiren{false};
    /// The meter animates.
    bool OnActive{false};
    /// Threat level of a full bar.
    int maxThreatLevel{3};
    /// Last blink colour.
    engine::Color ThreatColorBlink{engine::Color::white()};
    engine::Ref<engine::Button> payingFineBtn;
    /// The fine, in store cash.
    int FineValue{250};

    void fields(engine::FieldVisitor& visitor) override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

    /// Sets the threat level; a lower level never ends a siren.
    void setThreatLevel(int level);
    /// Pays the fine from store cash and closes the meter, when there is enough; else nothing.
    void PayMyFine();

    [[nodiscard]] float threatFill() const { return targetFill; }

  private:
    void watchVideo();
    void closePanel();

    float fillThreat{0.0f};
    float targetFill{0.0f};
    bool m_warnedMax{false};
};

} // namespace kex
