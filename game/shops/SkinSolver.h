#pragma once
// The outfit draw: a weighted pick among the catalogue in which owned outfits weigh less and a
// fixed share means nothing won, with the new-outfit guarantee of the first video-funded rolls.
#include <cstdint>
#include <vector>

#include "engine/core/Registry.h"

// An outfit's bonuses; 1 means none.
struct SkinSkills {
    float damageMultiplier = 1;
    float jumpForceMultiplier = 1;
    float rotateForceMultiplier = 1;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("damageMultiplier", &SkinSkills::damageMultiplier)
            .Add("jumpForceMultiplier", &SkinSkills::jumpForceMultiplier)
            .Add("rotateForceMultiplier", &SkinSkills::rotateForceMultiplier);
    }
};

// One catalogue outfit as the draw sees it.
struct RandomSkinInfo {
    int32_t id = 0;
    float dropChance = 0;
    bool unlocked = false;
};

enum class RandomPurchaseType : int32_t { coins = 0, advert = 1 };

struct SkinSolver {
    std::vector<RandomSkinInfo> skins;
    float additionalLuckPercent = 0.3f;
    RandomPurchaseType purchaseType = RandomPurchaseType::coins;
};

class RandomHelper {
public:
    // One slice of the draw: an outfit index (or -1, nothing won) over inclusive bounds.
    struct RandomParticipent {
        int32_t participentID = -1;
        int32_t minPeace = 0;
        int32_t maxPeace = 0;
    };

    // The slices the weighted draw picks from, the empty one last.
    static std::vector<RandomParticipent> Slices(const SkinSolver& solver);
    // An outfit index, or -1 when the draw means nothing.
    static int32_t GetRandomSkin(const SkinSolver& solver);

    // Video-funded rolls that used the guarantee are counted under this key.
    static constexpr const char* advertPurchaseKey = "advertPurchase";
    static constexpr int32_t guaranteedAdvertRolls = 2;
};
