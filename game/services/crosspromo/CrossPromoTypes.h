#pragma once
// The cross-promotion documents: the manager document (where each app's promotion lives) and
// the app document (what to show), read from and written to XML.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"

namespace Mossgrain::CrossPromo {

enum class CrossPromoType { interstitial = 0, video = 1 };
enum class CrossPromoOrientation { horizontal = 0, vertical = 1 };
// The stages of a run; no field holds it.
enum class CrossPromoState { none = 0, replication = 1, appIconLoading = 2, launching = 3, failed = 4 };

struct CrossPromoAttribute {
    std::string name, value;
};

struct CrossPromoApp {
    std::string bundleID, targetAppBundleID, iconLocalPath, name, developer, description;
    int32_t showRate = 0;
    CrossPromoType crossPromoType = CrossPromoType::interstitial;
    CrossPromoOrientation crossPromoOrientation = CrossPromoOrientation::horizontal;
    float closeDelay = 0;
    std::vector<CrossPromoAttribute> crossPromoAttributes;

    // The first attribute of that name, or none.
    const CrossPromoAttribute* GetAttribute(const std::string& attributeName) const;
};

struct FtpAppLink {
    std::string appBundleID, fullDirectory;
};

struct CrossPromoFtpManager {
    std::vector<FtpAppLink> appsLinks;
};

struct CrossPromoLaunchPackage {
    CrossPromoApp app;
    std::shared_ptr<engine::Sprite> appIcon;
    std::shared_ptr<engine::Sprite> interstitialSprite;  // none for the video type
};

// Readers: none when the text is not XML with the record's root element, or a value does not
// read as its field (a number, an enumeration name). Unknown elements are skipped; missing
// ones keep their defaults.
std::optional<CrossPromoFtpManager> ReadCrossPromoFtpManager(const std::string& xml);
std::optional<CrossPromoApp> ReadCrossPromoApp(const std::string& xml);
// Writers: the local copy's form, UTF-8 with a declaration, two-space indent, CR LF breaks.
std::string WriteXml(const CrossPromoFtpManager& manager);
std::string WriteXml(const CrossPromoApp& app);

}  // namespace Mossgrain::CrossPromo
