// Cross-promotion: the two documents and their local copies, the show rate, the four layouts,
// muting while a video plays, and every failure of a run.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/audio/AudioSource.h"
#include "engine/io/Platform.h"
#include "game/services/ads/AdConsent.h"
#include "game/services/crosspromo/CrossPromoCanvas.h"
#include "game/services/crosspromo/CrossPromoManager.h"
#include "game/services/data/VUtils.h"
#include "game/ui/DialogWindowsController.h"
#include "game/ui/KeyEventHandler.h"
#include "tests/game/services/OnlineFixture.h"

using namespace Mossgrain::CrossPromo;
using Velkor::Common::VUtils;

namespace {

// A missing file and an empty one both come back as "", so a test that expects text fails on
// either. Binary mode keeps the \r\n line ends, which the local copies are compared with byte for
// byte.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The bundle ID is the one ServeDocuments lists for this game, and the picture and video paths are
// relative ones that the fixture serves under promo/. The name holds markup characters and
// non-ASCII letters so that escaping and encoding are exercised wherever it is written, read or
// shown.
CrossPromoApp SampleApp(CrossPromoType type, CrossPromoOrientation orientation, int32_t showRate = 0) {
    CrossPromoApp app;
    app.bundleID = "test.this.game";
    app.targetAppBundleID = "promoted.app";
    app.iconLocalPath = "icons/icon.png";
    app.name = "Block Tower <&> ünïcode";
    app.developer = "by Someone";
    app.description = "not shown";
    app.showRate = showRate;
    app.crossPromoType = type;
    app.crossPromoOrientation = orientation;
    // 5.5 has an exact binary form, so the round trip can be compared with plain equality.
    app.closeDelay = 5.5f;
    app.crossPromoAttributes = {{"interstitial", "pictures/still.png"}, {"video", "videos/clip.mp4"}};
    return app;
}

TEST(CrossPromoDocuments, LocalFormatRoundTrips) {
    CrossPromoApp app = SampleApp(CrossPromoType::video, CrossPromoOrientation::vertical, 3);
    std::string xml = WriteXml(app);
    EXPECT_TRUE(xml.starts_with("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<CrossPromoApp>\r\n  <bundleID>"));
    // Visits each line feed in turn and looks at the character before it. The search restarts one
    // past the last hit, which is what moves the loop on.
    for (size_t at = xml.find('\n'); at != std::string::npos; at = xml.find('\n', at + 1))
        ASSERT_EQ(xml[at - 1], '\r') << "a bare line feed at " << at;
    EXPECT_NE(xml.find("\r\n  <crossPromoAttributes>\r\n    <CrossPromoAttribute>\r\n      <name>interstitial</name>"),
              std::string::npos);
    EXPECT_NE(xml.find("<crossPromoType>video</crossPromoType>"), std::string::npos);
    EXPECT_NE(xml.find("<closeDelay>5.5</closeDelay>"), std::string::npos);
    auto back = ReadCrossPromoApp(xml);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, app.name);
    EXPECT_EQ(back->showRate, 3);
    EXPECT_EQ(back->crossPromoOrientation, CrossPromoOrientation::vertical);
    EXPECT_EQ(back->closeDelay, 5.5f);
    ASSERT_EQ(back->crossPromoAttributes.size(), 2u);
    EXPECT_EQ(back->GetAttribute("video")->value, "videos/clip.mp4");
    // An attribute that is not in the list gives a null pointer, so callers have to test the
    // result before reading its value.
    EXPECT_EQ(back->GetAttribute("videoSize"), nullptr);

    CrossPromoFtpManager manager{{{"a.b", "http://127.0.0.1:1/a.xml"}, {"c.d", "http://127.0.0.1:1/c.xml"}}};
    auto managerBack = ReadCrossPromoFtpManager(WriteXml(manager));
    ASSERT_TRUE(managerBack);
    // Asserted rather than expected, because the next line indexes the second entry.
    ASSERT_EQ(managerBack->appsLinks.size(), 2u);
    EXPECT_EQ(managerBack->appsLinks[1].fullDirectory, "http://127.0.0.1:1/c.xml");
}

