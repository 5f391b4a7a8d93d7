#pragma once
// The coin roll: digit wheels spin and stop one after the other, left to right; twice the
// number they show is added to the balance.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"

class RandomCoins : public engine::Component {
public:
    std::vector<engine::Ref<engine::Text>> randomSlots;  // most significant first
    engine::Ref<engine::Text> totalRewardText;
    engine::Color notSetColor{1, 1, 1, 0.6f};
    engine::Color setColor{1, 0.85f, 0.2f, 1};
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> coinRollSound;
    std::shared_ptr<engine::AudioClip> coinWinSound;

    // The roll, as a routine to start on this panel.
    engine::Routine randomizeCoins();
    void GetCoinsValue();

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("randomSlots", &RandomCoins::randomSlots)
            .Add("totalRewardText", &RandomCoins::totalRewardText)
            .Add("notSetColor", &RandomCoins::notSetColor)
            .Add("setColor", &RandomCoins::setColor)
            .Add("audioSource", &RandomCoins::audioSource)
            .Add("coinRollSound", &RandomCoins::coinRollSound)
            .Add("coinWinSound", &RandomCoins::coinWinSound);
        f.Message("GetCoinsValue", &RandomCoins::GetCoinsValue);
    }

private:
    void PlayOnce(const std::shared_ptr<engine::AudioClip>& clip);
};
