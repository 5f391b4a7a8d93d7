// A dialog drawn over a level scene: the screen behind dims, the panel and its buttons show.
// The frame is saved under the build folder for review.
#include <filesystem>

#include "GameUIFixture.h"
#include "engine/render/RegisterRender.h"
#include "engine/render/RenderSystem.h"
#include "game/ui/DialogWindowsController.h"

using namespace engine;

namespace {

float Brightness(Color c) { return (c.r + c.g + c.b) / 3; }

TEST_F(GameUIFixture, DialogOverAScene) {
    RegisterRenderComponents();
    auto* render = engine.AddSystem(std::make_unique<RenderSystem>(1280, 720));
    engine.AddSystem(std::make_unique<EventSystem>(render));
    auto scene = SceneBuilder::BuildScene("render_showcase", -1);
    ASSERT_TRUE(scene);
    engine.InstallScene(std::move(scene));
    engine.Frame(frame);
    Color cornerBefore = render->ReadPixel(30, 30);

    ASSERT_TRUE(SceneBuilder::Instantiate(TemplateRef{"UI/DialogWindow"}));
    auto* controller = DialogWindowsController::instance.get();
    controller->CreateWindow("Are you sure you want to reset game progress?", 2,
                             {{nullptr, "No", Color::FromBytes(223, 62, 62), controller->standartButtonColor},
                              {nullptr, "Yes", Color::FromBytes(201, 223, 62), controller->standartButtonColor}});
    Run(0.3);
    auto file = std::filesystem::path(GAME_GENERATED_DIR).parent_path() / "screenshots" / "dialog_over_scene.png";
    std::filesystem::create_directories(file.parent_path());
    EXPECT_TRUE(render->SaveScreenshot(file.string()));

    EXPECT_LT(Brightness(render->ReadPixel(30, 30)), Brightness(cornerBefore) * 0.6f);  // dimmed
    EXPECT_GT(Brightness(render->ReadPixel(640, 250)), 0.85f);  // the light panel
    auto& buttons = controller->currentWindow->buttons;
    ASSERT_EQ(buttons.size(), 2u);
    for (const VariantButton& b : buttons) {
        Rect bounds = b.button->sceneObject().GetComponent<RectTransform>()->ScreenBounds();
        glm::ivec2 edge(bounds.min.x + 12, bounds.Center().y);  // the button's face, beside its label
        EXPECT_LT(Brightness(render->ReadPixel(edge.x, edge.y)), 0.3f);
        EXPECT_GT(bounds.min.y, 360);  // in the lower half of the panel
    }
}

}  // namespace
