// The update-info loader: the file's three tagged values, the countdown and version lines, the
// stored values, and every way the download can fail.
#include <gtest/gtest.h>

#include "engine/io/Preferences.h"
#include "game/menu/MainMenuCanvas.h"
#include "game/menu/WWWLoader.h"
#include "tests/game/services/OnlineFixture.h"

using engine::Preferences;

namespace {

const std::string failureText = "Failed to load update info. Check internet connection";

// The rate and version are compared only for rows that load; in the failing rows they are fillers.
struct ReadCase {
    const char* what;
    const char* file;
    bool loads;
    int32_t rate;
    const char* version;
};

TEST(UpdateInfoFile, ReadsTheThreeTaggedValues) {
    // The rows fix how strict the reader is: spaces around the rate are dropped but those in the
    // version label are kept, and one bad or missing value rejects the whole file. 2147483648 is
    // one more than an int32_t can hold, and 31 April has the form of a date without being one.
    const ReadCase cases[] = {
        {"tags in order", "[ReleaseDate]2031-05-04 10:20:30[/ReleaseDate][AdvertRate]3[/AdvertRate][UpdateVersion]1.2[/UpdateVersion]", true, 3, "1.2"},
        {"other order, text around", "hello [UpdateVersion]1.2[/UpdateVersion]\r\nx [AdvertRate]3[/AdvertRate] y [ReleaseDate]2031-05-04 10:20:30[/ReleaseDate] bye", true, 3, "1.2"},
        {"a number between spaces", "[ReleaseDate]2031-05-04 10:20:30[/ReleaseDate][AdvertRate] 3 [/AdvertRate][UpdateVersion]1.2[/UpdateVersion]", true, 3, "1.2"},
        {"a label with leading spaces", "[ReleaseDate]2031-05-04 10:20:30[/ReleaseDate][AdvertRate]3[/AdvertRate][UpdateVersion]  1.2[/UpdateVersion]", true, 3, "  1.2"},
        {"first occurrence wins", "[AdvertRate]7[/AdvertRate][AdvertRate]8[/AdvertRate][ReleaseDate]2031-05-04[/ReleaseDate][UpdateVersion]v[/UpdateVersion]", true, 7, "v"},
        {"a non-number rate", "[ReleaseDate]2031-05-04 10:20:30[/ReleaseDate][AdvertRate]three[/AdvertRate][UpdateVersion]1.2[/UpdateVersion]", false, 0, ""},
        {"a rate past int32", "[ReleaseDate]2031-05-04[/ReleaseDate][AdvertRate]2147483648[/AdvertRate][UpdateVersion]1.2[/UpdateVersion]", false, 0, ""},
        {"a bad date", "[ReleaseDate]soon[/ReleaseDate][AdvertRate]3[/AdvertRate][UpdateVersion]1.2[/UpdateVersion]", false, 0, ""},
        {"31 April", "[ReleaseDate]2031-04-31[/ReleaseDate][AdvertRate]3[/AdvertRate][UpdateVersion]1.2[/UpdateVersion]", false, 0, ""},
        {"a missing tag", "[ReleaseDate]2031-05-04 10:20:30[/ReleaseDate][AdvertRate]3[/AdvertRate]", false, 0, ""},
        {"an unclosed tag", "[ReleaseDate]2031-05-04[/ReleaseDate][AdvertRate]3[/AdvertRate][UpdateVersion]1.2", false, 0, ""},
        {"a closing tag only before the opening one", "[/AdvertRate][AdvertRate]3[ReleaseDate]2031-05-04[/ReleaseDate][UpdateVersion]1[/UpdateVersion]", false, 0, ""},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto info = WWWLoader::ReadUpdateInfo(c.file);
        // After this check an empty result is an expected one, so the row ends there instead of
        // reading through an empty optional.
        ASSERT_EQ(info.has_value(), c.loads);
        if (!info) continue;
        EXPECT_EQ(info->advertRate, c.rate);
        EXPECT_EQ(info->version, c.version);
    }
}

// Every accepted spelling is compared with the same moment. The slashed form puts the month first,
// so 5/4 is 4 May and 13/01 is refused for its month 13.
TEST(UpdateInfoFile, ReadsDatesInEitherWriting) {
    auto iso = WWWLoader::ParseDateTime("2031-05-04 13:20:30");
    ASSERT_TRUE(iso);
    EXPECT_EQ(WWWLoader::ParseDateTime(" 2031-05-04T13:20:30 "), iso);
    EXPECT_EQ(WWWLoader::ParseDateTime("05/04/2031 13:20:30"), iso);
    EXPECT_EQ(WWWLoader::ParseDateTime("5/4/2031 1:20:30 PM"), iso);
    // A time without seconds reads as 13:20:00, so adding 30 seconds must give the reference
    // moment.
    EXPECT_EQ(*WWWLoader::ParseDateTime("2031-05-04 13:20") + std::chrono::seconds(30), *iso);
    for (const char* bad : {"", "2031-05-04 25:00", "2031-13-01", "2031-05-04 13:20:30 junk", "5/4/4062 1:20 PM", "13/01/2031", "5/4/2031 13:00 PM"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(WWWLoader::ParseDateTime(bad));
    }
}

class UpdateInfoMenu : public OnlineFixture {
protected:
    // The menu's clock is static and outlives the test, so the real clock is put back here even
    // when an assertion ended the test early.
    ~UpdateInfoMenu() override { MainMenuCanvas::now = [] { return MainMenuCanvas::Clock::now(); }; }
    MainMenuCanvas& Menu() { return *engine->FindObjectOfType<MainMenuCanvas>(); }
    WWWLoader& Loader() { return *engine->FindObjectOfType<WWWLoader>(); }
    std::string LeftTime() { return Menu().leftTimeText->text; }
    // Earlier visits stored these; a failed load must keep them.
    void StoreEarlierValues() {
        Preferences::SetInt("AdvertRate", 9);
        Preferences::SetString("version", "old");
    }
};

TEST_F(UpdateInfoMenu, APastDateCountsDownInNegativePartsAndStoresRateAndLabel) {
    server.Serve("update.txt", WebTestServer::Ok("[UpdateVersion]  2.0[/UpdateVersion][AdvertRate] 4 [/AdvertRate]"
                                                 "[ReleaseDate]2030-01-10 12:00:00[/ReleaseDate]"));
    auto release = *WWWLoader::ParseDateTime("2030-01-10 12:00:00");
    // The clock stands still 26 hours and 75 seconds after the release: 1 day, 2 hours, 1 minute
    // and 15 seconds, each part shown with its own minus sign. Because it is fixed, the frames run
    // below cannot change the expected text. It is set before the scene loads, as is the server's
    // answer.
    MainMenuCanvas::now = [release] { return release + std::chrono::hours(26) + std::chrono::seconds(75); };
    Load("main_menu");
    ASSERT_GT(FramesUntil([&] { return !Loader().isLoadingReleaseDate; }), 0);
    EXPECT_TRUE(log.Contains("Rate 4"));
    EXPECT_EQ(Preferences::GetInt("AdvertRate"), 4);
    EXPECT_EQ(Preferences::GetString("version"), "  2.0");
    // Three spaces stand before the number: one from the menu's own wording and two from the
    // label, which is stored and shown untrimmed.
    EXPECT_EQ(Menu().versionText->text, "Time until public   2.0");
    Run(1.1);  // the countdown line is refreshed once per real second
    EXPECT_EQ(LeftTime(), "-1 Days -2 Hours -1 Minutes -15 Seconds");
    EXPECT_TRUE(Menu().leftTimeText->sceneObject().ActiveInHierarchy());
}

TEST_F(UpdateInfoMenu, EveryFailedDownloadShowsTheMessageAndKeepsTheStoredValues) {
    // The cases cover error statuses, broken or endless transfers, a redirect away from the web
    // and answers that arrive whole but cannot be read. The silent server ends only through the
    // fixture's three-second limit, so that case takes about that long.
    const std::pair<const char*, WebTestServer::Answer> failures[] = {
        {"404", WebTestServer::Status(404)},
        {"server error", WebTestServer::Status(500)},
        {"garbage bytes", WebTestServer::Garbage()},
        {"a slow trickle", WebTestServer::Trickle()},
        {"no answer", WebTestServer::Silent()},
        {"a 100 MB body", WebTestServer::Endless()},
        {"a redirect to a file", WebTestServer::Redirect("file:///etc/passwd")},
        {"a file without the tags", WebTestServer::Ok("<html>maintenance</html>")},
        {"a non-number rate", WebTestServer::Ok("[ReleaseDate]2030-01-10[/ReleaseDate][AdvertRate]x[/AdvertRate]"
                                                "[UpdateVersion]2.0[/UpdateVersion]")},
    };
    for (const auto& [what, answer] : failures) {
        SCOPED_TRACE(what);
        server.Serve("update.txt", answer);
        // Each case starts a new engine and writes the earlier values again, so nothing a previous
        // case left behind can make this one pass or fail.
        StartRun();
        StoreEarlierValues();
        Load("main_menu");
        // The text the scene shows after loading is the reference, since a failed download must
        // not replace it.
        const std::string sceneVersion = Menu().versionText->text;
        int frames = FramesUntil([&] { return !Loader().isLoadingReleaseDate; });
        // Zero means that the loader was still busy after ten seconds of wall time, and the checks
        // below would then prove nothing.
        ASSERT_GT(frames, 0);
        EXPECT_EQ(LeftTime(), failureText);
        EXPECT_EQ(Preferences::GetInt("AdvertRate"), 9);
        EXPECT_EQ(Preferences::GetString("version"), "old");
        EXPECT_EQ(Menu().versionText->text, sceneVersion);
    }
}

TEST_F(UpdateInfoMenu, TheMenuKeepsRunningWhileTheAnswerIsHeld) {
    server.Serve("update.txt", WebTestServer::Silent());
    // The longer limit keeps the request pending through all the frames below, however slowly the
    // machine runs them. It has to be set before the scene loads, and the fixture's destructor
    // removes it.
    SetSetting("webRequestTimeoutSeconds", "30");
    Load("main_menu");
    // Sixty frames pass while the server holds its answer: no frame waited for it.
    for (int i = 0; i < 60; ++i) engine->Frame(frame);
    EXPECT_TRUE(Loader().isLoadingReleaseDate);
    // The first download is still pending, so this second call must be reported in the log.
    Loader().LoadReleaseDate();
    EXPECT_TRUE(log.Contains("Loading release date twice at the same time!"));
}

TEST_F(UpdateInfoMenu, WithNoAddressSetNothingIsFetchedAndNothingFailed) {
    SetSetting("updateInfoURL", "");
    StoreEarlierValues();
    Load("main_menu");
    const std::string sceneVersion = Menu().versionText->text;
    // Longer than the one-second refresh of the countdown line, so a refresh that wrote a
    // countdown or the failure message would show up in the checks below.
    Run(1.5);
    EXPECT_FALSE(Loader().isLoadingReleaseDate);
    EXPECT_EQ(LeftTime(), "") << "the countdown line keeps its scene text";
    EXPECT_EQ(Menu().versionText->text, sceneVersion);
    EXPECT_EQ(Preferences::GetInt("AdvertRate"), 9);
    EXPECT_EQ(Preferences::GetString("version"), "old");
}

TEST_F(UpdateInfoMenu, RefusedConnectionFails) {
    // Replaces the address the fixture chose, before the scene loads and the download begins.
    // Nobody listens there, so the failure comes from the connection itself and not from an
    // answer.
    SetSetting("updateInfoURL", WebTestServer::RefusedBase() + "update.txt");
    Load("main_menu");
    ASSERT_GT(FramesUntil([&] { return !Loader().isLoadingReleaseDate; }), 0);
    EXPECT_EQ(LeftTime(), failureText);
}

}  // namespace
