// Analytics events: the fields of each event the game sends, the queue file across runs and
// kills, its size bound, and batches to a loopback collector that keep the events whenever
// the collector fails, without the frames ever waiting on the network.
#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "LoopbackCollector.h"
#include "ServicesFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/services/ServicesDebugPage.h"
#include "game/services/ads/AdConsent.h"

using nlohmann::json;

namespace {

// Puts an analytics service on a queue file in the test's folder, sends events through the game's
// facade or straight to the service, and compares the queue in memory, the file and what a
// loopback collector received. Install comes first in each test that sends events, and Load must
// come before Facade(), whose object the scene brings. Batches move only when the service is
// pumped: some tests call Pump with a clock value of their own, others let the frames do it. The
// constructor stores a yes to consent, so uploads are allowed unless a test changes the answer.
class AnalyticsTest : public ServicesFixture {
protected:
    AnalyticsTest() { StoreAdConsent(AdConsent::personalised); }

    // The path stays the same for the whole test, so a second Install reads what the first one
    // left, as the next run of the game would.
    std::filesystem::path QueueFile() const { return folder.Path() / "analytics_queue.jsonl"; }
    // An analytics service of this test's own, on the queue file.
    LocalAnalytics& Install(std::string collector = "", double timeout = 10, size_t maxBytes = 512 * 1024) {
        LocalAnalytics::Config config;
        config.queueFile = QueueFile();
        config.collectorUrl = std::move(collector);
        config.timeoutSeconds = timeout;
        config.maxQueueBytes = maxBytes;
        // The consent is read at each call and not copied, so a test can change the answer without
        // installing a new service.
        config.mayUpload = [] { return StoredAdConsent() == AdConsent::personalised; };
        // Ownership passes to NAnalytics. Use the reference of the latest Install, not one from
        // before it.
        NAnalytics::InstallSdk(std::make_unique<LocalAnalytics>(std::move(config)));
        return NAnalytics::Sdk();
    }
    NAnalytics& Facade() { return *NAnalytics::inst; }
    std::vector<json> FileEvents() const {
        std::vector<json> events;
        std::istringstream lines(engine::test::ReadBytes(QueueFile()));
        // The file holds one JSON object per line. A damaged line makes the parse throw, so
        // reading the file also checks that each line is whole.
        for (std::string line; std::getline(lines, line);) events.push_back(json::parse(line));
        return events;
    }
    // The order matters to the callers: "Parkour_0" is the oldest event and "Backflip" the newest.
    void AddThreeEvents() {
        Facade().OnCoinsEarn(100, "Parkour_0");
        Facade().OnCoinsEarn(640, "watch_ad_for_coins");
        Facade().OnCoinsSpend(250, MoneySpendType::BuyStunt, "Backflip");
    }
    // Pumps the service (as the frames do) until its batch came back; the network takes
    // what it takes, the bound only stops a broken test.
    void WaitForBatch(LocalAnalytics& sdk, double now) {
        // 2000 rounds of 10 ms bound the wait at about 20 s. The clock value given to Pump stands
        // still, so a failed batch is not tried again inside this loop.
        for (int i = 0; i < 2000 && sdk.Sending(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            sdk.Pump(now);
        }
        // A fatal failure here leaves only this helper; the calling test goes on to its own
        // checks.
        ASSERT_FALSE(sdk.Sending()) << "the batch never came back";
    }
};

// The lambdas capture nothing, so they convert to the plain function pointer. The expected object
// lists only the fields that matter to the case.
struct EventCase {
    const char* name;
    void (*send)(NAnalytics&);
    json expected;
    friend void PrintTo(const EventCase& c, std::ostream* out) { *out << c.name; }
};

class EventFieldsTest : public AnalyticsTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(EventFieldsTest, CarriesTheFieldsOfItsKind) {
    Install();
    Load("main_menu");
    GetParam().send(Facade());
    // Exactly one event also shows that loading the menu sends none of its own.
    ASSERT_EQ(NAnalytics::Sdk().Queue().Events().size(), 1u);
    json event = json::parse(NAnalytics::Sdk().Queue().Events().back().line);
    // A field the event lacks reads as null, so it fails the comparison under its own name.
    for (auto& [key, value] : GetParam().expected.items()) EXPECT_EQ(event[key], value) << key;
    // The value changes from run to run, so only its type is checked.
    EXPECT_TRUE(event["time"].is_number_integer());
    EXPECT_EQ(FileEvents().back(), event) << "the file holds what the queue holds";
}

INSTANTIATE_TEST_SUITE_P(
    Events, EventFieldsTest,
    ::testing::Values(
        EventCase{"levelReward", [](NAnalytics& a) { a.OnCoinsEarn(50, "Parkour_3"); },
                  {{"kind", "resource"}, {"flow", "source"}, {"currency", "money"}, {"amount", 50.0},
                   {"itemType", "Earn"}, {"itemId", "Parkour_3"}}},
        EventCase{"coinRoll", [](NAnalytics& a) { a.OnCoinsEarn(1998, "watch_ad_for_coins"); },
                  {{"flow", "source"}, {"amount", 1998.0}, {"itemType", "Earn"}, {"itemId", "watch_ad_for_coins"}}},
        EventCase{"stunt", [](NAnalytics& a) { a.OnCoinsSpend(300, MoneySpendType::BuyStunt, "Backflip"); },
                  {{"flow", "sink"}, {"currency", "money"}, {"amount", 300.0}, {"itemType", "BuyStunt"},
                   {"itemId", "Backflip"}}},
        EventCase{"weapon", [](NAnalytics& a) { a.OnCoinsSpend(900, MoneySpendType::BuyWeapon, "Axe"); },
                  {{"flow", "sink"}, {"itemType", "BuyWeapon"}, {"itemId", "Axe"}}},
        EventCase{"outfitRoll", [](NAnalytics& a) { a.OnCoinsSpend(700, MoneySpendType::BuyLootbox, "outfit_lootbox"); },
                  {{"flow", "sink"}, {"itemType", "BuyLootbox"}, {"itemId", "outfit_lootbox"}}},
        EventCase{"jumpLevel", [](NAnalytics& a) { a.OnCoinsSpend(150, MoneySpendType::BuyUpgrade, "Force_2"); },
                  {{"flow", "sink"}, {"amount", 150.0}, {"itemType", "BuyUpgrade"}, {"itemId", "Force_2"}}},
        EventCase{"rotateLevel", [](NAnalytics& a) { a.OnCoinsSpend(150, MoneySpendType::BuyUpgrade, "Rotate_0"); },
                  {{"itemType", "BuyUpgrade"}, {"itemId", "Rotate_0"}}},
        EventCase{"tutorialStep", [](NAnalytics& a) { a.TutorialProgression(3); },
                  {{"kind", "progression"}, {"status", "complete"}, {"progression01", "tutorial"},
                   {"progression02", "simple"}, {"score", 3}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnalyticsTest, TheQueueOutlivesARunAndAKillInTheMiddleOfALine) {
    Install();
    Load("main_menu");
    AddThreeEvents();
    // A kill while the next line was being written.
    std::string bytes = engine::test::ReadBytes(QueueFile());
    // The added text has neither a closing brace nor a line end, so a careless append would be
    // glued onto it.
    engine::test::WriteBytes(QueueFile(), bytes + R"({"kind":"resource","flow":"so)");

    engine::LogCapture log;
    // Stands for the next run: it reads the three whole lines and drops the torn one.
    LocalAnalytics& next = Install();
    EXPECT_TRUE(log.Contains("Analytics queue: dropped 1 unreadable lines of " + QueueFile().string()));
    ASSERT_EQ(next.Queue().Events().size(), 3u);
    next.AddProgressionEvent(ProgressionStatus::complete, "tutorial", "simple", 1);
    std::vector<json> events = FileEvents();
    ASSERT_EQ(events.size(), 4u) << "the new line does not join the unfinished one";
    EXPECT_EQ(events[0]["itemId"], "Parkour_0");
    // The stored events hold the numbers 1 to 3, so the new one gets 4 and the torn line uses up
    // none.
    EXPECT_EQ(events[3]["seq"], 4) << "numbering goes on from the last run";
}

TEST_F(AnalyticsTest, AFullQueueDropsItsOldestEvents) {
    // 600 bytes is too little for the eight events below, so the oldest have to give way.
    LocalAnalytics& sdk = Install("", 10, 600);
    engine::LogCapture log;
    for (int i = 0; i < 8; ++i) sdk.AddResourceEvent(ResourceFlowType::source, "money", 1, "Earn", "event_" + std::to_string(i));
    // The events are about the same length, so one new event pushes out one old event at a time.
    EXPECT_TRUE(log.Contains("Analytics queue is full: dropped the 1 oldest events"));
    std::vector<json> events = FileEvents();
    ASSERT_FALSE(events.empty());
    // The limit holds for the file on disk as well, not just for the list in memory.
    EXPECT_LE(engine::test::ReadBytes(QueueFile()).size(), 600u);
    EXPECT_EQ(events.back()["itemId"], "event_7");
    EXPECT_NE(events.front()["itemId"], "event_0");
    EXPECT_EQ(events.size(), sdk.Queue().Events().size());
}

TEST_F(AnalyticsTest, ACollectorReceivesTheBatchAndTheQueueEmpties) {
    LoopbackCollector collector(LoopbackCollector::Mode::ok);
    LocalAnalytics& sdk = Install(collector.Url());
    Load("main_menu");
    AddThreeEvents();
    // The service takes the time from its caller; 100 is just a starting point for this test's
    // clock.
    sdk.Pump(100);
    // Pump only starts the batch and returns; the answer is picked up by a later Pump.
    ASSERT_TRUE(sdk.Sending());
    WaitForBatch(sdk, 100);
    ASSERT_EQ(collector.Bodies().size(), 1u);
    json batch = json::parse(collector.Bodies()[0]);
    // All waiting events travel in one request, as a JSON array with the oldest first.
    ASSERT_EQ(batch.size(), 3u);
    EXPECT_EQ(batch[0]["itemId"], "Parkour_0");
    EXPECT_EQ(batch[2]["itemType"], "BuyStunt");
    // Once the collector has accepted the batch, its events leave both the memory and the file.
    EXPECT_TRUE(sdk.Queue().Events().empty());
    EXPECT_TRUE(FileEvents().empty());
}

// When refused is set, the service gets an address that turns connections away, and the mode of
// the running collector plays no part.
struct FailureCase {
    const char* name;
    LoopbackCollector::Mode mode;
    bool refused;
    friend void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }
};

class CollectorFailureTest : public AnalyticsTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CollectorFailureTest, KeepsTheEventsAndTriesAgainLater) {
    LoopbackCollector collector(GetParam().mode);
    // The short timeout of 0.5 s keeps the case with the silent collector quick.
    LocalAnalytics& sdk = Install(GetParam().refused ? LoopbackCollector::RefusedUrl() : collector.Url(), 0.5);
    Load("main_menu");
    AddThreeEvents();
    engine::LogCapture log;
    sdk.Pump(100);
    WaitForBatch(sdk, 100);
    bool kept = false;
    // The reason between the brackets depends on the kind of failure, so only the start and the
    // end of the line are compared.
    for (const engine::LogLine& line : log.Lines())
        kept = kept || (line.text.starts_with("Analytics: sending failed (") && line.text.ends_with("), 3 events kept"));
    EXPECT_TRUE(kept) << sdk.LastSendResult();
    EXPECT_EQ(sdk.Queue().Events().size(), 3u);
    EXPECT_EQ(FileEvents().size(), 3u);
    // The failure was noted at clock value 100, so the wait runs from there: one second short of
    // it nothing is sent, and at the exact value the next try starts.
    sdk.Pump(100 + sdk.Settings().firstRetrySeconds - 1);
    EXPECT_FALSE(sdk.Sending()) << "waits before trying again";
    sdk.Pump(100 + sdk.Settings().firstRetrySeconds);
    EXPECT_TRUE(sdk.Sending());
}

INSTANTIATE_TEST_SUITE_P(Collectors, CollectorFailureTest,
                         ::testing::Values(FailureCase{"refused", LoopbackCollector::Mode::ok, true},
                                           FailureCase{"error500", LoopbackCollector::Mode::error500, false},
                                           FailureCase{"timeOut", LoopbackCollector::Mode::silent, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnalyticsTest, FramesRunOnWhileASlowCollectorHoldsTheBatch) {
    // This collector takes the request but holds back its answer until Release is called.
    LoopbackCollector collector(LoopbackCollector::Mode::held);
    LocalAnalytics& sdk = Install(collector.Url());
    Load("main_menu");
    AddThreeEvents();
    uint64_t before = engine::Time::FrameCount();
    Run(2);  // the bootstrap's analytics facade pumps the service every frame
    // 2 s at 60 frames a second are 120 frames; a frame that waited for the network would break
    // off or delay this run.
    EXPECT_EQ(engine::Time::FrameCount(), before + 120);
    EXPECT_TRUE(sdk.Sending());
    EXPECT_EQ(collector.Answered(), 0) << "every frame ran while the collector had not answered";
    // Events stay queued while their batch is under way, so a kill at this point would not lose
    // them.
    EXPECT_EQ(sdk.Queue().Events().size(), 3u);

    collector.Release();
    // Real frames are run here instead of WaitForBatch, because the facade's own pumping is what
    // has to bring the batch home.
    for (int i = 0; i < 2000 && sdk.Sending(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        engine->Frame(frame);
    }
    EXPECT_FALSE(sdk.Sending());
    EXPECT_TRUE(sdk.Queue().Events().empty());
}

TEST_F(AnalyticsTest, NothingLeavesTheMachineWithoutAYesOrWithoutACollector) {
    LoopbackCollector collector(LoopbackCollector::Mode::ok);
    // Replaces the yes stored by the constructor before the service is pumped for the first time.
    StoreAdConsent(AdConsent::nonPersonalised);
    LocalAnalytics& sdk = Install(collector.Url());
    Load("main_menu");
    AddThreeEvents();
    Run(1);
    EXPECT_FALSE(sdk.Sending());

    // A player who has not answered yet counts the same as one who said no.
    StoreAdConsent(AdConsent::unknown);
    Run(1);
    EXPECT_FALSE(sdk.Sending());

    // The yes comes back while the service with a collector is still installed, but no frame runs
    // before the next Install, so that service gets no chance to send.
    StoreAdConsent(AdConsent::personalised);
    LocalAnalytics& offline = Install("");
    offline.AddProgressionEvent(ProgressionStatus::complete, "tutorial", "simple", 0);
    Run(1);
    EXPECT_FALSE(offline.Sending());
    EXPECT_TRUE(collector.Bodies().empty());
    // The three events of the first service were read back from the file, and the new one makes
    // four.
    EXPECT_EQ(offline.Queue().Events().size(), 4u);
}

TEST_F(AnalyticsTest, TheCollectorAddressComesFromTheEnvironmentAndMustBeHttp) {
    ::setenv("GAME_ANALYTICS_URL", "http://127.0.0.1:9/events", 1);
    EXPECT_EQ(LocalAnalytics::CollectorUrlFromSettings(), "http://127.0.0.1:9/events");
    engine::LogCapture log;
    ::setenv("GAME_ANALYTICS_URL", "file:///etc/passwd", 1);
    // A refused address gives the same empty text as no collector at all, so events are still
    // queued but not sent.
    EXPECT_EQ(LocalAnalytics::CollectorUrlFromSettings(), "");
    EXPECT_TRUE(log.Contains("Analytics collector 'file:///etc/passwd' is not an http or https address: nothing is sent"));
    ::unsetenv("GAME_ANALYTICS_URL");
    // With the variable gone the value comes from the settings; removing it also keeps it away
    // from later tests in this process.
    EXPECT_EQ(LocalAnalytics::CollectorUrlFromSettings(), "") << "the shipped settings set no collector";
}

TEST_F(AnalyticsTest, TheDebugPageListsTheAdvertStateAndTheLatestEventsNewestFirst) {
    Install();
    Load("main_menu");
    AddThreeEvents();
    std::vector<std::string> lines = ServicesDebugLines();
    // Four fixed lines and three events make seven. The check is fatal because the lines are read
    // by index below.
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[0], "ads wrapper: initialised");
    // The consent is already stored, so the wrapper has started, but no time has passed since the
    // load for an advert to become ready.
    EXPECT_EQ(lines[1], "ads: consent personalised, interstitial not ready, rewarded not ready, fill");
    EXPECT_EQ(lines[2], "analytics: 3 events queued, no collector, nothing sent");
    EXPECT_EQ(lines[3], "latest events:");
    // The first two characters are the list's indent and not part of the JSON.
    EXPECT_EQ(json::parse(lines[4].substr(2))["itemId"], "Backflip");
    EXPECT_EQ(json::parse(lines[6].substr(2))["itemId"], "Parkour_0");
}

}  // namespace
