// The geolocation lookup, the JSON loader and the small platform facts of the bootstrap.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "game/services/data/IPManager.h"
#include "game/services/data/JSONManager.h"
#include "game/services/data/VUtils.h"
#include "tests/game/services/OnlineFixture.h"

using namespace Velkor::Data;
using Velkor::Common::VUtils;

namespace {

// Feeds answers straight to the parser, without a server. The log capture is created first because
// the failure is told apart by its log line as well as by the empty result.
TEST(GeoLocationAnswer, FailureAnswersAndTheRewrittenKey) {
    engine::LogCapture log;
    EXPECT_FALSE(IPManager::ReadAnswer(R"({"status": "fail", "message": "private range", "query": "10.0.0.1"})"));
    EXPECT_TRUE(log.Contains("IP-API error"));

    // Without the blank after the colon it is not the failure text: it reads as data.
    auto unspaced = IPManager::ReadAnswer(R"({"status":"fail","query":"10.0.0.1"})");
    ASSERT_TRUE(unspaced);
    EXPECT_EQ(unspaced->status, "fail");
    EXPECT_TRUE(log.Contains("IPManager loaded data [10.0.0.1]"));

    // Every "as" in quotes becomes "asName", a value as well as the key.
    auto info = IPManager::ReadAnswer(R"({"status":"success","country":"Norway","as":"AS1 Net","org":"as",)"
                                      R"("isp":"\"as\"","lat":59.9,"lon":10.75,"query":"1.2.3.4"})");
    // The key "as" becomes "asName" and fills that field, and the org value "as" turns into
    // "asName" too. In isp a backslash stands before the closing quote, so the quoted text does
    // not match, and the answer must still parse.
    ASSERT_TRUE(info);
    EXPECT_EQ(info->asName, "AS1 Net");
    EXPECT_EQ(info->org, "asName");
    EXPECT_EQ(info->country, "Norway");
    EXPECT_EQ(info->lat, "59.9");  // numbers are kept as text
    EXPECT_EQ(info->lon, "10.75");
    // A key that is absent from the answer leaves its field empty and does not refuse the record.
    EXPECT_EQ(info->city, "");

    // An array is valid JSON but not a record. It and the malformed text below give an empty
    // result rather than an exception.
    EXPECT_FALSE(IPManager::ReadAnswer("[1, 2]"));
    EXPECT_FALSE(IPManager::ReadAnswer("{not json"));
}

// Builds addresses without sending anything. A default request asks for the caller's own address
// and ends in /json. One that is not for the own address gets a slash and the IP, so an empty IP
// leaves the slash at the end.
TEST(GeoLocationAnswer, RequestAddresses) {
    ::setenv("GAME_SETTING_ipApiServerURL", "http://127.0.0.1:9", 1);
    GeoLocationRequest own;
    EXPECT_EQ(IPManager::RequestAddress(own), "http://127.0.0.1:9/json");
    GeoLocationRequest other{nullptr, false, ""};
    EXPECT_EQ(IPManager::RequestAddress(other), "http://127.0.0.1:9/json/");
    other.ip = "8.8.4.4";
    EXPECT_EQ(IPManager::RequestAddress(other), "http://127.0.0.1:9/json/8.8.4.4");
    ::unsetenv("GAME_SETTING_ipApiServerURL");
}

class DataServices : public OnlineFixture {};

TEST_F(DataServices, TheBootstrapLogsTheCountryOfItsOwnAddress) {
    // Served before Load, because the bootstrap sends its own lookup during startup.
    server.Serve("ip/json", WebTestServer::Ok(R"({"status":"success","country":"Iceland","as":"AS9","query":"5.6.7.8"})"));
    Load("main_menu");
    ASSERT_GT(FramesUntilLogged("Iceland"), 0);
    EXPECT_TRUE(log.Contains("IPManager loaded data [5.6.7.8]"));
    ASSERT_TRUE(IPManager::instance);
    ASSERT_TRUE(JSONManager::instance);
    ASSERT_TRUE(VUtils::instance);
}

