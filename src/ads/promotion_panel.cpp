#include "ads/promotion_panel.hpp"

#include "platform/app/open_url.hpp"
#include "platform/application.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/net/web_request.hpp"
#include "platform/registry.hpp"
#include "platform/render/sprite.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"

namespace kex {

bool openPromotedLink(std::string_view url) {
    if (!isWebAddress(url)) {
        engine::Log::warning("Promotion link refused: \"" + std::string(url) +
                             "\" is not an http or https address");
        return false;
    }
    return engine::Application::openURL(url);
}

void DynamicMissionScreen::fields(engine::FieldVisitor& visitor) {
    visitor.field("link", link);
    visitor.field("fileHost", fileHost);
}

void DynamicMissionScreen::awake() {
    if (btn_Close) {
        btn_Close->onClick().addListener([this] { OnClose(); });
    }
    if (btn_GetIt) {
        btn_GetIt->onClick().addListener([this] { OnGetIt(); });
    }
    if (img_Game) {
        if (auto* button = img_Game->gameObject().getComponent<engine::Button>()) {
            button->onClick().addListener([this] { OnGetIt(); });
        }
    }
    if (!canvasGroup) {
        canvasGroup = gameObject().getComponent<engine::CanvasGroup>();
    }
}

void DynamicMissionScreen::start() {
    DownloadData(link);
}

void DynamicMissionScreen::DownloadData(std::string_view url) {
    engine::WebRequestOptions options;
    options.maxBytes = kPromotionListMaxBytes;
    engine::WebRequest::get(url, options)->onComplete(*this, [this](engine::WebRequest& r) {
        listArrived(r);
    });
}

void DynamicMissionScreen::listArrived(engine::WebRequest& request) {
    if (request.result() != engine::WebRequestResult::Success) {
        return; // the panel stays as the scene set it
    }
    const engine::Result<PromotionList> list = parsePromotionList(request.text());
    if (!list) {
        engine::Log::warning("Promotion list refused: " + list.error());
        return;
    }
    for (const std::string& line : list.value().dropped) {
        engine::Log::warning("Promotion list: " + line);
    }
    ArrangeData(list.value().entries);
}

void DynamicMissionScreen::ArrangeData(const std::vector<MissionStats>& data) {
    engine::Log::info("Promotion list: " + std::to_string(data.size()) + " entries");
    org_MissionStats = arrangeSlots(data);
    if (const std::optional<std::size_t> chosen =
            chooseSlot(org_MissionStats, engine::Application::identifier())) {
        PopulateData(*org_MissionStats[*chosen]);
    }
}

void DynamicMissionScreen::PopulateData(const MissionStats& stats) {
    currentStats = stats;
    if (const std::string problem = thumbnailIdProblem(stats.thumbnail_id); !problem.empty()) {
        engine::Log::warning("Promotion picture refused: " + problem);
    } else {
        DownloadSprite(pictureAddress(fileHost, stats.thumbnail_id));
    }
    if (txt_Name) {
        txt_Name->setText(stats.name);
    }
}

void DynamicMissionScreen::DownloadSprite(std::string_view url) {
    engine::WebRequestOptions options;
    options.maxBytes = kPromotionPictureMaxBytes;
    engine::WebRequest::getTexture(url, options)->onComplete(*this, [this](engine::WebRequest& r) {
        pictureArrived(r);
    });
}

void DynamicMissionScreen::pictureArrived(engine::WebRequest& request) {
    if (request.result() != engine::WebRequestResult::Success || !request.texture()) {
        engine::Log::warning("WWW Error: " + request.error());
        return;
    }
    if (btn_GetIt) {
        btn_GetIt->setInteractable(true);
    }
    if (img_Game) {
        img_Game->setSprite(engine::Sprite::create(request.texture(), {0.0f, 0.0f}));
    }
    OpenScreen();
}

void DynamicMissionScreen::OpenScreen() {
    if (canvasGroup) {
        canvasGroup->setAlpha(1.0f);
        canvasGroup->setBlocksRaycasts(true);
    }
}

void DynamicMissionScreen::OnClose() {
    if (canvasGroup) {
        canvasGroup->setAlpha(0.0f);
        canvasGroup->setBlocksRaycasts(false);
    }
}

void DynamicMissionScreen::OnGetIt() {
    OnClose();
    openPromotedLink(currentStats.game_link);
}

void MissionItem::awake() {
    if (btn_Mission) {
        btn_Mission->onClick().addListener([this] { OnMission(); });
    }
}

void MissionItem::InitItem(const MissionStats& stats, int c) {
    if (btn_Mission) {
        btn_Mission->setInteractable(false);
    }
    myStats = stats;
    sprDownloaded = false;
    if (txt_LevelCount) {
        txt_LevelCount->setText(std::to_string(c));
    }
    if (txt_Loading) {
        txt_Loading->setText("Loading...");
    }
    if (txt_MissionName) {
        txt_MissionName->setText(stats.name);
    }
    if (!isWebAddress(stats.thumbnail_id)) {
        engine::Log::warning("WWW Error: the picture address is not http or https");
        return;
    }
    engine::WebRequestOptions options;
    options.maxBytes = kPromotionPictureMaxBytes;
    engine::WebRequest::getTexture(stats.thumbnail_id, options)
        ->onComplete(*this, [this](engine::WebRequest& r) {
            if (r.result() != engine::WebRequestResult::Success || !r.texture()) {
                engine::Log::warning("WWW Error: " + r.error());
                return;
            }
            engine::Log::info("WWW Ok! and Sprite Downloaded");
            if (txt_Loading) {
                txt_Loading->gameObject().setActive(false);
            }
            if (btn_Mission) {
                btn_Mission->setInteractable(true);
            }
            if (img_MissionSprite) {
                img_MissionSprite->setSprite(engine::Sprite::create(r.texture(), {0.0f, 0.0f}));
            }
            sprDownloaded = true;
        });
}

void MissionItem::OnMission() {
    if (myStats && sprDownloaded) {
        openPromotedLink(myStats->game_link);
    }
}

void CustomAd::fields(engine::FieldVisitor& visitor) {
    visitor.field("gameLink", gameLink);
}

void CustomAd::start() {
    if (downloadButton) {
        downloadButton->onClick().addListener([this] { OnClick(); });
    }
    if (gameImage) {
        gameImage->onClick().addListener([this] { OnClick(); });
    }
    if (closeButton) {
        closeButton->onClick().addListener([this] { OnClose(); });
    }
}

void CustomAd::SetCustomAd(std::string_view link, std::shared_ptr<engine::Sprite> image) {
    gameLink = std::string(link);
    if (gameImage) {
        if (auto* picture = gameImage->gameObject().getComponent<engine::Image>()) {
            picture->setOverrideSprite(std::move(image));
        }
    }
}

void CustomAd::OnClick() {
    openPromotedLink(gameLink);
}

void CustomAd::OnClose() {
    engine::Object::destroy(gameObject());
}

void Consent::fields(engine::FieldVisitor& visitor) {
    visitor.field("privacyPolicyUrl", privacyPolicyUrl);
}

void Consent::awake() {
    if (privayPolicyButton) {
        privayPolicyButton->onClick().addListener([this] { PrivacyPolicy(); });
    }
}

void Consent::PrivacyPolicy() {
    engine::Application::openURL(privacyPolicyUrl);
}

} // namespace kex
