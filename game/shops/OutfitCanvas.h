#pragma once
// The outfit panel: a preview figure in the shown outfit with its name, stars and skills,
// browsing through the owned outfits, and the roll that wins new ones for coins or a video.
// The outfit shown when the panel closes is worn; its skills are stored for the player.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Registry.h"
#include "engine/core/Routine.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Text.h"
#include "game/services/ads/AdTypes.h"
#include "game/shops/SkinSolver.h"
#include "game/ui/ICloseEventHandler.h"
#include "game/ui/INotificationValuable.h"
#include "game/ui/IUIFadable.h"

class OutfitManager;
class PreviewGroup;
class RollGroup;

// One outfit of the roll's catalogue; both ids are its index in the catalogue.
struct OutfitSkin {
    int32_t outfitManagerID = 0;
    int32_t outfitShopID = 0;
    std::string operationalName;
    std::string displayName;
    int32_t price = 0;  // every roll costs the same: not read
    int32_t starsCount = 1;
    float dropChance = 1;
    SkinSkills skinSkills;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("outfitManagerID", &OutfitSkin::outfitManagerID)
            .Add("outfitShopID", &OutfitSkin::outfitShopID)
            .Add("operationalName", &OutfitSkin::operationalName)
            .Add("displayName", &OutfitSkin::displayName)
            .Add("price", &OutfitSkin::price)
            .Add("starsCount", &OutfitSkin::starsCount)
            .Add("dropChance", &OutfitSkin::dropChance)
            .Add("skinSkills", &OutfitSkin::skinSkills);
    }
};

class OutfitCanvas : public engine::Component, public INotificationValuable, public ICloseEventHandler, public IUIFadable {
public:
    enum class RollLaunchType : int32_t { coins = 0, advert = 1 };

    engine::Ref<engine::Animator> previewStickmanAnimator, outfitCanvasAnimator;
    engine::Ref<OutfitManager> previewStickmanOutfit;
    engine::Ref<RollGroup> rollGroup;
    engine::Ref<PreviewGroup> previewGroup;
    int32_t currentSkinID = 0;
    std::vector<int32_t> unlockedSkins{0};
    std::vector<OutfitSkin> skins;
    int32_t lastUnlockedSkin = 0;
    int32_t oneRollPrice = 500;
    engine::Ref<engine::Text> moneyText;
    engine::Ref<engine::SceneObject> rollBuyGroupRoot;
    std::vector<engine::Ref<engine::CanvasRenderer>> fadeExceptions;
    engine::Ref<engine::SceneObject> unlockedAllBuyGroup, usualBuyGroup;
    float coinsAdditionalLuckPercent = 0;
    float advertAdditionalLuckPercent = 0.3f;
    RollLaunchType lastRollLaunchType = RollLaunchType::coins;

    // Every catalogue outfit not owned, in catalogue order.
    std::vector<int32_t> lockedSkins() const;

    void OnEnable() override;

    void FadeAlpha(bool inOrOut) override;
    void FadeAlphaBuyMenu(bool inOrOut);
    void LoadData();
    void SaveData();
    void UpdateCanvas();
    void UpdateMoneyText();
    void LoadPreviewSkin(int32_t outfitManagerSkinID);
    void ListSkin(int32_t direction);
    void ListSkinLeft() { ListSkin(-1); }
    void ListSkinRight() { ListSkin(1); }
    void ApplySkinSkills(const OutfitSkin& skin);
    bool SkinIsUnlocked(int32_t skinID) const;

    void ShowRollBuy();
    void CloseBuyMenu();
    void BuyRoll();
    void GetRollForAdvert();
    void GetRollForAdvertCallback(RewardedResult result);
    void ChangeBuyMenuToUnlockedAllSkin();

    void SolveOutfitRollRandom();
    void UnlockNewItem();
    void UnlockNewItemFailed();
    void NewItemAnimationCallback();

    int32_t GetNotificationValue() override;
    // The back key: the buy menu first, then the panel.
    void CloseEvent() override;
    void Close();

    // A roll is paid (or its video is on) and its result not yet shown: no other roll, and the
    // panel stays open.
    bool RollInProgress() const;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("previewStickmanAnimator", &OutfitCanvas::previewStickmanAnimator)
            .Add("outfitCanvasAnimator", &OutfitCanvas::outfitCanvasAnimator)
            .Add("previewStickmanOutfit", &OutfitCanvas::previewStickmanOutfit)
            .Add("rollGroup", &OutfitCanvas::rollGroup)
            .Add("previewGroup", &OutfitCanvas::previewGroup)
            .Add("skins", &OutfitCanvas::skins)
            .Add("oneRollPrice", &OutfitCanvas::oneRollPrice)
            .Add("moneyText", &OutfitCanvas::moneyText)
            .Add("rollBuyGroupRoot", &OutfitCanvas::rollBuyGroupRoot)
            .Add("fadeExceptions", &OutfitCanvas::fadeExceptions)
            .Add("unlockedAllBuyGroup", &OutfitCanvas::unlockedAllBuyGroup)
            .Add("usualBuyGroup", &OutfitCanvas::usualBuyGroup)
            .Add("coinsAdditionalLuckPercent", &OutfitCanvas::coinsAdditionalLuckPercent)
            .Add("advertAdditionalLuckPercent", &OutfitCanvas::advertAdditionalLuckPercent);
        f.Message("Close", &OutfitCanvas::Close)
            .Message("ListSkinLeft", &OutfitCanvas::ListSkinLeft)
            .Message("ListSkinRight", &OutfitCanvas::ListSkinRight)
            .Message("CloseBuyMenu", &OutfitCanvas::CloseBuyMenu)
            .Message("BuyRoll", &OutfitCanvas::BuyRoll)
            .Message("GetRollForAdvert", &OutfitCanvas::GetRollForAdvert);
    }

private:
    const OutfitSkin* Skin(int32_t index) const;
    void ShowSkin(const OutfitSkin& skin);
    engine::Routine command(std::function<void()> action, float delay);
    void RequestAdvert();
    // A video's answer, half a second after it came: the roll, or the error window.
    void ActOnAdvert(RewardedResult result);

    bool resultPending = false;  // won, until the panel's animation hands the outfit over
    bool advertPending = false;  // a video asked for, until its result is acted on
};

// Beside the panel's animator: its animations call these at their set moments.
class OutfitCanvasCallback : public engine::Component {
public:
    engine::Ref<OutfitCanvas> outfitCanvas;

    void NewItemAnimationCallback();
    void PlayDrummRoll();

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("outfitCanvas", &OutfitCanvasCallback::outfitCanvas);
        f.Message("NewItemAnimationCallback", &OutfitCanvasCallback::NewItemAnimationCallback)
            .Message("PlayDrummRoll", &OutfitCanvasCallback::PlayDrummRoll);
    }
};
