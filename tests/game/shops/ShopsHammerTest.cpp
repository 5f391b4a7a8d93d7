// Random taps, drags, double taps and back keys over every shop panel of the HUD: the money and
// the price of everything owned always add up to the starting balance, and money never goes
// below zero.
#include <random>

#include "HudFixture.h"
#include "engine/io/Preferences.h"
#include "engine/ui/Button.h"
#include "game/core/Economy.h"
#include "game/shops/SkillsMenu.h"
#include "game/shops/StuntShop.h"
#include "game/shops/WeaponsMenu.h"
#include "game/ui/DialogWindow.h"
#include "game/ui/KeyEventHandler.h"

using namespace engine;

namespace {

class ShopsHammerTest : public HudFixture {
protected:
    // Coins plus what was paid for everything owned.
    int64_t Worth() {
        int64_t total = Economy::money();
        auto* stunts = dynamic_cast<Stunts::StuntsPurchaser*>(Hud().stuntsPurchaser.get());
        for (const Stunts::Stunt& s : stunts->stuntsHolder->stunts)
            if (s.price > 0 && s.owned()) total += s.price;
        for (const WeaponInfo& w : dynamic_cast<WeaponsMenu*>(Hud().weaponMenu.get())->weapons)
            if (w.id != 0 && w.owned()) total += w.price;
        auto* skills = dynamic_cast<SkillsMenu*>(Hud().skillsMenu.get());
        auto ladder = [&](const std::vector<SkillPeace>& levels, const std::string& key) {
            for (size_t i = 1; i < levels.size(); ++i)
                if (Preferences::GetInt(key + std::to_string(i)) > 0) total += levels[i].price;
        };
        ladder(skills->jumpForceSkills, "jump_force_skills_");
        ladder(skills->rotateForceSkills, "rotate_force_skills_");
        return total;
    }
    // Every control a finger could reach on the shop buttons, the open panels and a dialog.
    std::vector<glm::vec2> Spots() {
        std::vector<SceneObject*> roots{Find("InGame/TopLeft/MenuButtons"), &Hud().stuntsPurchaser->sceneObject(),
                                        &Hud().weaponMenu->sceneObject(), &Hud().skillsMenu->sceneObject()};
        std::vector<glm::vec2> spots;
        auto add = [&](SceneObject& o) {
            if (o.ActiveInHierarchy()) spots.push_back(o.GetComponent<RectTransform>()->ScreenBounds().Center());
        };
        for (SceneObject* root : roots) {
            for (auto* b : root->GetComponentsInChildren<Button>()) add(b->sceneObject());
            for (auto* b : root->GetComponentsInChildren<Stunts::ClickableButton>()) add(b->sceneObject());
        }
        for (auto* b : FindObjectsOfType<Button>())
            if (b->sceneObject().name.find("Button") != std::string::npos && b->sceneObject().GetComponentInParent<DialogWindow>())
                add(b->sceneObject());
        return spots;
    }
};

TEST_F(ShopsHammerTest, RandomGesturesOverAllShopsNeverLoseOrMakeMoney) {
    Economy::money(4000);
    Load("KillerLevel_0");
    const int64_t start = Worth();
    std::mt19937 random(11);
    std::uniform_real_distribution<float> x(0, 1920), y(0, 1080);
    std::uniform_int_distribution<int> moves(1, 4), frames(0, 25), kind(0, 9);
    for (int gesture = 0; gesture < 300; ++gesture) {
        std::vector<glm::vec2> spots = Spots();
        // Anywhere at all only over an open shop: the HUD's other buttons would leave the level.
        bool shopOpen = !Active("InGame");
        auto spot = [&] {
            return (shopOpen && random() % 5 == 0) || spots.empty() ? glm::vec2(x(random), y(random)) : spots[random() % spots.size()];
        };
        int what = kind(random);
        if (what == 0) {
            KeyEventHandler::instance()->FireCloseEvent();  // the back key, whatever is open
        } else if (what <= 5) {
            glm::vec2 at = spot();
            Tap(at);
            if (what == 1) Tap(at);  // a double tap
        } else {
            DragThrough(spot, [&] { return moves(random); }, [&] { return frames(random); });
        }
        for (int f = frames(random); f >= 0; --f) engine.Frame(frame);  // sometimes mid-fade
        ASSERT_GE(Economy::money(), 0) << "gesture " << gesture;
        ASSERT_EQ(Worth(), start) << "gesture " << gesture;
    }
    EXPECT_LT(Economy::money(), 4000) << "the gestures did buy something";
}

}  // namespace
