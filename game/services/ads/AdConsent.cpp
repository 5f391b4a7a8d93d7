/*
 * Reads and writes the consent answer as an integer preference, saving at once.
 */
#include "game/services/ads/AdConsent.h"

#include "engine/io/Preferences.h"

namespace {
const char* const consentKey = "adsConsent";
}

AdConsent StoredAdConsent() {
    int32_t value = engine::Preferences::GetInt(consentKey, 0);
    // A stored 3, for example, reads as unknown, so the cast stays within the enum.
    return value == 1 || value == 2 ? static_cast<AdConsent>(value) : AdConsent::unknown;
}

void StoreAdConsent(AdConsent answer) {
    engine::Preferences::SetInt(consentKey, static_cast<int32_t>(answer));
    engine::Preferences::Save();
}
