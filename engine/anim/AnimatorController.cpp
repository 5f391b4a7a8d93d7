/*
 * Turns a controller's JSON into layers of states and resolves state names to indices. Load
 * fetches and parses the text inside the resource cache's callback, then FromJson fills the
 * structure and checks that the state names it refers to exist. Each failure is logged and ends in
 * null rather than a half-valid controller.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {

// The first match wins, so a later state with a duplicate name can't be reached by name; -1 when
// none matches.
int AnimatorLayer::FindState(const std::string& stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

int AnimatorLayer::DefaultStateIndex() const {
    if (states.empty()) return -1;
    // No name picks state 0, and so does an unknown one, which FromJson would have refused. That
    // leaves -1 to mean a layer without states.
    int found = defaultState.empty() ? 0 : FindState(defaultState);
    return found < 0 ? 0 : found;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& json, const std::string& name) {
    LoadContext c;
    c.file = name;
    auto controller = std::make_shared<AnimatorController>();
    ReadField(json, *controller, c);
    for (const AnimatorLayer& layer : controller->layers) {
        if (!layer.defaultState.empty() && layer.FindState(layer.defaultState) < 0)
            c.Fail(layer.name, "no default state '" + layer.defaultState + "'");
        // Checked once the layer is fully read, so a state may name a next state listed after it.
        for (const AnimatorState& state : layer.states)
            if (!state.next.empty() && layer.FindState(state.next) < 0)
                c.Fail(layer.name + "." + state.name, "no next state '" + state.next + "'");
    }
    if (c.Failed()) {
        for (const std::string& error : c.Errors()) Log::Error(error);
        return nullptr;
    }
    return controller;
}

std::shared_ptr<AnimatorController> AssetLoader<AnimatorController>::Load(const std::string& path) {
    return Resources::Cached<AnimatorController>(path, [&path]() -> std::shared_ptr<AnimatorController> {
        auto file = Resources::Find(path, {".json"});
        auto text = file ? Resources::ReadText(*file) : std::nullopt;
        if (!text) {
            Log::Error("Animator controller not found: " + path);
            return nullptr;
        }
        // With exceptions off, bad syntax comes back as a discarded value, tested below.
        Json json = Json::parse(*text, nullptr, false);
        if (json.is_discarded()) {
            Log::Error("Animator controller is not valid JSON: " + path);
            return nullptr;
        }
        try {
            return AnimatorController::FromJson(json, path);
        } catch (const std::exception& e) {  // a check missed: the controller is refused, the game goes on
            Log::Error(path + ": unexpected value: " + e.what());
            return nullptr;
        }
    });
}

}  // namespace engine
