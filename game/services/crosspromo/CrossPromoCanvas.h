#pragma once
// The cross-promotion notification: one of four layouts (still picture or video, landscape or
// portrait) shows the promoted app with an open button (its store page) and a close button.
// While a video plays every other sound of the scene is muted, except `muteExceptions`. The back
// key closes it while it is up.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "game/services/crosspromo/CrossPromoTargets.h"
#include "game/services/crosspromo/CrossPromoTypes.h"
#include "game/ui/BackKeyClaim.h"
#include "game/ui/ICloseEventHandler.h"

namespace Mossgrain::CrossPromo {

class CrossPromoManager;

class CrossPromoCanvas : public engine::Component, public ICloseEventHandler {
public:
    engine::Ref<CrossPromoManager> manager;
    CrossPromoLaunchPackage package;
    engine::Ref<CrossPromoVideoTarget> horizontalVideoTarget, verticalVideoTarget;
    engine::Ref<CrossPromoInterstitialTarget> horizontalInterstitialTarget, verticalInterstitialTarget;
    std::vector<engine::Ref<engine::AudioSource>> muteExceptions;
    engine::Ref<CrossPromoVideoTarget> currentVideoTarget;
    engine::Ref<CrossPromoInterstitialTarget> currentInterstitialTarget;
    // Each muted source with its volume before muting (a source destroyed since is skipped).
    std::vector<std::pair<engine::Ref<engine::AudioSource>, float>> mutedAudioSources;

    static inline const std::string marketURLBase = "market://details?id=";

    void LaunchNotification(CrossPromoLaunchPackage launched);
    // Closes whichever layout is up, stops its video and gives the muted sounds back.
    void CloseNotification();
    void MuteSounds(const std::vector<engine::Ref<engine::AudioSource>>& exceptions);
    void UnmuteSounds();
    void FadeNotification(bool active, engine::SceneObject* target);
    void OpenURI(const std::string& url);
    void CloseEvent() override { CloseNotification(); }

    // The factor (h / w)^2 of a "WxH" size; none when it does not read.
    static std::optional<float> VideoScale(const std::string& videoSize);

    void OnDestroy() override;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("manager", &CrossPromoCanvas::manager)
            .Add("horizontalVideoTarget", &CrossPromoCanvas::horizontalVideoTarget)
            .Add("verticalVideoTarget", &CrossPromoCanvas::verticalVideoTarget)
            .Add("horizontalInterstitialTarget", &CrossPromoCanvas::horizontalInterstitialTarget)
            .Add("verticalInterstitialTarget", &CrossPromoCanvas::verticalInterstitialTarget)
            .Add("muteExceptions", &CrossPromoCanvas::muteExceptions);
        f.Message("CloseNotification", &CrossPromoCanvas::CloseNotification);
    }

private:
    void LaunchVideo(CrossPromoVideoTarget& target);
    void LaunchInterstitial(CrossPromoInterstitialTarget& target);
    void ShowApp(CrossPromoTarget& target);
    void ScaleVideo(CrossPromoVideoTarget& target, bool horizontalLayout);
    std::string StoreLink() const { return marketURLBase + package.app.targetAppBundleID; }
    // The video rectangle's scale as authored, before a launch scaled it.
    std::map<const CrossPromoVideoTarget*, glm::vec3> authoredVideoScale;
    BackKeyClaim backKey;
};

}  // namespace Mossgrain::CrossPromo
