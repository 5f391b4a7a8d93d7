/*
 * Copies saved files to the page's storage and forces a save when the page is hidden or left. Both
 * page events go through SaveNow, whose flush reaches Sync again once the file is written.
 */
#ifdef __EMSCRIPTEN__
#include "engine/io/BrowserStorage.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include "engine/io/Preferences.h"

namespace engine::BrowserStorage {
namespace {

// Written at once: a hidden page may get no more timers.
void SaveNow() {
    // Save only queues the write for after the frame; Flush carries it out now.
    Preferences::Save();
    Preferences::Flush();
}

EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (event->hidden) SaveNow();
    return EM_FALSE;
}

const char* OnBeforeUnload(int, const void*, void*) {
    SaveNow();
    return nullptr;  // no "leave this page?" question
}

}  // namespace

// The state sits on Module, so it outlasts the call. Three requests during one copy only set
// again, giving one further run, even if the copy failed.
void Sync() {
    // clang-format off
    EM_ASM({
        const sync = Module.browserStorageSync || (Module.browserStorageSync = { running: false, again: false });
        const run = () => {
            sync.running = true;
            sync.again = false;
            FS.syncfs(false, (error) => {
                if (error) console.error("[error] Saving to the browser's storage failed: " + error);
                sync.running = false;
                if (sync.again) run();
            });
        };
        if (sync.running) sync.again = true;
        else run();
    });
    // clang-format on
}

void SaveWhenPageHidden() {
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibilityChange);
    emscripten_set_beforeunload_callback(nullptr, OnBeforeUnload);
}

}  // namespace engine::BrowserStorage
#endif
