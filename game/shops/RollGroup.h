#pragma once
// The outfit roll's strip of boxes: they run past the centre mark, slow down, and the box just
// short of the centre creeps onto it; then the panel draws the result.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/AnimationCurve.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Registry.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/IUIFadable.h"

class OutfitCanvas;

class RollGroup : public engine::Component, public IUIFadable {
public:
    enum class RollState : int32_t { none = 0, rolling = 1, adjusting = 2 };

    struct RollItem {
        engine::Ref<engine::RectTransform> rect;
        float progress = 0;
        float progressOffset = 0;
        bool reachedCenterProgress = false;
        glm::vec2 restPosition{0};  // where the box waits between rolls: its authored place
        float restScale = 1;

        template <class T>
        static void Fields(engine::FieldList<T>& f) {
            f.Add("rect", &RollItem::rect);
        }
    };

    engine::Ref<OutfitCanvas> outfitCanvas;
    std::vector<RollItem> rollItems;
    float baseRollTime = 3;
    float rollTime = 3;
    float rollSpeed = 3;
    engine::AnimationCurve rollSpeedCurve;
    engine::AnimationCurve rollItemsScale;
    glm::vec2 minMaxItemScale{0, 1};
    glm::vec2 minMaxRollArea{-600, 600};
    glm::vec3 startAnchoredPosition{0};
    float globalProgress = 0, unclampedProgress = 0, rollStartTime = 0;
    RollState rollState = RollState::none;
    int32_t closestItem = -1;  // index in rollItems of the box that stops at the centre
    engine::AnimationCurve adjustSpeedCurve;
    float adjustTime = 0;
    float adjustStartTime = 0;
    std::vector<engine::Ref<engine::CanvasRenderer>> fadeExceptions;
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> caseRollClickSound, boxCrackSound, drummRoll;

    void OnCreate() override;
    void OnUpdate() override;

    // The roll control: opens the panel's buy menu.
    void StartRolling();
    void StartRollingProcess();
    void EndRolling();
    // The box at the centre goes: it opened (won) or cracked (missed).
    void UnlockNewItem();
    void UnlockNewItemFailed();
    // Every box back where it waited before the first roll, shown again.
    void ReturnRollItemsToStartPoint();
    void PlayRollClickSound(float volume = 1);
    void PlayDrummRoll();
    // The box that stops at the centre, or null before a roll has ended.
    RollItem* ClosestItem();
    void FadeAlpha(bool inOrOut) override;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("outfitCanvas", &RollGroup::outfitCanvas)
            .Add("rollItems", &RollGroup::rollItems)
            .Add("baseRollTime", &RollGroup::baseRollTime)
            .Add("rollSpeed", &RollGroup::rollSpeed)
            .Add("rollSpeedCurve", &RollGroup::rollSpeedCurve)
            .Add("rollItemsScale", &RollGroup::rollItemsScale)
            .Add("minMaxItemScale", &RollGroup::minMaxItemScale)
            .Add("minMaxRollArea", &RollGroup::minMaxRollArea)
            .Add("adjustSpeedCurve", &RollGroup::adjustSpeedCurve)
            .Add("adjustTime", &RollGroup::adjustTime)
            .Add("fadeExceptions", &RollGroup::fadeExceptions)
            .Add("audioSource", &RollGroup::audioSource)
            .Add("caseRollClickSound", &RollGroup::caseRollClickSound)
            .Add("boxCrackSound", &RollGroup::boxCrackSound)
            .Add("drummRoll", &RollGroup::drummRoll);
        f.Message("StartRolling", &RollGroup::StartRolling);
    }

private:
    // Moves and scales every box for the strip's progress; with clicks, a box reaching the
    // centre clicks once.
    void PlaceItems(bool clicks);
    void HideClosestItem();
};
