/*
 * Fetches the promotion documents and pictures in two chained routines and hands the result to the
 * canvas. ReplicateCrossPromoPackage downloads each document, parses it, writes it to the data
 * folder and reads it back from there, so the state in use comes from the local copy. When a
 * showing is due it starts LoadAppIcon, which gets the pictures and calls LaunchNotification. The
 * documents and the countdown are static and outlast a single manager object, while the sprites
 * and routine handles belong to the object.
 */
#include "game/services/crosspromo/CrossPromoManager.h"

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Settings.h"
#include "game/services/ads/MediationAdsManager.h"
#include "game/services/crosspromo/CrossPromoCanvas.h"
#include "game/services/data/VUtils.h"
#include "game/services/data/WebRequest.h"

namespace Mossgrain::CrossPromo {

using engine::Log;
using Velkor::Common::VUtils;

namespace {

// Waits for a download; the answer's body, or none when it failed.
struct Download {
    std::shared_ptr<engine::HttpJob> job;
    explicit Download(const std::string& url, size_t maxBytes = Velkor::Data::maxTextAnswerBytes)
        : job(Velkor::Data::StartWebRequest(url, maxBytes)) {}
    engine::WaitUntil Finished() const {
        // The condition holds its own share of the job, so it stays valid apart from this
        // Download.
        return {[job = job] { return job->Done(); }};
    }
    // Points into the job's response, so it is good only while the job lives, and it is meant to
    // be read after the wait has ended.
    const std::string* Body() const { return job->Response().Ok() ? &job->Response().body : nullptr; }
};

// A failed download (null bytes) and a body that is not a readable picture both give null, so
// callers need one check for both.
std::shared_ptr<engine::Sprite> SpriteOf(const std::string* bytes) {
    if (!bytes) return nullptr;
    auto texture = engine::Texture::LoadMemory(*bytes);
    return texture ? engine::Sprite::FromTexture(texture) : nullptr;
}

}  // namespace

std::string CrossPromoManager::ftpStorageURL() { return engine::Settings::GetString("crossPromoStorageURL"); }

void CrossPromoManager::ResetRun() {
    showRateLeft = 0;
    currentCrossPromoApp.reset();
    currentCrossPromoFtpManager.reset();
    currentAppFtpLink.reset();
}

void CrossPromoManager::OnStart() {
    if (automaticStart) RunCrossPromo();
}

void CrossPromoManager::RunCrossPromo() {
    // Both routines are stopped because an earlier run may be in either stage, downloading
    // documents or loading pictures. Left alone, it could change the shared state under the new
    // run or open a second notification.
    engine::StopRoutine(replicationRoutine);
    engine::StopRoutine(iconRoutine);
    replicationRoutine = engine::StartRoutine(this, ReplicateCrossPromoPackage());
}

bool CrossPromoManager::WriteLocalCopy(const std::string& name, const std::string& text) {
    std::string folder = VUtils::DATA_PATH();
    if (folder.empty()) {
        Log::Warning("Cross-promotion: no data folder, " + name + " is not kept");
        return false;
    }
    // Folder and name are joined as they are, so DATA_PATH has to end with a separator.
    std::string error = engine::WriteFileAtomically(folder + name, text);
    if (!error.empty()) Log::Warning("Cross-promotion: " + name + " not written: " + error);
    return error.empty();
}

// Gives none when there is no data folder or no such file; an empty file gives an empty text,
// which is left to the parser to judge.
std::optional<std::string> CrossPromoManager::ReadLocalCopy(const std::string& name) {
    std::string path = VUtils::DATA_PATH() + name;
    if (VUtils::DATA_PATH().empty() || !VUtils::FileExists(path)) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

engine::Routine CrossPromoManager::ReplicateCrossPromoPackage() {
    Download managerDocument(ftpStorageURL() + ftpCrossPromoBase);
    engine::WaitUntil managerDone = managerDocument.Finished();
    co_await managerDone;
    std::optional<CrossPromoFtpManager> manager;
    if (const std::string* body = managerDocument.Body()) manager = ReadCrossPromoFtpManager(*body);
    // The copy is written from the parsed document, not from the downloaded bytes, so an answer
    // that does not parse never replaces the last good copy.
    if (!manager || !WriteLocalCopy(localCrossPromoManagerURL, WriteXml(*manager))) {
        Log::Info("Error!");
        co_return;
    }
    Log::Info("Cross-promo manager replication completed!");
    // Past this line currentAppFtpLink is set, which the next download relies on. An app with no
    // entry in the manager document ends its run here without a log line.
    if (!LoadCrossPromoPackage()) co_return;

    Download appDocument(currentAppFtpLink->fullDirectory);
    engine::WaitUntil appDone = appDocument.Finished();
    co_await appDone;
    std::optional<CrossPromoApp> app;
    if (const std::string* body = appDocument.Body()) app = ReadCrossPromoApp(*body);
    if (!app || !WriteLocalCopy(localCrossPromoAppURL, WriteXml(*app))) {
        Log::Info("App cross promo loading error!");
        co_return;
    }
    Log::Info("Cross-promo app replication completed!");
    LoadCrossPromoAppPackage();
    if (!currentCrossPromoApp) co_return;

    // With a showRate of 3 the first run shows and sets the counter to 3, the next three count it
    // down to 2, 1 and 0, and the fifth shows again. Runs that ended earlier, for example on a
    // failed download, do not count.
    if (showRateLeft != 0) {
        --showRateLeft;
        co_return;
    }
    // Set before the pictures are loaded, so a showing whose pictures fail still uses up its turn.
    showRateLeft = currentCrossPromoApp->showRate;
    iconRoutine = engine::StartRoutine(this, LoadAppIcon());
}

bool CrossPromoManager::LoadCrossPromoPackage() {
    std::optional<std::string> text = ReadLocalCopy(localCrossPromoManagerURL);
    currentCrossPromoFtpManager = text ? ReadCrossPromoFtpManager(*text) : std::nullopt;
    // Cleared before the search, so a link found by an earlier run can not survive when the new
    // document is unreadable or has no entry for this app.
    currentAppFtpLink.reset();
    if (!currentCrossPromoFtpManager) return false;
    const std::string bundle = VUtils::BUNDLE_ID();
    for (const FtpAppLink& link : currentCrossPromoFtpManager->appsLinks) {
        // The first matching entry wins; later ones with the same identifier are ignored.
        if (link.appBundleID == bundle) {
            currentAppFtpLink = link;
            return true;
        }
    }
    return false;
}

// An unreadable or absent copy clears the current app, which the caller checks before going on.
void CrossPromoManager::LoadCrossPromoAppPackage() {
    std::optional<std::string> text = ReadLocalCopy(localCrossPromoAppURL);
    currentCrossPromoApp = text ? ReadCrossPromoApp(*text) : std::nullopt;
}

// Needs currentCrossPromoApp to be set. The icon is required for both types and the interstitial
// only for still pictures; if a required one is missing, the run ends without a notification.
engine::Routine CrossPromoManager::LoadAppIcon() {
    Download icon(ftpStorageURL() + currentCrossPromoApp->iconLocalPath, Velkor::Data::maxImageAnswerBytes);
    engine::WaitUntil iconDone = icon.Finished();
    co_await iconDone;
    targetAppIconSprite = SpriteOf(icon.Body());
    if (!targetAppIconSprite) {
        Log::Info("Failed load image!");
        co_return;
    }
    if (currentCrossPromoApp->crossPromoType == CrossPromoType::video) {
        // Drops the picture of an earlier promotion, so a video is not handed over together with
        // it.
        targetAppInterstitialSprite = nullptr;
    } else {
        const CrossPromoAttribute* picture = currentCrossPromoApp->GetAttribute("interstitial");
        Download interstitial(ftpStorageURL() + (picture ? picture->value : ""), Velkor::Data::maxImageAnswerBytes);
        engine::WaitUntil interstitialDone = interstitial.Finished();
        co_await interstitialDone;
        targetAppInterstitialSprite = picture ? SpriteOf(interstitial.Body()) : nullptr;
        if (!targetAppInterstitialSprite) {
            Log::Info("Failed load interstitial!");
            co_return;
        }
    }
    // The advert consent form is drawn over everything: a promotion ready while it is up would
    // open unseen under it, so it waits for the player's answer.
    if (MediationAdsManager::ConsentFormUp()) {
        engine::WaitUntil answered{[] { return !MediationAdsManager::ConsentFormUp(); }};
        co_await answered;
    }
    LaunchNotification();
}

void CrossPromoManager::LaunchNotification() {
    // The canvas is a scene reference and may be unassigned or gone by the time the downloads end.
    if (!crossPromoCanvas || !currentCrossPromoApp) return;
    crossPromoCanvas->LaunchNotification({*currentCrossPromoApp, targetAppIconSprite, targetAppInterstitialSprite});
}

void CrossPromoManager::SaveXML() {
    CrossPromoApp sample;
    sample.bundleID = VUtils::BUNDLE_ID();
    sample.targetAppBundleID = "promoted.app.id";
    sample.iconLocalPath = "AppIcons/promoted.png";
    sample.name = "Promoted app";
    sample.developer = "Developer";
    sample.description = "An example promotion";
    sample.showRate = 3;
    sample.crossPromoType = CrossPromoType::video;
    sample.crossPromoOrientation = CrossPromoOrientation::vertical;
    sample.closeDelay = 5.5f;
    sample.crossPromoAttributes = {{"video", "AppVideos/promoted.mp4"}, {"screenSize", "1280x720"}};
    // The result can be ignored, as WriteLocalCopy logs its own failures.
    WriteLocalCopy("sample.xml", WriteXml(sample));
}

}  // namespace Mossgrain::CrossPromo
