// The animator's cost per frame for 40 stick figures (14 bones, 3 layers): each runs, strikes
// a new stunt every half second and cross-fades its stiffness layer every 0.3 s.
//   build/release/bench/anim
#include <chrono>
#include <cstdio>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/anim/RegisterAnim.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/io/SceneLoader.h"
#include "engine/render/RegisterRender.h"
#include "game/ragdoll/RegisterRagdoll.h"

namespace {

using Clock = std::chrono::steady_clock;

// The index below is taken modulo 7, the length of this list; change both together.
constexpr const char* kStunts[] = {"star", "frontflip", "backflip", "superman", "ninja", "rock", "twerk"};
// Likewise tied to the modulo 5 below.
constexpr const char* kStiffness[] = {"air_0_hjs", "air_1_hjs", "air_2_hjs", "ground_0_hjs", "ground_1_hjs"};

}  // namespace

int main() {
    engine::Log::SetEchoToStderr(false);
    engine::Resources::SetRoots(GAME_CONTENT_DIR, GAME_GENERATED_DIR);
    engine::RegisterRenderComponents();
    engine::RegisterAnimComponents();
    RegisterRagdollComponents();

    constexpr int kFigures = 40;
    constexpr int kFrames = 3000;
    // A fixed step, so the animation played does not depend on how fast the machine runs.
    constexpr float dt = 1.0f / 60;
    engine::Engine engine;
    auto* system = engine.AddSystem(std::make_unique<engine::AnimatorSystem>());
    std::vector<engine::Animator*> animators;
    for (int i = 0; i < kFigures; ++i) {
        engine::SceneObject* figure = engine::SceneBuilder::Instantiate({"Stickman/AnimatedFigure"});
        if (!figure) {
            std::fprintf(stderr, "the figure template did not load\n");
            return 1;
        }
        auto* animator = figure->GetComponent<engine::Animator>();
        // Needed for the distance printed at the end, which is read from the first figure's
        // position.
        animator->applyRootMotion = true;
        animator->CrossFade("run3", 0.3f, 0, 0.7f);
        animators.push_back(animator);
    }
    double total = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        for (int i = 0; i < kFigures; ++i) {
            // The offset of 7 staggers the figures, so that each frame starts one or two stunts
            // and two or three stiffness fades instead of 40 at once.
            int phase = frame + i * 7;
            // Figure 2 at frame 16 has phase 30, so it plays entry 1, "frontflip"; at phase 210
            // the list starts again.
            if (phase % 30 == 0) animators[i]->Play(kStunts[(phase / 30) % 7]);
            if (phase % 18 == 0) animators[i]->CrossFade(kStiffness[(phase / 18) % 5], 0.5f, 2, 0.1f);
        }
        // The clock starts after the Play and CrossFade calls, so the total holds only the time
        // spent in Animate.
        auto start = Clock::now();
        system->Animate(dt);
        total += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    double perFrame = total / kFrames;
    std::printf("anim_40_figures_ms_per_frame: %.4f\n", perFrame);
    // Milliseconds to microseconds, shared among the figures: 0.4 ms a frame would be 10 µs each.
    std::printf("anim_us_per_figure: %.3f\n", perFrame * 1000 / kFigures);
    // Shows the figures really ran: root motion over the 50 s measured.
    std::printf("anim_run_distance_m: %.1f\n", animators[0]->transform().localPosition().x);
    return 0;
}
