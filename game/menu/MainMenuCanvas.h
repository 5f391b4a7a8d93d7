#pragma once
// The main menu: the default group of buttons (the two modes, more games), the two
// level-select panels, the countdown and version lines. At every load it writes the reward table
// and the highest level index of each mode, which the level controller reads. The back key closes
// an open panel; on the default group it asks whether to quit.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/Routine.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Text.h"
#include "game/menu/LevelInfo.h"
#include "game/menu/LevelModeMenu.h"
#include "game/ui/ICloseEventHandler.h"

class MainMenuCanvas : public engine::Component, public ICloseEventHandler {
public:
    using Clock = std::chrono::system_clock;

    engine::Ref<ParkourModeMenu> parkourModeMenu;
    engine::Ref<KillerModeMenu> killerModeMenu;
    engine::Ref<engine::SceneObject> defaultGroup;
    engine::Ref<engine::Text> leftTimeText;
    int32_t roundPercistence = 25;
    std::vector<LevelInfo> parkourLevels, killerLevels;
    float parkourLevelsNextPassRewardMul = 0.2f;
    float killerLevelsNextPassRewardMul = 0.2f;
    engine::Ref<engine::SceneObject> wwwLoader;  // the update-info loader
    engine::Ref<engine::Text> versionText;
    std::vector<engine::Ref<engine::CanvasRenderer>> fadeExceptions;

    static inline const std::string defaultVersionUpdateText = "Time until public ";
    // The maker's page in the app store: the setting "developerPageURL".
    static std::string developerPageURL();
    // The device's local date-time (tests set their own).
    static inline std::function<Clock::time_point()> now = [] { return Clock::now(); };

    void OpenParkourModeMenu();
    void OpenKillerModeMenu();
    void OpenMoreGames();
    void FadeAlphaDefaultGroup(bool inOrOut);
    // Shows the default group again after a panel closed: the back key now asks to quit.
    void ReturnToDefaultGroup();
    // The back key on the default group: the quit question.
    void CloseEvent() override;
    void FailedToLoadReleaseDate();
    engine::Routine updateWait(Clock::time_point releaseDate);

    static int32_t RoundToPercistence(int32_t value, int32_t percistence);
    // "D Days H Hours M Minutes S Seconds" of the time left (negative once past).
    static std::string CountdownText(std::chrono::seconds left);
    void WriteRewardTable();

    void OnCreate() override;
    void OnStart() override;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("parkourModeMenu", &MainMenuCanvas::parkourModeMenu)
            .Add("killerModeMenu", &MainMenuCanvas::killerModeMenu)
            .Add("defaultGroup", &MainMenuCanvas::defaultGroup)
            .Add("leftTimeText", &MainMenuCanvas::leftTimeText)
            .Add("roundPercistence", &MainMenuCanvas::roundPercistence)
            .Add("parkourLevels", &MainMenuCanvas::parkourLevels)
            .Add("killerLevels", &MainMenuCanvas::killerLevels)
            .Add("parkourLevelsNextPassRewardMul", &MainMenuCanvas::parkourLevelsNextPassRewardMul)
            .Add("killerLevelsNextPassRewardMul", &MainMenuCanvas::killerLevelsNextPassRewardMul)
            .Add("wwwLoader", &MainMenuCanvas::wwwLoader)
            .Add("versionText", &MainMenuCanvas::versionText)
            .Add("fadeExceptions", &MainMenuCanvas::fadeExceptions);
        f.Message("OpenParkourModeMenu", &MainMenuCanvas::OpenParkourModeMenu)
            .Message("OpenKillerModeMenu", &MainMenuCanvas::OpenKillerModeMenu)
            .Message("OpenMoreGames", &MainMenuCanvas::OpenMoreGames);
    }

private:
    void OpenModeMenu(LevelModeMenu* menu);
    void WriteRewards(const std::vector<LevelInfo>& levels, const char* firstKey, const char* laterKey, float mul,
                      int32_t levelsInBuild, const char* scenePrefix);
    engine::Routine StartSoundManager();
};
