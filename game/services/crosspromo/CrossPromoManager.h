#pragma once
// Cross-promotion runs: download the manager document from the storage (the setting
// "crossPromoStorageURL"), find this app's entry by its bundle identifier, download that app's
// document, keep both as local copies in the data folder, and every `showRate` + 1 runs of a
// process load the pictures and hand them to the notification canvas. Any failure ends the run
// with its log line and leaves the local copies as they were.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"
#include "game/services/crosspromo/CrossPromoTypes.h"

namespace Mossgrain::CrossPromo {

class CrossPromoCanvas;

class CrossPromoManager : public engine::Component {
public:
    static std::string ftpStorageURL();  // ends with a slash
    static inline const std::string ftpCrossPromoBase = "cross-promo-manager.xml";
    static inline const std::string localCrossPromoManagerURL = "cross-promo-manager.xml";
    static inline const std::string localCrossPromoAppURL = "cross-promo-app.xml";
    static inline const std::string marketURLBase = "market://details?id=";

    static inline int32_t showRateLeft = 0;
    static inline std::optional<CrossPromoApp> currentCrossPromoApp;
    static inline std::optional<CrossPromoFtpManager> currentCrossPromoFtpManager;
    static inline std::optional<FtpAppLink> currentAppFtpLink;

    engine::Ref<CrossPromoCanvas> crossPromoCanvas;
    std::shared_ptr<engine::Sprite> targetAppIconSprite, targetAppInterstitialSprite;
    bool automaticStart = true;

    void RunCrossPromo();
    void LaunchNotification();
    bool LoadCrossPromoPackage();
    void LoadCrossPromoAppPackage();
    // Authoring aid, not used by the game: writes an example app document "sample.xml".
    void SaveXML();

    // A new process: no showing yet, no documents (tests).
    static void ResetRun();
    // Replaces a local copy whole; false after a log line when it can not be written.
    static bool WriteLocalCopy(const std::string& name, const std::string& text);

    void OnStart() override;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("crossPromoCanvas", &CrossPromoManager::crossPromoCanvas).Add("automaticStart", &CrossPromoManager::automaticStart);
    }

private:
    engine::Routine ReplicateCrossPromoPackage();
    engine::Routine LoadAppIcon();
    static std::optional<std::string> ReadLocalCopy(const std::string& name);

    engine::RoutineHandle replicationRoutine, iconRoutine;
};

}  // namespace Mossgrain::CrossPromo
