/*
 * Shows one promotion at a time in a layout chosen by the app's type and orientation.
 * LaunchNotification stores the package first, because the later steps read the app, its pictures
 * and its store link from there. ShowApp does the part common to both kinds; LaunchVideo adds
 * muting, playback and scaling, LaunchInterstitial the still picture. The layouts are scene
 * objects used again for each showing, so listeners and scale are reset on every launch.
 * CloseNotification closes what is up, restores the volumes and gives the back key back.
 */
#include "game/services/crosspromo/CrossPromoCanvas.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/ParseNumber.h"
#include "engine/io/Platform.h"
#include "game/services/crosspromo/CrossPromoManager.h"
#include "game/ui/PanelFade.h"

namespace Mossgrain::CrossPromo {

namespace {

constexpr float fadeTime = 0.6f;

}  // namespace

void CrossPromoCanvas::LaunchNotification(CrossPromoLaunchPackage launched) {
    package = std::move(launched);
    backKey.Take(this);
    bool horizontal = package.app.crossPromoOrientation == CrossPromoOrientation::horizontal;
    if (package.app.crossPromoType == CrossPromoType::video) {
        // An unassigned layout leaves the reference empty, and then no panel is opened.
        currentVideoTarget = horizontal ? horizontalVideoTarget : verticalVideoTarget;
        if (currentVideoTarget) LaunchVideo(*currentVideoTarget);
    } else {
        currentInterstitialTarget = horizontal ? horizontalInterstitialTarget : verticalInterstitialTarget;
        if (currentInterstitialTarget) LaunchInterstitial(*currentInterstitialTarget);
    }
}

// Starts the fade-in and fills in the parts both kinds of layout share. Each part is optional, so
// a layout may leave out the icon or either text.
void CrossPromoCanvas::ShowApp(CrossPromoTarget& target) {
    FadeNotification(true, target.root());
    if (target.appIconImage) target.appIconImage->sprite = package.appIcon;
    if (target.appNameText) target.appNameText->text = package.app.name;
    if (target.developerNameText) target.developerNameText->text = package.app.developer;
}

void CrossPromoCanvas::LaunchVideo(CrossPromoVideoTarget& target) {
    MuteSounds(muteExceptions);
    ShowApp(target);
    // The button listeners can outlive this canvas or the layout, so they hold references that
    // test false once the object is gone, not bare pointers.
    engine::Ref<CrossPromoCanvas> self(this);
    engine::Ref<CrossPromoVideoTarget> shown(&target);
    auto fadeAndStop = [self, shown] {
        if (!self || !shown) return;
        self->FadeNotification(false, shown->root());
        if (shown->videoPlayer) shown->videoPlayer->Stop();
    };
    if (target.openButton) {
        // The layout keeps its buttons between showings; without this, one press would also run
        // the listeners of earlier promotions and open their links.
        target.openButton->onClick.RemoveAllListeners();
        // The link is captured as text, so the button keeps the address of the app it was shown
        // with even if package changes later.
        std::string link = StoreLink();
        target.openButton->onClick.AddListener([self, fadeAndStop, link] {
            fadeAndStop();
            if (self) self->OpenURI(link);
        });
    }
    if (target.closeButton) {
        target.closeButton->onClick.RemoveAllListeners();
        target.closeButton->onClick.AddListener(fadeAndStop);
    }
    const CrossPromoAttribute* video = package.app.GetAttribute("video");
    if (target.videoPlayer) {
        target.videoPlayer->url = CrossPromoManager::ftpStorageURL() + (video ? video->value : "");
        target.videoPlayer->Play();
    }
    ScaleVideo(target, &target == horizontalVideoTarget.get());
}

void CrossPromoCanvas::ScaleVideo(CrossPromoVideoTarget& target, bool horizontalLayout) {
    if (!target.videoRenderer) return;
    engine::Transform& transform = target.videoRenderer->sceneObject().transform;
    // Each showing scales the authored rectangle, not the one an earlier showing scaled.
    auto [authored, first] = authoredVideoScale.try_emplace(&target, transform.localScale());
    glm::vec3 scale = authored->second;
    // The authored scale goes back on before the early returns below, so an app without usable
    // size attributes does not inherit the stretch of the one shown before.
    transform.SetLocalScale(scale);
    const CrossPromoAttribute* orientation = package.app.GetAttribute("videoOrientation");
    const CrossPromoAttribute* size = package.app.GetAttribute("videoSize");
    if (!orientation || !size) return;
    std::optional<float> c = VideoScale(size->value);
    if (!c) return;
    // Only a video whose orientation differs from the layout's is scaled: a vertical one in the
    // horizontal layout along x, a horizontal one in the vertical layout along y. Otherwise the
    // authored scale stays.
    if (horizontalLayout && orientation->value == "vertical") scale.x *= *c;
    else if (!horizontalLayout && orientation->value == "horizontal") scale.y *= *c;
    transform.SetLocalScale(scale);
}

// Splits at the first 'x' and needs a positive whole number on both sides, which also rules out a
// division by zero. "1280x720" gives 720 / 1280 = 0.5625, squared about 0.316; "1280" or "0x720"
// gives none.
std::optional<float> CrossPromoCanvas::VideoScale(const std::string& videoSize) {
    size_t x = videoSize.find('x');
    if (x == std::string::npos) return std::nullopt;
    int32_t w = 0, h = 0;
    if (!engine::ParseNumber(std::string_view(videoSize).substr(0, x), w) ||
        !engine::ParseNumber(std::string_view(videoSize).substr(x + 1), h) || w <= 0 || h <= 0)
        return std::nullopt;
    float ratio = static_cast<float>(h) / static_cast<float>(w);
    return ratio * ratio;
}

// The still-picture counterpart of LaunchVideo; it leaves the other sounds playing.
void CrossPromoCanvas::LaunchInterstitial(CrossPromoInterstitialTarget& target) {
    ShowApp(target);
    engine::Ref<CrossPromoCanvas> self(this);
    engine::SceneObject* root = target.root();
    engine::Ref<engine::SceneObject> shown(root);
    if (target.openButton) {
        target.openButton->onClick.RemoveAllListeners();
        std::string link = StoreLink();
        target.openButton->onClick.AddListener([self, shown, link] {
            if (!self) return;
            self->FadeNotification(false, shown.get());
            self->OpenURI(link);
        });
    }
    if (target.closeButton) {
        target.closeButton->onClick.RemoveAllListeners();
        target.closeButton->onClick.AddListener([self, shown] {
            if (self) self->FadeNotification(false, shown.get());
        });
    }
    if (target.interstitialImage) target.interstitialImage->sprite = package.interstitialSprite;
}

void CrossPromoCanvas::CloseNotification() {
    // The current targets are not cleared after a showing, so both may be set; ActiveSelf tells
    // which one is still up.
    if (currentVideoTarget && currentVideoTarget->root()->ActiveSelf()) {
        FadeNotification(false, currentVideoTarget->root());
        if (currentVideoTarget->videoPlayer) currentVideoTarget->videoPlayer->Stop();
    }
    if (currentInterstitialTarget && currentInterstitialTarget->root()->ActiveSelf())
        FadeNotification(false, currentInterstitialTarget->root());
    UnmuteSounds();
    backKey.GiveBack(this);
}

void CrossPromoCanvas::MuteSounds(const std::vector<engine::Ref<engine::AudioSource>>& exceptions) {
    // Volumes are restored before they are read again. Otherwise a second launch would record the
    // 0 set by the first, and a source that played at 0.8 would stay silent for good.
    UnmuteSounds();
    for (engine::AudioSource* source : engine::FindObjectsOfType<engine::AudioSource>(true)) {
        if (std::find(exceptions.begin(), exceptions.end(), source) != exceptions.end()) continue;
        mutedAudioSources.emplace_back(source, source->Volume());
        source->SetVolume(0);
    }
}

void CrossPromoCanvas::UnmuteSounds() {
    for (auto& [source, volume] : mutedAudioSources)
        if (source) source->SetVolume(volume);
    // Emptying the list makes a repeated call harmless: it can not put old volumes over ones
    // changed since.
    mutedAudioSources.clear();
}

void CrossPromoCanvas::FadeNotification(bool active, engine::SceneObject* target) {
    FadePanel(target, active, fadeTime, fadeTime);
}

void CrossPromoCanvas::OpenURI(const std::string& url) { engine::Platform::OpenURL(url); }

// Sounds that outlive the scene (the sound manager's) must not stay muted after it.
void CrossPromoCanvas::OnDestroy() { UnmuteSounds(); }

}  // namespace Mossgrain::CrossPromo
