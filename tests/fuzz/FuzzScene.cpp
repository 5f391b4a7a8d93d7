// Scene and template files: any bytes load or fail with an error, never crash.
#include <cstdint>
#include <string>

#include "engine/anim/RegisterAnim.h"
#include "engine/audio/RegisterAudio.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/io/SceneLoader.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/render/RegisterRender.h"
#include "engine/ui/RegisterUI.h"

// Parses each input as JSON and builds scene objects from it in a fresh load context, ignoring
// what comes back. The one-time setup has to register the component types first, so that component
// entries in an input can reach real loading code.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEchoToStderr(false);
    // Real templates, so "template" keys reach the shipped ones.
    engine::Resources::SetRoots(GAME_CONTENT_DIR, "/nonexistent");
    RegisterPhysicsComponents();
    engine::RegisterRenderComponents();
    engine::RegisterAnimComponents();
    engine::RegisterUIComponents();
    engine::RegisterAudioComponents();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const engine::Json json = engine::Json::parse(data, data + size, nullptr, false);
    if (json.is_discarded()) return 0;
    engine::LoadContext context;
    context.file = "fuzz.json";
    // The document is const, and a const lookup of a missing key is not allowed, so contains has
    // to come before the index.
    if (json.is_object() && json.contains("objects") && json["objects"].is_array()) {
        for (const engine::Json& object : json["objects"]) engine::SceneBuilder::BuildObject(object, context);
    } else {
        // Anything else that parses, even a bare number or an array, goes to the builder as a
        // single object.
        engine::SceneBuilder::BuildObject(json, context);
    }
    return 0;
}