// Elements are found by name: the order is free, the unknown futureField is passed over, blanks
// around a number are accepted, and an absent element keeps its default, as the type does here.
TEST(CrossPromoDocuments, ReadsByNameAndRefusesWhatIsNotTheRecord) {
    auto app = ReadCrossPromoApp("<CrossPromoApp> <name>N</name><futureField>x</futureField>"
                                 "<showRate> 2 </showRate><bundleID>b</bundleID></CrossPromoApp>");
    ASSERT_TRUE(app);
    EXPECT_EQ(app->name, "N");
    EXPECT_EQ(app->showRate, 2);
    EXPECT_EQ(app->crossPromoType, CrossPromoType::interstitial);
    // The refused inputs are empty text, text that is not XML, the wrong root element, a word for
    // a number, an unknown type name, a closeDelay that is not a number, and a tag that is never
    // closed. One bad field refuses the whole record instead of falling back to a default.
    for (const char* bad : {"", "not xml", "<CrossPromoFtpManager/>", "<CrossPromoApp><showRate>two</showRate></CrossPromoApp>",
                            "<CrossPromoApp><crossPromoType>movie</crossPromoType></CrossPromoApp>",
                            "<CrossPromoApp><closeDelay>nan</closeDelay></CrossPromoApp>", "<CrossPromoApp><name>N</CrossPromoApp>"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ReadCrossPromoApp(bad));
    }
    EXPECT_FALSE(ReadCrossPromoFtpManager("<CrossPromoApp/>"));
    // A manager document with no entries is still a valid document. Only the root name separates
    // it from the refused one above.
    EXPECT_TRUE(ReadCrossPromoFtpManager("<CrossPromoFtpManager/>"));
}

TEST(CrossPromoDocuments, VideoScaleFactor) {
    // The factor is height over width, squared: 1280x720 gives 0.5625 * 0.5625 = 0.3164, and
    // 720x1280 gives about 1.7778 * 1.7778 = 3.1605.
    EXPECT_FLOAT_EQ(*CrossPromoCanvas::VideoScale("1280x720"), (720.0f / 1280) * (720.0f / 1280));
    EXPECT_FLOAT_EQ(*CrossPromoCanvas::VideoScale("720x1280"), (1280.0f / 720) * (1280.0f / 720));
    // The format is strict: two positive numbers joined by a lower-case x. A zero width has to be
    // refused because the width is the divisor.
    for (const char* bad : {"", "1280", "1280x", "x720", "0x720", "1280X720", "12 80x720", "-5x5"}) EXPECT_FALSE(CrossPromoCanvas::VideoScale(bad)) << bad;
}

// A PNG of one colour, as the storage would serve it.
std::string Png(int width, int height, Uint32 rgba) {
    // In this pixel format the packed value reads red, green, blue, alpha from the highest byte
    // down, so the rgba argument can go to SDL_FillRect without SDL_MapRGB.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA8888);
    SDL_FillRect(surface, nullptr, rgba);
    engine::test::TempFolder temp;
    std::string path = (temp.Path() / "p.png").string();
    IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    // The bytes are read into the returned string before temp is destroyed at the end of the
    // function.
    return ReadFile(path);
}

// Each test serves its documents first and then loads main_menu, because loading that scene starts
// a run by itself.
class CrossPromo : public OnlineFixture {
protected:
    // The advert consent was answered on an earlier run, so no form holds the promotion back.
    CrossPromo() { StoreAdConsent(AdConsent::personalised); }
    // The entry for another game comes first, so a manager that took the first entry instead of
    // matching the bundle ID would ask for other.xml, which is not served. The video is not served
    // either: a test that wants it to play has to add it.
    void ServeDocuments(const CrossPromoApp& app) {
        CrossPromoFtpManager manager{{{"other.game", server.Base() + "promo/other.xml"},
                                      {"test.this.game", server.Base() + "promo/app.xml"}}};
        server.Serve("promo/cross-promo-manager.xml", WebTestServer::Ok(WriteXml(manager)));
        server.Serve("promo/app.xml", WebTestServer::Ok(WriteXml(app)));
        server.Serve("promo/icons/icon.png", WebTestServer::Ok(Png(64, 64, 0x3366CCFF)));
        server.Serve("promo/pictures/still.png", WebTestServer::Ok(Png(320, 180, 0xE0A030FF)));
    }
    // The result is dereferenced without a check, so this and Canvas() may be called only once a
    // scene holding the object has been loaded.
    CrossPromoManager& Manager() { return *engine->FindObjectOfType<CrossPromoManager>(); }
    CrossPromoCanvas& Canvas() { return *engine->FindObjectOfType<CrossPromoCanvas>(); }
    std::string Local(const std::string& name) { return ReadFile(VUtils::DATA_PATH() + name); }
    // Looks at the root object of one layout. After a close, the tests let Run(0.7) pass before
    // they expect it to be inactive.
    bool Shown(const engine::Ref<CrossPromoInterstitialTarget>& target) { return target->root()->ActiveSelf(); }
};

