/*
 * Moves the strip of boxes through three states. StartRollingProcess sets the offsets and a random
 * duration; OnUpdate then runs the strip until the time is up, EndRolling picks a box, and the
 * strip creeps until that box is at the centre and the panel is asked for the result. Every
 * position follows from one running progress plus the box's own offset. The chosen box stays known
 * after the roll, so that the win or miss call can hide it, and ReturnRollItemsToStartPoint puts
 * back the places noted in OnCreate.
 */
#include "game/shops/RollGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/camera_sound/SoundManager.h"
#include "game/shops/OutfitCanvas.h"
#include "game/ui/PanelFade.h"
#include "game/ui/UIFader.h"

namespace {

constexpr float centreProgress = 0.5f;
constexpr float adjustSpeedFactor = 0.025f;
constexpr float drummRollVolume = 0.7f;

float Now() { return static_cast<float>(engine::Time::GameTime()); }

}  // namespace

// The places and scales must be noted before the first roll moves the boxes, as they are what
// ReturnRollItemsToStartPoint restores. One number is enough for the scale because x and y are set
// alike.
void RollGroup::OnCreate() {
    if (!rollItems.empty() && rollItems[0].rect) startAnchoredPosition = glm::vec3(rollItems[0].rect->anchoredPosition, 0);
    for (RollItem& item : rollItems) {
        if (!item.rect) continue;
        item.restPosition = item.rect->anchoredPosition;
        item.restScale = item.rect->transform().localScale().x;
    }
}

void RollGroup::StartRolling() {
    if (outfitCanvas) outfitCanvas->ShowRollBuy();
}

void RollGroup::StartRollingProcess() {
    // A start during a roll, or with no outfit left to win, does nothing.
    if (rollState != RollState::none || !outfitCanvas || outfitCanvas->lockedSkins().empty()) return;
    globalProgress = 0;
    unclampedProgress = 0;
    // With the base of 3 a roll lasts between 2 and 8 seconds.
    rollTime = baseRollTime + engine::Random::Range(-1.0f, 5.0f);
    rollStartTime = Now();
    rollState = RollState::rolling;
    const float n = static_cast<float>(rollItems.size());
    for (size_t i = 0; i < rollItems.size(); ++i) {
        RollItem& item = rollItems[i];
        if (item.rect) item.rect->sceneObject().SetActive(true);
        // The boxes start one strip length back, evenly spread: five boxes get -1, -0.8, -0.6,
        // -0.4 and -0.2, so the last one in the list enters first.
        item.progressOffset = static_cast<float>(i) / n - 1;
        item.reachedCenterProgress = false;
    }
    closestItem = -1;
}

void RollGroup::OnUpdate() {
    if (rollState == RollState::rolling) {
        // Tested before the division below, which therefore never sees a roll time of zero.
        if (Now() >= rollStartTime + rollTime) {
            EndRolling();
            return;
        }
        globalProgress = (Now() - rollStartTime) / rollTime;
        unclampedProgress += engine::Time::DeltaTime() * rollSpeed * rollSpeedCurve.Evaluate(globalProgress);
        PlaceItems(true);
    } else if (rollState == RollState::adjusting) {
        RollItem* closest = ClosestItem();
        if (!closest || closest->progress >= centreProgress) {
            // Without a box short of the centre the strip has no result to show: it still ends.
            rollState = RollState::none;
            // The state is already none here, so whatever this call runs sees the strip as
            // stopped.
            if (outfitCanvas) outfitCanvas->SolveOutfitRollRandom();
            return;
        }
        // Creeps at a fortieth of the roll speed: with a speed of 3 that is 0.075 a second, so a
        // box at 0.35 needs 2 seconds to reach 0.5.
        unclampedProgress += engine::Time::DeltaTime() * rollSpeed * adjustSpeedFactor;
        PlaceItems(false);
    }
}

