#include "engine/io/PreferencesStore.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <bit>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <csignal>
#include <cstring>
#include <limits>

#include "engine/core/Log.h"
#include "tests/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

class PreferencesStoreTest : public ::testing::Test {
protected:
    TempFolder folder;
    fs::path file = folder.Path() / "prefs.json";
};

std::string Numbered(char prefix, size_t index) {
    std::string key(1, prefix);
    key += std::to_string(index);
    return key;
}

int WarningCount(const LogCapture& capture) {
    int count = 0;
    for (const LogLine& line : capture.Lines()) count += line.level == LogLevel::warning;
    return count;
}

TEST_F(PreferencesStoreTest, RoundTripsEveryTypeExactly) {
    const float floats[] = {0.1f,    1.0f / 3.0f,  -0.0f,   0.5f,     FLT_MIN, std::numeric_limits<float>::denorm_min(),
                            FLT_MAX, -FLT_MAX,     16777216.0f, 1e-30f, 123456.789f};
    const int32_t ints[] = {0, -1, 500, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    const std::string strings[] = {"", "say \"hi\" \\ back\\slash", "line\nbreak\ttab", "Ünïcödé ✓ 日本 🎮",
                                   std::string("nul\0inside", 10), "\x01\x1f control"};
    {
        PreferencesStore store(file);
        for (size_t i = 0; i < std::size(floats); ++i) store.SetFloat(Numbered('f', i), floats[i]);
        for (size_t i = 0; i < std::size(ints); ++i) store.SetInt(Numbered('i', i), ints[i]);
        for (size_t i = 0; i < std::size(strings); ++i) store.SetString(Numbered('s', i), strings[i]);
        store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store.SetFloat("inf", std::numeric_limits<float>::infinity());
        store.SetFloat("-inf", -std::numeric_limits<float>::infinity());
        store.SetString("ключ \"key\"", "value");
        ASSERT_TRUE(store.Save());
    }
    LogCapture log;
    const PreferencesStore loaded(file);
    for (size_t i = 0; i < std::size(floats); ++i) {
        const float value = loaded.GetFloat(Numbered('f', i), 42.0f);
        EXPECT_EQ(std::bit_cast<uint32_t>(value), std::bit_cast<uint32_t>(floats[i])) << "float " << floats[i];
    }
    for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(loaded.GetInt(Numbered('i', i), 42), ints[i]);
    for (size_t i = 0; i < std::size(strings); ++i) EXPECT_EQ(loaded.GetString(Numbered('s', i)), strings[i]);
    EXPECT_TRUE(std::isnan(loaded.GetFloat("nan")));
    EXPECT_EQ(loaded.GetFloat("inf"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(loaded.GetFloat("-inf"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(loaded.GetString("ключ \"key\""), "value");
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PreferencesStoreTest, FileIsReadableJsonGroupedByType) {
    PreferencesStore store(file);
    store.SetInt("money", 500);
    store.SetFloat("musicVolume", 0.5f);
    store.SetString("currentLevel", "Parkour_3");
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadBytes(file),
              "{\n"
              "  \"floats\": {\n    \"musicVolume\": 0.5\n  },\n"
              "  \"ints\": {\n    \"money\": 500\n  },\n"
              "  \"strings\": {\n    \"currentLevel\": \"Parkour_3\"\n  }\n"
              "}\n");
}

TEST_F(PreferencesStoreTest, ReadingAnotherTypeGivesTheDefaultAlsoAfterReload) {
    PreferencesStore store(file);
    store.SetInt("whole", 1);
    store.SetFloat("real", 1.0f);
    store.SetString("text", "1");
    store.SetInt("changed", 7);
    store.SetFloat("changed", 2.5f);  // replaces the int
    ASSERT_TRUE(store.Save());

    const PreferencesStore reloaded(file);
    for (const PreferencesStore* s : {static_cast<const PreferencesStore*>(&store), &reloaded}) {
        EXPECT_EQ(s->GetFloat("whole", -3.0f), -3.0f);
        EXPECT_EQ(s->GetString("whole", "d"), "d");
        EXPECT_EQ(s->GetInt("real", -3), -3);
        EXPECT_EQ(s->GetString("real", "d"), "d");
        EXPECT_EQ(s->GetInt("text", -3), -3);
        EXPECT_EQ(s->GetFloat("text", -3.0f), -3.0f);
        EXPECT_EQ(s->GetInt("changed", -3), -3);
        EXPECT_EQ(s->GetFloat("changed"), 2.5f);
        EXPECT_EQ(s->GetInt("whole"), 1);
        EXPECT_EQ(s->GetInt("missing", 500), 500);
        EXPECT_TRUE(s->HasKey("real"));
        EXPECT_FALSE(s->HasKey("missing"));
    }
}

TEST_F(PreferencesStoreTest, DeleteKeyAndDeleteAllReachTheFile) {
    PreferencesStore store(file);
    store.SetInt("a", 1);
    store.SetFloat("b", 2.0f);
    store.SetString("c", "3");
    ASSERT_TRUE(store.Save());

    store.DeleteKey("a");
    store.DeleteKey("never-set");
    ASSERT_TRUE(store.Save());
    PreferencesStore afterDelete(file);
    EXPECT_FALSE(afterDelete.HasKey("a"));
    EXPECT_EQ(afterDelete.GetFloat("b"), 2.0f);

    afterDelete.DeleteAll();
    EXPECT_FALSE(afterDelete.HasKey("b"));
    EXPECT_FALSE(afterDelete.HasKey("c"));
    ASSERT_TRUE(afterDelete.Save());
    const PreferencesStore afterWipe(file);
    EXPECT_FALSE(afterWipe.HasKey("b"));
    EXPECT_FALSE(afterWipe.HasKey("c"));
    EXPECT_EQ(afterWipe.GetString("c", "gone"), "gone");
}

TEST_F(PreferencesStoreTest, InMemoryStoreKeepsValuesAndSaves) {
    PreferencesStore store;
    store.SetInt("a", 4);
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(store.GetInt("a"), 4);
}

TEST_F(PreferencesStoreTest, SaveCreatesMissingFolders) {
    const fs::path nested = folder.Path() / "one" / "two" / "prefs.json";
    PreferencesStore store(nested);
    store.SetInt("a", 4);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(PreferencesStore(nested).GetInt("a"), 4);
}

TEST_F(PreferencesStoreTest, BytesThatAreNotUtf8AreReplacedInsteadOfFailingTheSave) {
    PreferencesStore store(file);
    store.SetString("bad", "a\xff" "b");
    store.SetString("key\xfe", "x");
    ASSERT_TRUE(store.Save());
    const PreferencesStore loaded(file);
    EXPECT_EQ(loaded.GetString("bad"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(loaded.GetString("key\xEF\xBF\xBD"), "x");
}

TEST_F(PreferencesStoreTest, LeftoverTempFileIsRemovedAndTheFileStillLoads) {
    {
        PreferencesStore store(file);
        store.SetInt("money", 900);
        ASSERT_TRUE(store.Save());
    }
    const fs::path temp = file.string() + ".tmp";
    WriteBytes(temp, "{\"ints\": {\"money\": 1");  // a save cut short before its rename
    LogCapture log;
    const PreferencesStore loaded(file);
    EXPECT_EQ(loaded.GetInt("money"), 900);
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_EQ(WarningCount(log), 0);
    EXPECT_TRUE(log.Contains("Preferences: removed " + temp.string() + " left by an interrupted save"));
}

struct Corruption {
    const char* name;
    std::string bytes;
};

void PrintTo(const Corruption& corruption, std::ostream* out) { *out << corruption.name; }

class CorruptedFileTest : public PreferencesStoreTest, public ::testing::WithParamInterface<Corruption> {};

TEST_P(CorruptedFileTest, StartsEmptyKeepsABackupAndSavesAgain) {
    const std::string bytes = GetParam().bytes;
    WriteBytes(file, bytes);
    const fs::path backup = file.string() + ".corrupt-1";
    {
        LogCapture log;
        PreferencesStore store(file);
        EXPECT_EQ(store.GetInt("money", 500), 500);
        EXPECT_FALSE(store.HasKey("money"));
        ASSERT_EQ(log.Lines().size(), 1u);
        const LogLine& line = log.Lines()[0];
        EXPECT_EQ(line.level, LogLevel::warning);
        EXPECT_NE(line.text.find("Preferences file " + file.string() + " is unreadable ("), std::string::npos)
            << line.text;
        EXPECT_NE(line.text.find("moved it to " + backup.string() + " and starting empty"), std::string::npos)
            << line.text;
        EXPECT_EQ(ReadBytes(backup), bytes);
        EXPECT_FALSE(fs::exists(file));

        store.SetInt("money", 700);
        ASSERT_TRUE(store.Save());
    }
    LogCapture log;
    EXPECT_EQ(PreferencesStore(file).GetInt("money"), 700);
    EXPECT_TRUE(log.Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Corruptions, CorruptedFileTest,
    ::testing::Values(Corruption{"Empty", ""},
                      Corruption{"GarbageBytes", std::string("\x89PNG\r\n\x1a\n\x00\xff garbage", 18)},
                      Corruption{"TruncatedJson", "{\n  \"ints\": {\n    \"money\": 12"},
                      Corruption{"TopLevelArray", "[1, 2, 3]"},
                      Corruption{"UnknownSection", "{\"ints\": {}, \"bools\": {\"a\": true}}"},
                      Corruption{"SectionNotObject", "{\"ints\": [1, 2]}"},
                      Corruption{"StringInInts", "{\"ints\": {\"money\": \"lots\"}}"},
                      Corruption{"FractionInInts", "{\"ints\": {\"money\": 1.5}}"},
                      Corruption{"IntOutOfRange", "{\"ints\": {\"money\": 2147483648}}"},
                      Corruption{"FloatOutOfRange", "{\"floats\": {\"v\": 1e300}}"},
                      Corruption{"BoolInFloats", "{\"floats\": {\"v\": true}}"},
                      Corruption{"NumberInStrings", "{\"strings\": {\"s\": 5}}"},
                      Corruption{"KeyInTwoSections", "{\"ints\": {\"k\": 1}, \"strings\": {\"k\": \"1\"}}"}),
    [](const ::testing::TestParamInfo<Corruption>& info) { return std::string(info.param.name); });

TEST_F(PreferencesStoreTest, EachCorruptionGetsItsOwnBackup) {
    WriteBytes(file, "first");
    { const PreferencesStore first(file); }
    WriteBytes(file, "second");
    { const PreferencesStore second(file); }
    EXPECT_EQ(ReadBytes(file.string() + ".corrupt-1"), "first");
    EXPECT_EQ(ReadBytes(file.string() + ".corrupt-2"), "second");
}

TEST_F(PreferencesStoreTest, FolderInPlaceOfTheFileIsMovedAside) {
    fs::create_directories(file / "inside");
    LogCapture log;
    PreferencesStore store(file);
    EXPECT_EQ(WarningCount(log), 1);
    EXPECT_TRUE(fs::is_directory(file.string() + ".corrupt-1"));
    store.SetInt("a", 1);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(PreferencesStore(file).GetInt("a"), 1);
}

// Tests run as root, where permissions do not stop writes: these failures hold for root too.
TEST_F(PreferencesStoreTest, SaveFailsWhenTheTempFileCannotBeCreatedAndKeepsTheOldFile) {
    PreferencesStore store(file);
    store.SetInt("money", 100);
    ASSERT_TRUE(store.Save());
    const std::string old = ReadBytes(file);
    const fs::path temp = file.string() + ".tmp";
    fs::create_directory(temp);

    store.SetInt("money", 200);
    LogCapture log;
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(log.Count("Preferences: could not save " + file.string() + ": creating " + temp.string() + ": " +
                        std::strerror(EISDIR)),
              1);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(ReadBytes(file), old);
    EXPECT_TRUE(fs::is_directory(temp));
}

TEST_F(PreferencesStoreTest, SaveFailsWhenTheFolderIsUnderARegularFile) {
    WriteBytes(folder.Path() / "plain", "x");
    const fs::path blocked = folder.Path() / "plain" / "sub" / "prefs.json";
    PreferencesStore store(blocked);
    store.SetInt("a", 1);
    LogCapture log;
    EXPECT_FALSE(store.Save());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::error);
    EXPECT_EQ(log.Lines()[0].text.rfind("Preferences: could not save " + blocked.string() + ": creating folder ", 0),
              0u)
        << log.Lines()[0].text;
}

// Caps the size of any file this process writes, as a full disk would; writes past it fail with EFBIG.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
    }

private:
    rlimit saved{};
    void (*previousHandler)(int) = nullptr;
};

TEST_F(PreferencesStoreTest, SaveFailsWhenTheWriteIsCutShortAndLeavesNoTempFile) {
    PreferencesStore store(file);
    store.SetString("name", "short");
    ASSERT_TRUE(store.Save());
    const std::string old = ReadBytes(file);

    store.SetString("name", std::string(100000, 'x'));
    LogCapture log;
    bool saved = true;
    {
        FileSizeLimit limit(4096);
        saved = store.Save();
    }
    EXPECT_FALSE(saved);
    const fs::path temp = file.string() + ".tmp";
    EXPECT_EQ(log.Count("Preferences: could not save " + file.string() + ": writing " + temp.string() + ": " +
                        std::strerror(EFBIG)),
              1);
    EXPECT_EQ(ReadBytes(file), old);
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_EQ(PreferencesStore(file).GetString("name"), "short");
}

}  // namespace
}  // namespace engine
