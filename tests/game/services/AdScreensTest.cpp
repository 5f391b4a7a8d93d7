// What the player sees of the advert network, driven through the pointer: the consent form
// over the first level, an interstitial and a rewarded card. The frames are saved under the
// build folder for review.
#include <filesystem>

#include "ServicesFixture.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/services/ads/AdManager.h"

namespace {

float Brightness(engine::Color c) { return (c.r + c.g + c.b) / 3; }

class AdScreensTest : public ServicesFixture {
protected:
    explicit AdScreensTest(glm::ivec2 size = {1280, 720}) : ServicesFixture(size) { Render().SetDrawing(false); }
    engine::RenderSystem& Render() { return *engine->GetSystem<engine::RenderSystem>(); }
    // Draws one frame and saves it (the other frames are not drawn: the test stays quick).
    void Save(const std::string& name) {
        Render().SetDrawing(true);
        engine->Frame(frame);
        Render().SetDrawing(false);
        auto file = std::filesystem::path(GAME_GENERATED_DIR).parent_path() / "screenshots" / (name + ".png");
        std::filesystem::create_directories(file.parent_path());
        EXPECT_TRUE(Render().SaveScreenshot(file.string()));
    }
    glm::vec2 CenterOf(const std::string& path) {
        return Network().sceneObject().FindChild(path)->GetComponent<engine::RectTransform>()->ScreenBounds().Center();
    }
    void Tap(const std::string& path) {
        glm::vec2 at = CenterOf(path);
        auto* events = engine->GetSystem<engine::EventSystem>();
        events->Process({1, engine::PointerPhase::down, at});
        events->Process({1, engine::PointerPhase::up, at});
        events->Process({1, engine::PointerPhase::leave, at});
    }
};

TEST_F(AdScreensTest, ConsentFormInterstitialAndRewardedCard) {
    Load("ParkourLevel_0");
    Run(1);
    ASSERT_TRUE(Network().ConsentFormShown());
    Save("ads_consent_form");
    EXPECT_LT(Brightness(Render().ReadPixel(20, 20)), 0.15f) << "the level behind is dimmed";
    glm::vec2 yes = CenterOf("ConsentForm/Window/YesButton");
    glm::vec2 no = CenterOf("ConsentForm/Window/NoButton");
    EXPECT_GT(yes.y, 360) << "the answers are in the lower half";
    EXPECT_LT(yes.x, no.x);
    Tap("ConsentForm/Window/YesButton");
    EXPECT_FALSE(Network().ConsentFormShown());
    EXPECT_EQ(StoredAdConsent(), AdConsent::personalised);

    Run(Network().readinessDelay + 0.1);
    AdManager::instance->ShowInterstitial(InterstitialParams{});
    Run(1);
    Save("ads_interstitial");
    EXPECT_EQ(Network().countdownText->text, "4");
    EXPECT_FALSE(Network().closeButton->ActiveInHierarchy());
    Run(Network().interstitialSeconds - 1);
    Tap("AdvertCard/Card/CloseButton");
    EXPECT_FALSE(Network().Showing(AdFormat::interstitial)) << "the close button closes it";

    Run(Network().readinessDelay + 0.1);
    RewardedResult result = RewardedResult::error;
    RewardedParams params;
    params.callback = [&](RewardedResult r) { result = r; };
    AdManager::instance->ShowRewarded(std::move(params));
    Run(3);
    Save("ads_rewarded");
    EXPECT_EQ(Network().countdownText->text, "Reward in 12");
    EXPECT_TRUE(Network().closeButton->ActiveInHierarchy()) << "a video can be left early";
    Tap("AdvertCard/Card/CloseButton");
    Run(0.1);
    EXPECT_EQ(result, RewardedResult::failed);
}

// The form on large windows: its panel is drawn whole, light across its width (a fault of the
// software drawing once left a dark seam down the middle and cut off its corners).
struct WindowSize {
    glm::ivec2 size;
    std::string Name() const { return std::to_string(size.x) + "x" + std::to_string(size.y); }
    friend void PrintTo(const WindowSize& w, std::ostream* out) { *out << w.Name(); }
};

class ConsentFormSizeTest : public AdScreensTest, public ::testing::WithParamInterface<WindowSize> {
protected:
    ConsentFormSizeTest() : AdScreensTest(GetParam().size) {}
};

TEST_P(ConsentFormSizeTest, PanelIsDrawnWhole) {
    Load("ParkourLevel_0");
    Run(1);
    ASSERT_TRUE(Network().ConsentFormShown());
    Save("ads_consent_form_" + GetParam().Name());
    engine::Rect panel =
        Network().sceneObject().FindChild("ConsentForm/Window")->GetComponent<engine::RectTransform>()->ScreenBounds();
    int y = static_cast<int>(panel.min.y + panel.Size().y * 0.04f);  // above the title
    for (float t = 0.1f; t <= 0.9f; t += 0.05f) {
        int x = static_cast<int>(panel.min.x + t * panel.Size().x);
        EXPECT_GT(Brightness(Render().ReadPixel(x, y)), 0.8f) << "at " << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, ConsentFormSizeTest,
                         ::testing::Values(WindowSize{{1280, 720}}, WindowSize{{1280, 960}}, WindowSize{{1920, 1080}}),
                         [](const auto& info) { return info.param.Name(); });

}  // namespace
