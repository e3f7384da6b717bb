/*
 * Puts up the ads manager's pop-ups and loading overlays and runs the consent questions. Both
 * kinds of overlay are made from a template and hung on the shared canvas. The consent path is
 * asynchronous: CheckConsent() sends the country lookup, countryReply() takes the answer and,
 * unless the reply lacked a country code, hands on to StartConsent(), which asks the age question
 * only in listed countries. SetConsent() stores an answer in the profile, after which
 * StartConsent() asks no more.
 */
#include "ads/ads_manager.hpp"
#include "ads/dialog_box.hpp"
#include "game/base/profile_keys.hpp"
#include "game/base/profile_store.hpp"
#include "game/loading.hpp"
#include "platform/game_object.hpp"
#include "platform/json/json_value.hpp"
#include "platform/log.hpp"
#include "platform/net/web_request.hpp"
#include "platform/prefab.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

// The ads manager's dialogs, scene loads and consent questions.
namespace kex {

// Returns the new dialog, or null when there is no template or nothing could be made from it. A
// missing canvas is not a failure: the dialog is still returned, but stays at the root.
engine::GameObject* AdsManager::openDialog(const std::function<void(kex::DialogBox&)>& fill) {
    if (!DialogBox) {
        engine::Log::warning("Ads manager: no dialog template; the pop-up is not shown");
        return nullptr;
    }
    engine::GameObject* go = engine::instantiate(*DialogBox);
    if (go == nullptr) {
        return nullptr;
    }
    if (auto* box = go->getComponent<kex::DialogBox>()) {
        fill(*box);
    }
    if (engine::GameObject* canvas = CanvasObj.get()) {
        go->transform().setParent(&canvas->transform(), false);
    } else {
        engine::Log::warning("Ads manager: the dialog's canvas is gone; \"" + go->name() +
                             "\" stays at the root");
    }
    return go;
}

engine::GameObject* AdsManager::ShowPopUp(std::string_view popUpName, std::string_view heading,
                                          std::string_view positiveButtonText,
                                          std::string_view negativeButtonText, std::string_view instruction,
                                          std::shared_ptr<engine::Sprite> image) {
    // The arguments can be held by reference because openDialog() calls the lambda before it
    // returns. Empty texts pick the form: an instruction without a negative button gives the
    // one-button form, no instruction drops the negative text even if one was passed, and both
    // together, as in "Yes", "No", "Are you under 16?", give the two-button form.
    return openDialog([&](kex::DialogBox& box) {
        if (negativeButtonText.empty() && !instruction.empty()) {
            box.SetPopUpDetails(popUpName, heading, positiveButtonText, instruction, image);
        } else if (instruction.empty()) {
            box.SetPopUpDetails(popUpName, heading, positiveButtonText, image);
        } else {
            box.hasBottomLine = false;
            box.SetPopUpDetails(popUpName, heading, positiveButtonText, negativeButtonText, instruction,
                                image, "");
        }
    });
}

void AdsManager::ShowRateUsPopUp() {
    // Only the exact text "true" silences the question; any other value still asks.
    if (ProfileStore::instance().readString(ProfileKeys::kRateUsClicked) == "true") {
        engine::Log::info("User has rated this app, No need to show this pop up any more");
        return;
    }
    ShowPopUp("RateUsPopUp", "Will you Rate Us?", "Yes", "No",
              "You might have liked our game, tap on YES and give us a review.", nullptr);
}

void AdsManager::ShowIPPermissionPopUp() {
    // IPPermissionResult() stores a refusal as "false", so only a yes stops this pop-up from
    // coming back.
    if (ProfileStore::instance().readString(ProfileKeys::kIPPermission) == "true") {
        engine::Log::info("IPPermission has been set, No need to show this pop up any more");
        return;
    }
    ShowPopUp("IPPermission", "User Permissions..!", "Yes", "No",
              "We are collecting your ip address for analytics purpose, Do you want us to allow this?",
              nullptr);
}

void AdsManager::ShowAgePopUp() {
    ShowPopUp("AgePopUp", "Age Verification", "Yes", "No", "Are you under 16?", nullptr);
}

// Asks at once, without the country and stored-answer checks that StartConsent() makes first.
void AdsManager::AskConsent() {
    ShowAgePopUp();
}

void AdsManager::ShowConsentPopUp() {}

void AdsManager::BeforeShowingAd() {
    engine::Log::info("Permission Granted...");
}

void AdsManager::LoadScene(std::string_view sceneName) {
    // Only the view is captured, not the text: it holds because putUpLoading() runs the lambda
    // before it returns.
    putUpLoading([sceneName](kex::Loading& loading) { loading.LoadScene(sceneName); });
}

void AdsManager::LoadScene(int sceneIndex) {
    putUpLoading([sceneIndex](kex::Loading& loading) { loading.LoadScene(sceneIndex); });
}

void AdsManager::putUpLoading(const std::function<void(kex::Loading&)>& start) {
    if (!Loading) {
        engine::Log::warning("Ads manager: no loading template");
        return;
    }
    engine::GameObject* go = engine::instantiate(*Loading);
    if (go == nullptr) {
        return;
    }
    // The load starts before the canvas is looked at, so it goes ahead even when there is no
    // canvas to hang the overlay on.
    if (auto* loading = go->getComponent<kex::Loading>()) {
        start(*loading);
    }
    engine::GameObject* canvas = CanvasObj.get();
    if (canvas == nullptr) {
        return;
    }
    go->transform().setParent(&canvas->transform(), false);
    engine::SceneManager& scenes = engine::Runtime::current()->scenes();
    if (canvas->scene() != &scenes.survivingScene()) {
        return; // it goes with its scene, as a loading screen should
    }
    // On a canvas that outlives scenes (the boot's dialog canvas) the overlay would stay over the scene it
    // loaded: it goes once that scene is in.
    auto id = std::make_shared<int>(0);
    *id = scenes.addSceneLoadedListener(
        [overlay = engine::Ref<engine::GameObject>(go), &scenes, id](engine::Scene&) {
            if (engine::GameObject* o = overlay.get()) {
                engine::Object::destroy(*o);
            }
            // One load is enough, so the listener takes itself off. Its id is known only once it
            // has been added, hence the shared int that is filled in afterwards.
            scenes.removeSceneLoadedListener(*id);
        });
}

void AdsManager::CheckConsent() {
    engine::WebRequestOptions options;
    options.maxBytes = kGeoIpMaxBytes;
    options.timeoutSeconds = geoIpTimeoutSeconds;
    m_activity.countryLookup = "pending";
    const std::shared_ptr<engine::WebRequest> request = engine::WebRequest::get(geoIpUrl, options);
    request->onComplete(*this, [this](engine::WebRequest& r) { countryReply(r); });
}

// The reply is read as JSON and its string member "countryCode" taken whole. A lookup that did not get
// through (no answer, an error status, too long) counts as an empty reply: the earlier code stands.
void AdsManager::countryReply(engine::WebRequest& request) {
    // Both are required: the transfer succeeded and the status lies in 200 to 299, so a 404 counts
    // as not reached.
    const bool reached = request.result() == engine::WebRequestResult::Success &&
                         request.responseCode() >= 200 && request.responseCode() < 300;
    const std::string kept = countryCode.empty() ? std::string("none") : countryCode;
    if (!reached) {
        engine::Log::info(std::string("Country lookup failed: ") + request.error());
        m_activity.countryLookup = "failed (" + request.error() + "); country kept: " + kept;
    } else if (request.text().empty()) {
        m_activity.countryLookup = "empty reply; country kept: " + kept;
    }
    if (!reached || request.text().empty()) {
        StartConsent();
        return;
    }
    // A text that came through but holds no code ends the check here: the earlier code stays and
    // StartConsent() is not run.
    std::optional<std::string> code = countryCodeOf(request.text());
    if (!code) {
        m_activity.countryLookup = "reply without a country code";
        return;
    }
    countryCode = std::move(*code);
    m_activity.countryLookup = "country " + countryCode;
    StartConsent();
}

// Gives nothing for text that is not JSON, for JSON that is not an object and for a member that is
// not a string: {"countryCode":"DE"} gives DE, {"countryCode":49} gives nothing. An empty string
// does count as a code.
std::optional<std::string> countryCodeOf(std::string_view reply) {
    const engine::Result<engine::JsonValue> parsed = engine::JsonValue::parse(reply);
    if (!parsed || !parsed.value().isObject()) {
        return std::nullopt;
    }
    const engine::JsonValue code = parsed.value().member("countryCode");
    if (!code.isString()) {
        return std::nullopt;
    }
    return code.asString();
}

void AdsManager::StartConsent() {
    const bool listed = std::find(std::begin(kConsentCountries), std::end(kConsentCountries), countryCode) !=
                        std::end(kConsentCountries);
    if (!listed) {
        m_activity.consentQuestion =
            countryCode.empty() ? "not asked (no country known)" : "not asked (country not listed)";
        return;
    }
    // A missing entry reads as "false"; any other text counts as received.
    if (ProfileStore::instance().readString(ProfileKeys::kConsentReceived, "false") != "false") {
        m_activity.consentQuestion = "not asked (consent received)";
        return;
    }
    ShowAgePopUp();
    engine::Log::info("asking consent");
    m_activity.consentQuestion = "age question asked";
}

void AdsManager::SetConsent(bool consent) {
    ProfileStore& profile = ProfileStore::instance();
    // The capital "True" is what Init() compares with when it hands the stored answer to the
    // network. Received is set for a refusal as well, so either answer ends the question.
    profile.writeString(ProfileKeys::kUserConsent, consent ? "True" : "False");
    profile.writeString(ProfileKeys::kConsentReceived, "true");
    engine::Log::info("Consent Received");
    // Passed on, so an under-16 answer is honoured by the network.
    if (AdMediation* network = mediation()) {
        network->setConsent(consent);
    }
}

void AdsManager::IPPermissionResult(bool permission) {
    ProfileStore& profile = ProfileStore::instance();
    profile.writeString(ProfileKeys::kIPPermission, permission ? "true" : "false");
    profile.writeString(ProfileKeys::kPermissionGranted, "true");
}

} // namespace kex
