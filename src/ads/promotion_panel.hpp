#pragma once

#include "ads/promotion_list.hpp"
#include "platform/component.hpp"
#include "platform/object.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Button;
class CanvasGroup;
class Image;
class Sprite;
class Text;
class WebRequest;
} // namespace engine

namespace kex {

/// The file host pictures of the promotion list come from (a setting's default).
inline constexpr std::string_view kDefaultPromotionFileHost = "https://files.kexcity.example";

/// A panel that downloads the promotion list, picks one app that is not this one, downloads its picture
/// and then fades in with the app's name and a get-it button opening its store link. A reply arriving
/// after the panel is gone is dropped.
class DynamicMissionScreen : public engine::Behaviour {
    ENGINE_COMPONENT(DynamicMissionScreen)
  public:
    /// The list address.
    std::string link{"https://promo.kexcity.example/apps.json"};
    /// The file host the pictures are read from.
    std::string fileHost{kDefaultPromotionFileHost};
    engine::Ref<engine::Text> txt_Name;
    engine::Ref<engine::Image> img_Game;
    engine::Ref<engine::Button> btn_GetIt;
    engine::Ref<engine::Button> btn_Close;
    MissionStats currentStats;
    std::vector<std::optional<MissionStats>> org_MissionStats;
    engine::Ref<engine::CanvasGroup> canvasGroup;

    void fields(engine::FieldVisitor& visitor) override;
    void awake() override;
    void start() override;

    void ArrangeData(const std::vector<MissionStats>& data);
    void PopulateData(const MissionStats& stats);
    void OpenScreen();
    void OnClose();
    void OnGetIt();
    void DownloadData(std::string_view url);
    void DownloadSprite(std::string_view url);

  private:
    void listArrived(engine::WebRequest& request);
    void pictureArrived(engine::WebRequest& request);
};

/// A list entry showing one app with a counter; its button opens the app's link once its picture is in.
class MissionItem : public engine::Behaviour {
    ENGINE_COMPONENT(MissionItem)
  public:
    engine::Ref<engine::Button> btn_Mission;
    engine::Ref<engine::Image> img_MissionSprite;
    engine::Ref<engine::Text> txt_LevelCount;
    engine::Ref<engine::Text> txt_Loading;
    engine::Ref<engine::Text> txt_MissionName;
    std::optional<MissionStats> myStats;
    bool sprDownloaded{false};

    void awake() override;
    /// Shows stats with counter c; the picture is read from the address in stats' thumbnail_id as it
    /// stands, which must be http or https.
    void InitItem(const MissionStats& stats, int c);
    void OnMission();
};

/// A cross-promotion card: its picture and download button open the promoted game's store page.
class CustomAd : public engine::Behaviour {
    ENGINE_COMPONENT(CustomAd)
  public:
    std::string gameLink;
    engine::Ref<engine::Button> gameImage;
    engine::Ref<engine::Button> downloadButton;
    engine::Ref<engine::Button> closeButton;

    void fields(engine::FieldVisitor& visitor) override;
    void start() override;
    void SetCustomAd(std::string_view link, std::shared_ptr<engine::Sprite> image);
    void OnClick();
    void OnClose();
};

/// The privacy-policy button of the consent screen.
class Consent : public engine::Behaviour {
    ENGINE_COMPONENT(Consent)
  public:
    std::string privacyPolicyUrl{"https://kexcity.example/privacy"};
    engine::Ref<engine::Button> privayPolicyButton;

    void fields(engine::FieldVisitor& visitor) override;
    void awake() override;
    void PrivacyPolicy();
};

/// Opens a promoted app's address when it is http or https; otherwise one log line and nothing opens.
bool openPromotedLink(std::string_view url);

} // namespace kex