TEST_F(DataServices, FailedLookupsDeliverNone) {
    const std::pair<const char*, WebTestServer::Answer> failures[] = {
        {"404", WebTestServer::Status(404)},
        {"the failure answer", WebTestServer::Ok(R"({"status": "fail", "query": ""})")},
        {"garbage", WebTestServer::Garbage()},
        {"a 100 MB body", WebTestServer::Endless()},
    };
    // Nothing is served at ip/json yet, so the bootstrap's own lookup fails and adds one load
    // error to the count at the end.
    Load("main_menu");
    for (const auto& [what, answer] : failures) {
        SCOPED_TRACE(what);
        server.Serve("ip/json/9.9.9.9", answer);
        // The callback holds references to these two locals, so each round has to wait for its
        // call before they go out of scope.
        int calls = 0;
        bool gotNone = false;
        IPManager::instance->GetGeoLocation({[&](const std::optional<GeoLocationInfo>& info) {
                                                 ++calls;
                                                 gotNone = !info;
                                             },
                                             false, "9.9.9.9"});
        ASSERT_GT(FramesUntil([&] { return calls > 0; }), 0);
        EXPECT_TRUE(gotNone);
    }
    // The 404, the garbage and the oversized body make three, and the bootstrap makes four. The
    // failure answer arrives intact and is counted by its own line below instead.
    EXPECT_EQ(log.Count("IPManager data load error"), 4);  // with the bootstrap's own, unserved
    EXPECT_EQ(log.Count("IP-API error"), 1);
}

struct Score {
    std::string player;
    int points = 0;
    // The generated reader requires both keys and throws when one is missing or has the wrong
    // type.
    NLOHMANN_DEFINE_TYPE_INTRUSIVE(Score, player, points)
};

TEST_F(DataServices, JsonRecordsFromTheWebAndFromFiles) {
    Load("main_menu");
    JSONManager& json = *JSONManager::instance;
    server.Serve("score.json", WebTestServer::Ok(R"({"player":"ann","points":12})"));
    // Well-formed JSON whose points cannot be read as an int, so the download succeeds and the
    // conversion fails.
    server.Serve("bad.json", WebTestServer::Ok(R"({"player":"ann","points":"many"})"));
    std::optional<Score> got;
    int errors = 0;
    bool loadError = false;
    auto onError = [&](const JSONDataError& error) {
        ++errors;
        loadError = error.GetErrorType() == std::type_index(typeid(JSONDataLoadError));
    };
    json.GetJSONDataFromWWW<Score>(server.Base() + "score.json", [&](const Score& s) { got = s; }, onError);
    json.GetJSONDataFromWWW<Score>(server.Base() + "missing.json", [&](const Score& s) { got = s; }, onError);
    json.GetJSONDataFromWWW<Score>(server.Base() + "bad.json", [&](const Score& s) { got = s; }, onError);
    // The three requests may finish in any order, so the wait is for one record and two errors
    // together. It also keeps the captured locals alive until the last callback.
    ASSERT_GT(FramesUntil([&] { return got && errors == 2; }), 0);
    EXPECT_EQ(got->player, "ann");
    EXPECT_EQ(got->points, 12);
    // Holds the verdict on whichever error came last, not on both.
    EXPECT_TRUE(loadError);
    EXPECT_FALSE(JSONDataError().GetErrorType());
    EXPECT_TRUE(log.Contains(server.Base() + "score.json"));

    std::string path = VUtils::DATA_PATH() + "score.json";
    // Nothing has been saved yet: a missing file gives an empty result, just as the broken one
    // does at the end.
    EXPECT_FALSE(JSONManager::LoadJSONFromFile<Score>(path));
    ASSERT_TRUE(JSONManager::SaveJSONToFile(path, Score{"bo", 1234567}, true));
    ASSERT_TRUE(JSONManager::SaveJSONToFile(path, Score{"bo", 5}));  // shorter: no tail of the old text
    EXPECT_TRUE(VUtils::FileExists(path));
    auto loaded = JSONManager::LoadJSONFromFile<Score>(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->points, 5);
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // next line reads it.
    std::ofstream(path) << "{broken";
    EXPECT_FALSE(JSONManager::LoadJSONFromFile<Score>(path));
}

TEST_F(DataServices, TheDataFolderIsThePreferencesFolder) {
    // The path ends in a slash, so callers can append a file name directly.
    EXPECT_EQ(VUtils::DATA_PATH(), folder.Path().string() + "/");
    EXPECT_EQ(VUtils::BUNDLE_ID(), "test.this.game");
    // Done last, because from here on the preferences have no folder and the path is empty.
    engine::Preferences::OpenInMemory();
    EXPECT_EQ(VUtils::DATA_PATH(), "");  // nothing is written then
}

}  // namespace
