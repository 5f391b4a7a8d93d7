#pragma once
// In the browser, files live in memory and persist only once copied to the page's IndexedDB
// (the shell page mounts it over the preferences folder and loads it before the game starts).
// Outside a browser these calls do nothing.
namespace engine::BrowserStorage {

#ifdef __EMSCRIPTEN__
// Starts copying the saved files to IndexedDB. The copy is one transaction, so a page closed
// during it keeps the previous whole save; a copy asked for while one runs follows it.
void Sync();
// Saves the preferences when the page is hidden or left: its frames stop then.
void SaveWhenPageHidden();
#else
inline void Sync() {}
inline void SaveWhenPageHidden() {}
#endif

}  // namespace engine::BrowserStorage