// A rate of two means two skipped runs between showings: run 1 shows, 2 and 3 are skipped, 4
// shows, 5 is skipped.
TEST_F(CrossPromo, AShowRateOfTwoShowsOnRunsOneAndFour) {
    ServeDocuments(SampleApp(CrossPromoType::interstitial, CrossPromoOrientation::horizontal, 2));
    Load("main_menu");  // run 1 starts by itself
    std::vector<int> shownOnRuns;
    int waited = 0;
    for (int run = 1; run <= 5; ++run) {
        // Loading the scene already started run 1. Starting it again would put the run numbers one
        // ahead of the loop.
        if (run > 1) Manager().RunCrossPromo();
        // The log is not cleared between runs, so the number of completion lines equals the number
        // of finished replications, and waiting for the count to reach run waits for this one.
        ASSERT_GT(FramesUntil([&] { return log.Count("Cross-promo app replication completed!") == run; }), 0);
        // A showing downloads both pictures first; a skipped run asks for neither.
        int frames = FramesUntil([&] { return Shown(Canvas().horizontalInterstitialTarget) || ++waited > 100; });
        // The wait ends either with a showing or after 100 checks without one, so a positive count
        // says only that it ended. Which of the two happened is read from the layout below.
        ASSERT_GT(frames, 0);
        // The counter lives outside the loop. Left at 101 by a skipped run, it would end the next
        // wait on its first check.
        waited = 0;
        if (Shown(Canvas().horizontalInterstitialTarget)) {
            shownOnRuns.push_back(run);
            // Without closing, the layout would still be up in the next round and a skipped run
            // would be counted as a showing.
            Canvas().CloseNotification();
            Run(0.7);
            EXPECT_FALSE(Shown(Canvas().horizontalInterstitialTarget));
        }
    }
    EXPECT_EQ(shownOnRuns, (std::vector<int>{1, 4}));
    // Two showings and two icon requests: the three skipped runs fetched the document but not the
    // pictures.
    EXPECT_EQ(server.Requests("promo/icons/icon.png"), 2);
    EXPECT_EQ(Local("cross-promo-app.xml"), WriteXml(SampleApp(CrossPromoType::interstitial, CrossPromoOrientation::horizontal, 2)));
}

TEST_F(CrossPromo, OnAFirstRunThePromotionWaitsForTheConsentFormToBeAnswered) {
    // Replaces the answer stored by the fixture's constructor. It has to happen before Load, which
    // is when the form comes up.
    StoreAdConsent(AdConsent::unknown);
    ServeDocuments(SampleApp(CrossPromoType::interstitial, CrossPromoOrientation::horizontal));
    Load("main_menu");
    ASSERT_TRUE(Network().ConsentFormShown());
    // Both pictures in: without the form the notification would open now.
    ASSERT_GT(FramesUntil([&] { return Manager().targetAppInterstitialSprite != nullptr; }), 0);
    // Leaves time for a notification that ignored the form to appear, so that the check below
    // means something.
    Run(0.5);
    EXPECT_FALSE(Shown(Canvas().horizontalInterstitialTarget));
    // The answer is false and the notification opens all the same: what it waits for is that the
    // form is answered, not a particular answer.
    AnswerConsent(false);
    ASSERT_GT(FramesUntil([&] { return Shown(Canvas().horizontalInterstitialTarget); }), 0);
    EXPECT_EQ(Canvas().horizontalInterstitialTarget->appNameText->text, "Block Tower <&> ünïcode");
}

