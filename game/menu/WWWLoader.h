#pragma once
// Downloads the update-info file (the setting "updateInfoURL") each time the main menu opens:
// the release date of the next update feeds the menu's countdown, the label its version line,
// and the advert rate and the label are stored. Three tagged values, in any order:
//   [ReleaseDate]2027-03-01 18:00[/ReleaseDate] [AdvertRate]3[/AdvertRate] [UpdateVersion]1.2[/UpdateVersion]
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/Routine.h"

class MainMenuCanvas;

class WWWLoader : public engine::Component {
public:
    using Clock = std::chrono::system_clock;
    struct UpdateInfo {
        Clock::time_point releaseDate;
        int32_t advertRate = 0;
        std::string version;
    };

    engine::Ref<MainMenuCanvas> mainMenuCanvas;
    bool isLoadingReleaseDate = false;

    static std::string websiteURL();  // the setting "websiteURL"; nothing reads it
    static std::string fileURL();     // the setting "updateInfoURL"
    static inline const std::string startDateTag = "[ReleaseDate]", endDateTag = "[/ReleaseDate]";
    static inline const std::string startAdvertRateTag = "[AdvertRate]", endAdvertRateTag = "[/AdvertRate]";
    static inline const std::string startVersionTag = "[UpdateVersion]", endVersionTag = "[/UpdateVersion]";

    void LoadReleaseDate();
    // Reads all three values and only then applies them; false (nothing changed) when one is
    // missing or does not parse.
    bool ParseReleaseDate(const std::string& data);
    void SetAdvertRate(int32_t rate);
    void SetVersion(const std::string& version);

    // The text between the first startTag and the first endTag after it; none without both.
    static std::optional<std::string> ParseString(const std::string& data, const std::string& startTag,
                                                  const std::string& endTag);
    static std::optional<UpdateInfo> ReadUpdateInfo(const std::string& data);
    // A date and time in local time: "YYYY-MM-DD[ HH:MM[:SS]]" ('T' may stand for the blank) or
    // "MM/DD/YYYY[ HH:MM[:SS][ AM|PM]]", with blanks around.
    static std::optional<Clock::time_point> ParseDateTime(const std::string& text);
    // A decimal int32 with optional blanks around and an optional sign.
    static std::optional<int32_t> ParseInt(const std::string& text);

    void OnStart() override;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("mainMenuCanvas", &WWWLoader::mainMenuCanvas);
    }

private:
    engine::Routine loadReleaseDate();
};
