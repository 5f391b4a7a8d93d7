#include "game/shops/SkinSolver.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/io/Preferences.h"

using engine::Preferences;

namespace {

constexpr float sliceTotal = 50000;
constexpr float emptyShare = 0.2f;

// Rounds to the nearest integer, halves to even (the default rounding mode).
int32_t RoundEven(float value) { return static_cast<int32_t>(std::nearbyint(value)); }

// The guarantee: a uniformly chosen outfit not owned yet; -1 when every one is owned.
int32_t PickNotOwned(const SkinSolver& solver) {
    std::vector<int32_t> locked;
    for (const RandomSkinInfo& row : solver.skins)
        if (!row.unlocked) locked.push_back(row.id);
    if (locked.empty()) return -1;
    return locked[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(locked.size())))];
}

}  // namespace

std::vector<RandomHelper::RandomParticipent> RandomHelper::Slices(const SkinSolver& solver) {
    float sum = 0;
    for (const RandomSkinInfo& row : solver.skins) sum += row.dropChance;
    std::vector<RandomParticipent> slices;
    int32_t bound = 0;
    if (sum <= 0) {
        slices.push_back({-1, 0, 0});  // a catalogue without weights wins nothing
        return slices;
    }
    const float perChance = sliceTotal / sum;
    for (const RandomSkinInfo& row : solver.skins) {
        float luck = row.unlocked ? 1 - solver.additionalLuckPercent : 1;
        int32_t width = RoundEven(perChance * row.dropChance * luck);
        slices.push_back({row.id, bound, bound + width});
        bound += width + 1;
    }
    slices.push_back({-1, bound, bound + RoundEven(sum * perChance * emptyShare)});
    return slices;
}

int32_t RandomHelper::GetRandomSkin(const SkinSolver& solver) {
    if (solver.purchaseType == RandomPurchaseType::advert &&
        Preferences::GetInt(advertPurchaseKey, 0) < guaranteedAdvertRolls) {
        int32_t id = PickNotOwned(solver);
        if (id >= 0) {
            Preferences::SetInt(advertPurchaseKey, Preferences::GetInt(advertPurchaseKey, 0) + 1);
            Preferences::Save();
            engine::Log::Info("ADVERT SAFETY WORKED " + std::to_string(id));
            return id;
        }
    }
    std::vector<RandomParticipent> slices = Slices(solver);
    // One value past the last slice can come up: it falls in no slice and wins nothing.
    int32_t x = engine::Random::Range(0, slices.back().maxPeace + 2);
    for (const RandomParticipent& slice : slices)
        if (x >= slice.minPeace && x <= slice.maxPeace) return slice.participentID;
    return -1;
}
