// Fades of interface groups: game time, exceptions, the root's state at the end, objects
// that go away during a fade, and fades that outlive their caller's scene.
#include "GameUIFixture.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UIFader.h"

using namespace engine;

namespace {

// Runs fades on a small panel: a root with its own image and two child images, all under one
// canvas. A test describes the fade in a FadeSettings, hands it to the shared UIFader, lets frames
// pass, and checks the alpha of the images and whether the root is still active. A fade out is
// expected to leave the root inactive.
class UIFaderTest : public GameUIFixture {
protected:
    UIFaderTest() {
        root = engine.CreateObject("Panel");
        root->AddComponent<Canvas>();
        root->AddComponent<RectTransform>();
        background = root->AddComponent<Image>();
        icon = engine.CreateObject("Icon", root)->AddComponent<Image>();
        badge = engine.CreateObject("Badge", root)->AddComponent<Image>();
        engine.Frame(frame);
    }
    FadeSettings Out(float time) {
        FadeSettings s;
        s.fadeGroupRoot = root;
        s.startAlpha = 1;
        s.endAlpha = 0;
        s.fadeTime = time;
        return s;
    }

    SceneObject* root = nullptr;
    Image* background = nullptr;
    Image* icon = nullptr;
    Image* badge = nullptr;
};

TEST_F(UIFaderTest, FadeOutEndsWithTheRootInactiveAndExceptionsUntouched) {
    // Neither 1 nor 0, so the badge shows if the fade writes even its first or last alpha to it.
    badge->SetAlpha(0.7f);
    FadeSettings s = Out(0.3f);
    s.fadeExceptions = {badge};
    UIFader::instance()->Fade(s);
    Run(0.15);
    // Half of 0.3 s has passed, so alpha is near 0.5; the tolerance allows for about one frame's
    // step.
    EXPECT_NEAR(icon->GetAlpha(), 0.5f, 0.06f);
    EXPECT_TRUE(root->ActiveSelf());
    Run(0.17);
    EXPECT_FALSE(root->ActiveSelf());
    EXPECT_EQ(background->GetAlpha(), 0);
    EXPECT_EQ(icon->GetAlpha(), 0);
    EXPECT_EQ(badge->GetAlpha(), 0.7f);
}

TEST_F(UIFaderTest, FadeInActivatesTheRootFirstAndKeepsItActive) {
    root->SetActive(false);
    FadeSettings s;
    s.fadeGroupRoot = root;
    s.startAlpha = 0;
    s.endAlpha = 1;
    s.fadeTime = UIFader::standartFadeInTime;
    s.activateRoot = true;
    UIFader::instance()->Fade(s);
    // Checked before any frame runs: Fade itself must activate the root.
    EXPECT_TRUE(root->ActiveSelf());
    EXPECT_LT(icon->GetAlpha(), 0.2f);
    Run(0.25);
    EXPECT_TRUE(root->ActiveSelf());
    EXPECT_EQ(icon->GetAlpha(), 1);
}

TEST_F(UIFaderTest, FadesRunOnGameTime) {
    Time::SetTimeScale(0.2f);
    engine.Frame(frame);
    UIFader::instance()->Fade(Out(0.2f));
    // At a fifth of normal speed, 0.95 s is 0.19 s of game time, just short of the 0.2 s fade; the
    // next 0.1 s brings it to 0.21.
    Run(0.95);  // real seconds
    EXPECT_TRUE(root->ActiveSelf());
    EXPECT_GT(icon->GetAlpha(), 0);
    Run(0.1);
    EXPECT_FALSE(root->ActiveSelf());
    EXPECT_EQ(icon->GetAlpha(), 0);
}

TEST_F(UIFaderTest, AFadeOfNoLengthCompletesAtOnce) {
    UIFader::instance()->Fade(Out(0));
    // No frame has run since the call, so Fade must finish the work itself.
    EXPECT_FALSE(root->ActiveSelf());
    EXPECT_EQ(icon->GetAlpha(), 0);
}

TEST_F(UIFaderTest, ObjectsGoneDuringAFadeAreSkipped) {
    UIFader::instance()->Fade(Out(0.3f));
    Run(0.1);
    engine.Destroy(&icon->sceneObject());
    Run(0.1);
    engine.Destroy(root);
    // Runs past 0.3 s, where the fade would have ended on the destroyed root.
    Run(0.2);  // no crash, nothing to reactivate
    EXPECT_EQ(engine.Find("Panel"), nullptr);
}

TEST_F(UIFaderTest, AFadeOutlivesTheSceneOfItsCaller) {
    // Without this the root would go with its scene, leaving no panel to check after the load.
    engine.KeepAcrossScenes(root);
    UIFader* fader = UIFader::instance();
    fader->Fade(Out(0.3f));
    engine.LoadScene("main_menu");
    Run(0.4);
    EXPECT_EQ(UIFader::instance(), fader);
    EXPECT_EQ(fader->sceneObject().name, "UIFader");
    EXPECT_FALSE(root->ActiveSelf());
    EXPECT_EQ(icon->GetAlpha(), 0);
}

TEST_F(UIFaderTest, NothingFadesWhileFadingIsOff) {
    UIFader::instance()->canFade = false;
    UIFader::instance()->Fade(Out(0.1f));
    Run(0.2);
    EXPECT_TRUE(root->ActiveSelf());
    EXPECT_EQ(icon->GetAlpha(), 1);
}

}  // namespace