void RollGroup::EndRolling() {
    rollState = RollState::adjusting;
    closestItem = -1;
    for (size_t i = 0; i < rollItems.size(); ++i) {
        // Takes the box furthest along that is still short of the centre: of 0.25, 0.45 and 0.65
        // it is 0.45. Boxes not yet on the strip, at 0 or below, do not count. If none fits, the
        // index stays -1 and the next update ends the roll.
        float p = rollItems[i].progress;
        if (p > 0 && p < centreProgress && (closestItem < 0 || p > rollItems[static_cast<size_t>(closestItem)].progress))
            closestItem = static_cast<int32_t>(i);
    }
    adjustStartTime = Now();
}

void RollGroup::PlaceItems(bool clicks) {
    for (RollItem& item : rollItems) {
        // The remainder wraps a box that ran off the end, 1.3 to 0.3, but keeps the sign: a box
        // still at -0.4 stays there and has not entered yet.
        item.progress = std::fmod(unclampedProgress + item.progressOffset, 1.0f);
        if (item.rect) {
            float scale = rollItemsScale.Evaluate(item.progress);
            item.rect->transform().SetLocalScale(glm::vec3(scale, scale, 1));
            // Boxes that have not entered wait at the left edge. In an area from -600 to 600 a
            // progress of 0.25 gives x = -300.
            float t = std::clamp(item.progress, 0.0f, 1.0f);
            item.rect->anchoredPosition.x = minMaxRollArea.x + (minMaxRollArea.y - minMaxRollArea.x) * t;
        }
        if (!clicks) continue;
        // The flag allows one click a pass: it is set on reaching the centre and cleared once the
        // box is short of it again after wrapping.
        if (item.progress >= centreProgress && !item.reachedCenterProgress) {
            item.reachedCenterProgress = true;
            PlayRollClickSound();
        } else if (item.progress < centreProgress) {
            item.reachedCenterProgress = false;
        }
    }
}

RollGroup::RollItem* RollGroup::ClosestItem() {
    // Covers both -1 and an index beyond the list. The pointer leads into rollItems, so it must
    // not be kept across a change of that list.
    if (closestItem < 0 || closestItem >= static_cast<int32_t>(rollItems.size())) return nullptr;
    return &rollItems[static_cast<size_t>(closestItem)];
}

void RollGroup::HideClosestItem() {
    RollItem* closest = ClosestItem();
    if (closest && closest->rect) closest->rect->sceneObject().SetActive(false);
}

void RollGroup::UnlockNewItem() { HideClosestItem(); }

void RollGroup::UnlockNewItemFailed() {
    if (audioSource && boxCrackSound) audioSource->PlayOneShot(boxCrackSound);
    HideClosestItem();
}

void RollGroup::ReturnRollItemsToStartPoint() {
    // Stacked on the first box's place at the strip's end scale the boxes would vanish, and the
    // strip would stand empty after a win until the next roll.
    for (RollItem& item : rollItems) {
        if (!item.rect) continue;
        item.rect->anchoredPosition = item.restPosition;
        item.rect->transform().SetLocalScale(glm::vec3(item.restScale, item.restScale, 1));
        item.rect->sceneObject().SetActive(true);
    }
}

void RollGroup::PlayRollClickSound(float volume) {
    if (audioSource && caseRollClickSound) audioSource->PlayOneShot(caseRollClickSound, volume);
}

// Goes through SoundManager, so unlike the clicks it does not need this strip's audio source.
void RollGroup::PlayDrummRoll() {
    SoundPlaySettings s;
    s.sound = drummRoll;
    s.pitch = 1;
    s.volume = drummRollVolume;
    SoundManager::PlaySound(s);
}

void RollGroup::FadeAlpha(bool inOrOut) {
    // Fading out takes 0.1 here instead of the shared fade-out time.
    FadePanel(&sceneObject(), inOrOut, UIFader::standartFadeInTime, 0.1f, fadeExceptions);
}
