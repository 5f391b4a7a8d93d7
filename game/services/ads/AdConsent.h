#pragma once
// The player's answer to the advert consent form, kept in the preferences store.
#include <cstdint>

enum class AdConsent : int32_t { unknown = 0, personalised = 1, nonPersonalised = 2 };

AdConsent StoredAdConsent();
void StoreAdConsent(AdConsent answer);