TEST_F(CrossPromo, TheInterstitialLayoutsShowTheAppAndOpenItsStorePage) {
    for (auto orientation : {CrossPromoOrientation::horizontal, CrossPromoOrientation::vertical}) {
        SCOPED_TRACE(static_cast<int>(orientation));
        StartRun();
        // Both layouts are tried within one test, so the run state has to be reset by hand before
        // the second load. The call is static and needs no manager object, which a new scene would
        // replace.
        CrossPromoManager::ResetRun();
        ServeDocuments(SampleApp(CrossPromoType::interstitial, orientation));
        std::vector<std::string> opened;
        // Records the address instead of opening it, and returns true to report success to the
        // caller.
        engine::Platform::SetOpener([&](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        SetSetting("storeWebPageURL", "https://127.0.0.1/store/");
        Load("main_menu");
        // Looked up after Load, since the canvas belongs to the scene just loaded.
        auto target = orientation == CrossPromoOrientation::horizontal ? Canvas().horizontalInterstitialTarget
                                                                       : Canvas().verticalInterstitialTarget;
        ASSERT_GT(FramesUntil([&] { return Shown(target); }), 0);
        Run(0.7);
        EXPECT_EQ(target->appNameText->text, "Block Tower <&> ünïcode");
        EXPECT_EQ(target->developerNameText->text, "by Someone");
        ASSERT_TRUE(target->interstitialImage->sprite);
        // The served still is 320 wide and the icon 64, so these two widths also show that the
        // pictures were not swapped.
        EXPECT_EQ(target->interstitialImage->sprite->rect.width, 320);
        EXPECT_EQ(target->appIconImage->sprite->rect.width, 64);
        target->openButton->onClick.Invoke();
        // The address is the store setting followed by details?id= and the ID of the promoted app,
        // not of this game.
        EXPECT_EQ(opened, (std::vector<std::string>{"https://127.0.0.1/store/details?id=promoted.app"}));
        Run(0.7);
        EXPECT_FALSE(Shown(target));
        // The opener holds a reference to opened, which ends with this round of the loop, so it
        // has to be removed first.
        engine::Platform::SetOpener(nullptr);
        ::unsetenv("GAME_SETTING_storeWebPageURL");
    }
}

// Neither address is served, so the run must end in the app error whichever is chosen. The request
// counts then tell which one was asked for, and that the second is not tried when the first fails.
TEST_F(CrossPromo, AManagerDocumentWithTwoEntriesForThisAppUsesTheFirst) {
    CrossPromoFtpManager manager{{{"test.this.game", server.Base() + "promo/first.xml"},
                                  {"test.this.game", server.Base() + "promo/second.xml"}}};
    server.Serve("promo/cross-promo-manager.xml", WebTestServer::Ok(WriteXml(manager)));
    Load("main_menu");
    ASSERT_GT(FramesUntilLogged("App cross promo loading error!"), 0);
    EXPECT_EQ(server.Requests("promo/first.xml"), 1);
    EXPECT_EQ(server.Requests("promo/second.xml"), 0);
}

// Having no promotion for this game is a normal outcome: the manager document is accepted, nothing
// further is downloaded, and no error is logged.
TEST_F(CrossPromo, ARunWithoutAnEntryForThisAppEndsQuietly) {
    CrossPromoFtpManager manager{{{"other.game", server.Base() + "promo/other.xml"}}};
    server.Serve("promo/cross-promo-manager.xml", WebTestServer::Ok(WriteXml(manager)));
    Load("main_menu");
    ASSERT_GT(FramesUntilLogged("Cross-promo manager replication completed!"), 0);
    // Gives a download that should not start time to reach the server before its requests are
    // counted.
    Run(0.5);
    EXPECT_EQ(server.Requests("promo/other.xml"), 0);
    EXPECT_FALSE(log.Contains("App cross promo loading error!"));
}

// One row is a healthy set of documents with a single answer replaced.
struct FailureCase {
    const char* what;
    const char* path;  // the download that fails
    WebTestServer::Answer answer;
    // Log text to wait for. It also tells which stage failed, and so which local copies must be
    // unchanged.
    const char* line;
};

TEST_F(CrossPromo, EveryFailureWritesItsLineAndKeepsTheLocalCopies) {
    // The rows follow the order of a run: manager document, app document, icon, then the still
    // picture. Each row breaks one stage and leaves the earlier ones working.
    const FailureCase failures[] = {
        {"manager 404", "promo/cross-promo-manager.xml", WebTestServer::Status(404), "Error!"},
        {"manager garbage", "promo/cross-promo-manager.xml", WebTestServer::Garbage(), "Error!"},
        {"manager trickle", "promo/cross-promo-manager.xml", WebTestServer::Trickle(), "Error!"},
        {"manager silent", "promo/cross-promo-manager.xml", WebTestServer::Silent(), "Error!"},
        {"manager 100 MB", "promo/cross-promo-manager.xml", WebTestServer::Endless(), "Error!"},
        {"manager malformed", "promo/cross-promo-manager.xml", WebTestServer::Ok("<CrossPromoFtpManager><appsLinks>"), "Error!"},
        {"manager redirect to a file", "promo/cross-promo-manager.xml", WebTestServer::Redirect("file:///etc/passwd"), "Error!"},
        {"app 404", "promo/app.xml", WebTestServer::Status(404), "App cross promo loading error!"},
        {"app not a document", "promo/app.xml", WebTestServer::Ok("{\"json\": true}"), "App cross promo loading error!"},
        {"app redirect to ftp", "promo/app.xml", WebTestServer::Redirect("ftp://127.0.0.1/app.xml"), "App cross promo loading error!"},
        {"icon 404", "promo/icons/icon.png", WebTestServer::Status(404), "Failed load image!"},
        {"icon not an image", "promo/icons/icon.png", WebTestServer::Ok("GIF? no"), "Failed load image!"},
        {"picture 404", "promo/pictures/still.png", WebTestServer::Status(404), "Failed load interstitial!"},
        {"picture 100 MB", "promo/pictures/still.png", WebTestServer::Endless(), "Failed load interstitial!"},
    };
    // Neither text is something WriteXml would produce, so any rewrite of a copy shows up in the
    // comparison.
    const std::string oldManager = "<old manager copy/>", oldApp = "<old app copy, longer than the new one ...../>";
    for (const FailureCase& c : failures) {
        SCOPED_TRACE(c.what);
        StartRun();
        CrossPromoManager::ResetRun();
        // Many rows wait for the same text. A line left over from the previous row would end the
        // wait before this run had failed.
        log.Clear();
        ServeDocuments(SampleApp(CrossPromoType::interstitial, CrossPromoOrientation::horizontal));
        // Must come after ServeDocuments, which would otherwise put the working answer back on
        // this path.
        server.Serve(c.path, c.answer);
        bool managerFails = std::string(c.line) == "Error!", appFails = std::string(c.line) == "App cross promo loading error!";
        // The old copies are planted before Load, because the run begins with the scene and may
        // replace them.
        ASSERT_TRUE(CrossPromoManager::WriteLocalCopy("cross-promo-manager.xml", oldManager));
        ASSERT_TRUE(CrossPromoManager::WriteLocalCopy("cross-promo-app.xml", oldApp));
        Load("main_menu");
        ASSERT_GT(FramesUntilLogged(c.line), 0);
        Run(0.7);
        EXPECT_FALSE(Shown(Canvas().horizontalInterstitialTarget));
        // Checked for manager failures only. In the other rows the manager document has arrived
        // intact and may replace its copy.
        if (managerFails) {
            EXPECT_EQ(Local("cross-promo-manager.xml"), oldManager);
        }
        // The app copy must survive both kinds of failure: a failed manager document gives no
        // address to fetch the app from, and a failed app document must not be stored. A picture
        // failure comes after the app document was accepted, so the copy is not checked there.
        if (managerFails || appFails) {
            EXPECT_EQ(Local("cross-promo-app.xml"), oldApp);
        }
    }
}

TEST_F(CrossPromo, ALocalCopyRewrittenShorterHoldsExactlyTheNewDocument) {
    CrossPromoApp longApp = SampleApp(CrossPromoType::interstitial, CrossPromoOrientation::horizontal);
    // Makes the first copy nearly 5000 characters longer than the second. Writing over it without
    // truncating would leave the end of the old text behind, and the comparison at the end would
    // fail.
    longApp.description = std::string(5000, 'd');
    ServeDocuments(longApp);
    Load("main_menu");
    ASSERT_GT(FramesUntilLogged("Cross-promo app replication completed!"), 0);
    CrossPromoApp shortApp = SampleApp(CrossPromoType::interstitial, CrossPromoOrientation::horizontal);
    ServeDocuments(shortApp);
    Manager().RunCrossPromo();
    // The first run's line is still in the log, so the second replication is done when the count
    // reaches two.
    ASSERT_GT(FramesUntil([&] { return log.Count("Cross-promo app replication completed!") == 2; }), 0);
    EXPECT_EQ(Local("cross-promo-app.xml"), WriteXml(shortApp));
}

// Drives the canvas directly with packages made by hand, so no documents or pictures need to be
// downloaded.
class CrossPromoCanvasTest : public OnlineFixture {
protected:
    CrossPromoCanvasTest() {
        // Has to be set before Load, since loading the scene is what would start a run.
        SetSetting("crossPromoStorageURL", "");  // no run by itself: the tests launch the canvas
        Load("main_menu");
        canvas = engine->FindObjectOfType<CrossPromoCanvas>();
    }
    // The pictures are left null, and the extra attributes are added after the two that SampleApp
    // supplies.
    CrossPromoLaunchPackage VideoPackage(CrossPromoOrientation orientation, std::vector<CrossPromoAttribute> extra) {
        CrossPromoLaunchPackage package{SampleApp(CrossPromoType::video, orientation), nullptr, nullptr};
        for (auto& attribute : extra) package.app.crossPromoAttributes.push_back(attribute);
        return package;
    }
    engine::AudioSource* Source(const char* name, float volume) {
        engine::SceneObject* object = engine->CreateObject(name);
        auto* source = object->AddComponent<engine::AudioSource>();
        source->SetVolume(volume);
        return source;
    }
    // Borrowed from the loaded scene, never deleted here.
    CrossPromoCanvas* canvas = nullptr;
};

TEST_F(CrossPromoCanvasTest, AVideoMutesAllButTheExceptionsAndClosingRestoresTheVolumes) {
    std::vector<std::pair<engine::AudioSource*, float>> before;
    // Taken before the three test sources are made, so it holds just what the scene brought along.
    // Those sources must get their volumes back as well.
    for (auto* source : engine->FindObjectsOfType<engine::AudioSource>(true)) before.emplace_back(source, source->Volume());
    auto* music = Source("Music", 0.7f);
    auto* effects = Source("Effects", 0.35f);
    auto* kept = Source("Kept", 0.5f);
    canvas->muteExceptions = {kept};
    canvas->LaunchNotification(VideoPackage(CrossPromoOrientation::horizontal, {}));
    EXPECT_EQ(music->Volume(), 0);
    EXPECT_EQ(effects->Volume(), 0);
    EXPECT_EQ(kept->Volume(), 0.5f);
    // A second notification before closing: it gives the volumes back, then mutes again.
    canvas->LaunchNotification(VideoPackage(CrossPromoOrientation::vertical, {}));
    // If the second launch had noted the volumes while they were still muted, it would have saved
    // 0 and the close below would restore silence instead of 0.7.
    EXPECT_EQ(music->Volume(), 0);
    canvas->CloseNotification();
    EXPECT_EQ(music->Volume(), 0.7f);
    EXPECT_EQ(effects->Volume(), 0.35f);
    EXPECT_EQ(kept->Volume(), 0.5f);
    for (auto& [source, volume] : before) EXPECT_EQ(source->Volume(), volume);
    // An emptied list keeps a later close from putting these old volumes back over newer ones.
    EXPECT_TRUE(canvas->mutedAudioSources.empty());
}

TEST_F(CrossPromoCanvasTest, AnInterstitialMutesNothing) {
    auto* music = Source("Music", 0.7f);
    canvas->LaunchNotification({SampleApp(CrossPromoType::interstitial, CrossPromoOrientation::vertical), nullptr, nullptr});
    EXPECT_EQ(music->Volume(), 0.7f);
    EXPECT_TRUE(canvas->verticalInterstitialTarget->root()->ActiveSelf());
}

TEST_F(CrossPromoCanvasTest, TheBackKeyClosesTheNotificationAndThenBelongsToTheMenuAgain) {
    auto* music = Source("Music", 0.7f);
    KeyEventHandler* keys = KeyEventHandler::instance();
    // Kept as a bare pointer just to compare identity later on.
    ICloseEventHandler* menu = keys->currentCloseHandler.get();
    ASSERT_NE(menu, nullptr) << "the main menu asks whether to quit";
    canvas->LaunchNotification(VideoPackage(CrossPromoOrientation::horizontal, {}));
    keys->FireCloseEvent();  // the back key
    // Sound and playback are checked before any frame has run: they end within the key event
    // itself, while the layout is given Run(0.7) to disappear.
    EXPECT_EQ(music->Volume(), 0.7f);
    EXPECT_FALSE(canvas->horizontalVideoTarget->videoPlayer->IsPlaying());
    Run(0.7);
    EXPECT_FALSE(canvas->horizontalVideoTarget->root()->ActiveSelf());
    // The key press must be used up by the notification. Passed on to the menu's handler as well,
    // it would open the quit question.
    EXPECT_FALSE(DialogWindowsController::instance->currentWindow->dialogWindow->ActiveSelf()) << "no quit question";
    EXPECT_EQ(keys->currentCloseHandler.get(), menu);

    // The second round closes without a key event, to show that this way too returns the back key
    // to the menu.
    canvas->LaunchNotification({SampleApp(CrossPromoType::interstitial, CrossPromoOrientation::vertical), nullptr, nullptr});
    EXPECT_EQ(keys->currentCloseHandler.get(), canvas);
    canvas->CloseNotification();  // its close button
    EXPECT_EQ(keys->currentCloseHandler.get(), menu);
}

// Crossed means that the video's orientation differs from the layout's. A vertical video in the
// horizontal layout is scaled in x, a horizontal one in the vertical layout in y, both by the same
// factor.
TEST_F(CrossPromoCanvasTest, TheVideoRectangleIsScaledInTheCrossedLayoutsOnly) {
    struct Case {
        CrossPromoOrientation layout;
        std::vector<CrossPromoAttribute> attributes;
        glm::vec2 scale;
    };
    // 0.5625 squared, about 0.3164, the factor VideoScale gives for 1280x720.
    const float c = (720.0f / 1280) * (720.0f / 1280);
    const Case cases[] = {
        {CrossPromoOrientation::horizontal, {{"videoOrientation", "vertical"}, {"videoSize", "1280x720"}}, {c, 1}},
        {CrossPromoOrientation::vertical, {{"videoOrientation", "horizontal"}, {"videoSize", "1280x720"}}, {1, c}},
        {CrossPromoOrientation::horizontal, {{"videoOrientation", "horizontal"}, {"videoSize", "1280x720"}}, {1, 1}},
        {CrossPromoOrientation::vertical, {{"videoOrientation", "vertical"}, {"videoSize", "1280x720"}}, {1, 1}},
        {CrossPromoOrientation::horizontal, {{"videoOrientation", "vertical"}}, {1, 1}},  // no size: unscaled
        {CrossPromoOrientation::horizontal, {{"videoOrientation", "vertical"}, {"videoSize", "wide"}}, {1, 1}},
        {CrossPromoOrientation::horizontal, {{"videoOrientation", "vertical"}, {"videoSize", "1280x720"}}, {c, 1}},  // again: not compounded
    };
    // The cases share one canvas on purpose. The scale must be set anew at each launch: if it were
    // multiplied into the old one, the third row would still show 0.3164 and the last about 0.1.
    for (const Case& k : cases) {
        canvas->LaunchNotification(VideoPackage(k.layout, k.attributes));
        auto& target = k.layout == CrossPromoOrientation::horizontal ? canvas->horizontalVideoTarget : canvas->verticalVideoTarget;
        glm::vec3 scale = target->videoRenderer->sceneObject().transform.localScale();
        EXPECT_FLOAT_EQ(scale.x, k.scale.x);
        EXPECT_FLOAT_EQ(scale.y, k.scale.y);
        canvas->CloseNotification();
    }
}

}  // namespace

namespace {

// A two-second test video made by ffmpeg, or empty when ffmpeg is not installed.
std::string MakeVideo(const engine::test::TempFolder& temp, const char* size) {
    std::string path = (temp.Path() / "clip.mp4").string();
    // The mpeg4 encoder is built into ffmpeg and needs no extra library. With faststart the index
    // is moved to the front of the file, so playback can begin before the whole clip has arrived.
    std::string command = std::string("ffmpeg -loglevel error -y -f lavfi -i testsrc=size=") + size +
                          ":rate=30 -t 2 -c:v mpeg4 -pix_fmt yuv420p -movflags +faststart " + path + " 2>/dev/null";
    // A missing ffmpeg and a failed conversion look the same from here: both give an empty string,
    // and the caller skips its test.
    if (std::system(command.c_str()) != 0) return "";
    return ReadFile(path);
}

TEST_F(CrossPromo, AVideoPromotionPlaysInItsRectangleAndStopsWhenClosed) {
    engine::test::TempFolder temp;
    std::string video = MakeVideo(temp, "320x180");
    if (video.empty()) GTEST_SKIP() << "ffmpeg is not installed";
    CrossPromoApp app = SampleApp(CrossPromoType::video, CrossPromoOrientation::horizontal);
    app.crossPromoAttributes.push_back({"videoOrientation", "horizontal"});
    app.crossPromoAttributes.push_back({"videoSize", "320x180"});
    ServeDocuments(app);
    server.Serve("promo/videos/clip.mp4", WebTestServer::Ok(video));
    Load("main_menu");
    auto& target = Canvas().horizontalVideoTarget;
    // Waits for a third frame, so that a player stuck on its first picture does not pass.
    ASSERT_GT(FramesUntil([&] { return target->videoPlayer->FramesShown() > 2; }), 0);
    auto* image = target->videoRenderer->sceneObject().GetComponent<engine::Image>();
    ASSERT_TRUE(image->sprite);
    // The sprite takes the size of the video frames, 320 by 180, not that of the rectangle it is
    // drawn in.
    EXPECT_EQ(image->sprite->rect.width, 320);
    EXPECT_EQ(image->sprite->rect.height, 180);
    EXPECT_EQ(target->appNameText->text, "Block Tower <&> ünïcode");
    target->closeButton->onClick.Invoke();
    // Playback has to stop with the click itself. Hiding the layout is allowed the time of the Run
    // below.
    EXPECT_FALSE(target->videoPlayer->IsPlaying());
    Run(0.7);
    EXPECT_FALSE(target->root()->ActiveSelf());
}

TEST_F(CrossPromo, AnUnreachableVideoLeavesTheNotificationUpWithoutFrames) {
    CrossPromoApp app = SampleApp(CrossPromoType::video, CrossPromoOrientation::vertical);
    ServeDocuments(app);  // the video itself is not served: 404
    Load("main_menu");
    auto& target = Canvas().verticalVideoTarget;
    // The layout comes up although the clip cannot be fetched, so showing it does not depend on
    // the video.
    ASSERT_GT(FramesUntil([&] { return target->root()->ActiveSelf(); }), 0);
    // The player gives up on the 404 and lets go of its stream; the notification stays up.
    ASSERT_GT(FramesUntilLogged("Video could not be played: " + server.Base() + "promo/videos/clip.mp4"), 0);
    EXPECT_FALSE(target->videoPlayer->IsPlaying());
    EXPECT_EQ(target->videoPlayer->FramesShown(), 0);
    EXPECT_TRUE(target->root()->ActiveSelf());
    Canvas().CloseNotification();
}

}  // namespace
