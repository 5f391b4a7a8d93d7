/*
 * Plays the coin roll as a single routine: the wheels are greyed, stopped in turn to build a
 * number, and then the doubled number is paid, shown and reported. Payment happens only after the
 * last wheel, so a roll that ends early adds nothing. The closing fade is requested from the
 * GameCanvas.
 */
#include "game/ui/RandomCoins.h"

#include <string>

#include "engine/core/Random.h"
#include "engine/io/Preferences.h"
#include "game/camera_sound/SoundManager.h"
#include "game/core/Economy.h"
#include "game/services/analytics/NAnalytics.h"
#include "game/ui/GameCanvas.h"

namespace {
constexpr float tick = 0.016f;
// A wheel waits once before its loop and 79 times inside it, so it spins for at least 80 * 0.016 =
// 1.28 seconds.
constexpr int ticksPerWheel = 80;
}  // namespace

void RandomCoins::GetCoinsValue() { engine::StartRoutine(this, randomizeCoins()); }

engine::Routine RandomCoins::randomizeCoins() {
    int32_t value = 0;
    // Worth of the current digit: 100, 10, 1, then 0 by integer division, so slots after the third
    // add nothing.
    int32_t place = 100;
    if (totalRewardText) totalRewardText->text.clear();
    for (auto& slot : randomSlots)
        if (slot) slot->color = notSetColor;
    co_await engine::WaitSeconds{0.5f};

    for (size_t i = 0; i < randomSlots.size(); ++i) {
        int x = 0;
        co_await engine::WaitSeconds{tick};
        while (true) {
            // Wheels before i already hold their final digit; the rest keep spinning together.
            for (size_t j = i; j < randomSlots.size(); ++j)
                if (randomSlots[j]) randomSlots[j]->text = std::to_string(engine::Random::Range(0, 10));
            if (x % 3 == 0) PlayOnce(coinRollSound);
            x += 1;
            if (x >= ticksPerWheel) break;
            co_await engine::WaitSeconds{tick};
        }
        // The leading digit starts at 1, so three slots never show a number below 100. Digits 4, 0
        // and 7 give 407 and a reward of 814.
        int32_t d = engine::Random::Range(i == 0 ? 1 : 0, 10);
        value += d * place;
        place /= 10;
        if (randomSlots[i]) {
            randomSlots[i]->text = std::to_string(d);
            randomSlots[i]->color = setColor;
        }
        PlayOnce(coinWinSound);
    }

    int32_t reward = 2 * value;
    if (totalRewardText) totalRewardText->text = "+" + std::to_string(reward) + "$";
    Economy::money(engine::Preferences::GetInt("money", Economy::startingMoney) + reward);
    if (NAnalytics::inst) NAnalytics::inst->OnCoinsEarn(reward, "watch_ad_for_coins");
    if (GameCanvas::instance) GameCanvas::instance->UpdateMoneyText();
    SoundManager::PlaySound(SoundManager::purchaseSoundPreset());

    co_await engine::WaitSeconds{1.75f};
    if (GameCanvas::instance) GameCanvas::instance->FadeCoinsRandomAlpha(false);
    co_await engine::NextFrame{};
}

void RandomCoins::PlayOnce(const std::shared_ptr<engine::AudioClip>& clip) {
    if (audioSource && clip) audioSource->PlayOneShot(clip);
}
