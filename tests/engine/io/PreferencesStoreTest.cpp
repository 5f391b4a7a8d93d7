/*
 * Exercises a typed key-value store kept in a JSON file: what it writes, what it reads back, and
 * what it does when the file, its folder or the disk gets in the way. A typical test changes
 * values through one store, calls Save to queue the write and Flush to wait for its outcome, then
 * opens the same path in another store and compares. Loading happens in the constructor, so
 * damaged files are written before a store is made and the log capture starts before it too. The
 * braces around stores matter: a living store keeps others from writing in its folder, and
 * destroying it gives unsaved values one more try.
 */
#include "engine/io/PreferencesStore.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <bit>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <csignal>
#include <condition_variable>
#include <cstring>
#include <iterator>
#include <mutex>
#include <limits>

#include "engine/core/Log.h"
#include "tests/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

// Each test gets its own folder, so backups, temp files and locks from one test can not reach
// another. The parameterised suites further down build on this fixture.
class PreferencesStoreTest : public ::testing::Test {
protected:
    // Has to stay above `file`: members are initialised in declaration order and the path is made
    // from this folder.
    TempFolder folder;
    fs::path file = folder.Path() / "prefs.json";
};

// Numbered('f', 3) gives "f3". The prefix becomes a string first, because adding a number to a
// char would be plain arithmetic.
std::string Numbered(char prefix, size_t index) {
    std::string key(1, prefix);
    key += std::to_string(index);
    return key;
}

// Queues a save and waits for it to be on disk.
bool SaveNow(PreferencesStore& store) { return store.Save() && store.Flush(); }

// Lines of other levels are not counted, which lets the leftover-file test expect 0 warnings and
// still find its removal line.
int WarningCount(const LogCapture& capture) {
    int count = 0;
    for (const LogLine& line : capture.Lines()) count += line.level == LogLevel::warning;
    return count;
}

TEST_F(PreferencesStoreTest, RoundTripsEveryTypeExactly) {
    // Values that a short decimal form or a careless parser would change: the sign of zero, the
    // smallest denormal, both ends of the range, and 16777216 (2^24), where floats stop holding
    // every whole number.
    const float floats[] = {0.1f,    1.0f / 3.0f,  -0.0f,   0.5f,     FLT_MIN, std::numeric_limits<float>::denorm_min(),
                            FLT_MAX, -FLT_MAX,     16777216.0f, 1e-30f, 123456.789f};
    const int32_t ints[] = {0, -1, 500, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    // The string with a NUL is built with its length, 3 + 1 + 6 = 10 bytes, as a plain literal
    // would end at the NUL.
    const std::string strings[] = {"", "say \"hi\" \\ back\\slash", "line\nbreak\ttab", "Ünïcödé ✓ 日本 🎮",
                                   std::string("nul\0inside", 10), "\x01\x1f control"};
    {
        PreferencesStore store(file);
        for (size_t i = 0; i < std::size(floats); ++i) store.SetFloat(Numbered('f', i), floats[i]);
        for (size_t i = 0; i < std::size(ints); ++i) store.SetInt(Numbered('i', i), ints[i]);
        for (size_t i = 0; i < std::size(strings); ++i) store.SetString(Numbered('s', i), strings[i]);
        // JSON has no number for these three, yet they must come back as floats. The bare literals
        // NaN and -Infinity are refused on load, as the bad-value cases show.
        store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store.SetFloat("inf", std::numeric_limits<float>::infinity());
        store.SetFloat("-inf", -std::numeric_limits<float>::infinity());
        store.SetString("ключ \"key\"", "value");
        ASSERT_TRUE(SaveNow(store));
    }
    LogCapture log;
    const PreferencesStore loaded(file);
    for (size_t i = 0; i < std::size(floats); ++i) {
        // The default 42 is in neither the float nor the int list, so a key that was lost can not
        // pass for one that was kept.
        const float value = loaded.GetFloat(Numbered('f', i), 42.0f);
        // Compares bits because == takes -0.0f and 0.0f as equal, while their patterns are
        // 0x80000000 and 0.
        EXPECT_EQ(std::bit_cast<uint32_t>(value), std::bit_cast<uint32_t>(floats[i])) << "float " << floats[i];
    }
    for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(loaded.GetInt(Numbered('i', i), 42), ints[i]);
    for (size_t i = 0; i < std::size(strings); ++i) EXPECT_EQ(loaded.GetString(Numbered('s', i)), strings[i]);
    // NaN is unequal even to itself, so EXPECT_EQ could not check it.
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
    ASSERT_TRUE(SaveNow(store));
    // Pins the exact bytes, including indentation and the final newline. The sections come out as
    // floats, ints, strings although the int was set first.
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
    // A key has one type at a time. If the int stayed behind, the saved file would hold "changed"
    // in two sections, which the loader answers with a warning and a dropped entry.
    store.SetFloat("changed", 2.5f);  // replaces the int
    ASSERT_TRUE(SaveNow(store));

    const PreferencesStore reloaded(file);
    // Runs the same checks on the live store and on the reloaded one. The cast gives both list
    // elements one pointer type, which the braced list needs for its type to be deduced.
    for (const PreferencesStore* s : {static_cast<const PreferencesStore*>(&store), &reloaded}) {
        // The defaults differ from the stored values, so a silent conversion shows: "whole" read
        // as a float must give -3, not 1.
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
    {
        PreferencesStore store(file);
        store.SetInt("a", 1);
        store.SetFloat("b", 2.0f);
        store.SetString("c", "3");
        ASSERT_TRUE(SaveNow(store));
        // "a" is already in the file from the first save, so its absence after reopening proves
        // that the second save took it out. Deleting a key that was never set must do no harm.
        store.DeleteKey("a");
        store.DeleteKey("never-set");
        ASSERT_TRUE(SaveNow(store));
    }
    {
        PreferencesStore afterDelete(file);
        EXPECT_FALSE(afterDelete.HasKey("a"));
        EXPECT_EQ(afterDelete.GetFloat("b"), 2.0f);
        afterDelete.DeleteAll();
        EXPECT_FALSE(afterDelete.HasKey("b"));
        EXPECT_FALSE(afterDelete.HasKey("c"));
        ASSERT_TRUE(SaveNow(afterDelete));
    }
    const PreferencesStore afterWipe(file);
    EXPECT_FALSE(afterWipe.HasKey("b"));
    EXPECT_FALSE(afterWipe.HasKey("c"));
    EXPECT_EQ(afterWipe.GetString("c", "gone"), "gone");
}

TEST_F(PreferencesStoreTest, InMemoryStoreKeepsValuesAndSaves) {
    PreferencesStore store;
    store.SetInt("a", 4);
    // A store made without a path has no file to write, and Save still reports success. A store
    // shut out of its file reports false instead.
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(store.GetInt("a"), 4);
}

TEST_F(PreferencesStoreTest, SaveCreatesMissingFolders) {
    const fs::path nested = folder.Path() / "one" / "two" / "prefs.json";
    // Neither "one" nor "two" exists yet, and opening the store on such a path must work; the
    // folders have to be there by the time the save is done.
    PreferencesStore store(nested);
    store.SetInt("a", 4);
    ASSERT_TRUE(SaveNow(store));
    EXPECT_EQ(PreferencesStore(nested).GetInt("a"), 4);
}

TEST_F(PreferencesStoreTest, BytesThatAreNotUtf8AreReplacedInsteadOfFailingTheSave) {
    {
        PreferencesStore store(file);
        // The literal is split because a hex escape takes every hex digit that follows, and "b" is
        // one. The lone byte 0xff is never valid UTF-8 and comes back as U+FFFD, the three bytes
        // EF BF BD; the letters around it stay.
        store.SetString("bad", "a\xff" "b");
        store.SetString("key\xfe", "x");
        ASSERT_TRUE(SaveNow(store));
    }
    const PreferencesStore loaded(file);
    EXPECT_EQ(loaded.GetString("bad"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(loaded.GetString("key\xEF\xBF\xBD"), "x");
}

// Saving never writes what loading refuses: keys that mend to one key are written once.
TEST_F(PreferencesStoreTest, KeysThatMendToTheSameKeyAreSavedOnce) {
    LogCapture log;
    {
        PreferencesStore store(file);
        store.SetInt("money", 900);
        // Both keys mend to "k" plus U+FFFD, and "first" is the value that must survive. In the
        // next pair the key that was valid from the start wins over the one mended onto it. That
        // makes two dropped keys in all.
        store.SetString("k\xfe", "first");
        store.SetString("k\xff", "second");
        store.SetString("v\xEF\xBF\xBD", "valid");
        store.SetString("v\xfe", "mends onto the valid key");
        ASSERT_TRUE(SaveNow(store));
        ASSERT_TRUE(SaveNow(store));
    }
    EXPECT_EQ(WarningCount(log), 2);  // one per dropped key, not one per save
    // Starts the count afresh, so that the next check sees only what the reload logs.
    log.Clear();
    const PreferencesStore loaded(file);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(loaded.GetInt("money"), 900);
    EXPECT_EQ(loaded.GetString("k\xEF\xBF\xBD"), "first");
    EXPECT_EQ(loaded.GetString("v\xEF\xBF\xBD"), "valid");
    EXPECT_FALSE(fs::exists(file.string() + ".corrupt-1"));
}

TEST_F(PreferencesStoreTest, LeftoverTempFilesAreRemovedAndTheFileStillLoads) {
    {
        PreferencesStore store(file);
        store.SetInt("money", 900);
        ASSERT_TRUE(SaveNow(store));
    }
    const fs::path oldTemp = file.string() + ".tmp";
    const fs::path temp = file.string() + ".tmp-a1b2c3";
    // Each leftover holds its own amount, 1 or 2, so reading either one instead of the real file
    // would show up in place of 900.
    WriteBytes(oldTemp, "{\"ints\": {\"money\": 1");  // saves cut short before their rename
    WriteBytes(temp, "{\"ints\": {\"money\": 2");
    LogCapture log;
    const PreferencesStore loaded(file);
    EXPECT_EQ(loaded.GetInt("money"), 900);
    // Opening the store is enough to clear the leftovers; no save is needed. This holds for a
    // store that has the folder to itself: one that is locked out must leave temp files alone.
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_FALSE(fs::exists(oldTemp));
    EXPECT_EQ(WarningCount(log), 0);
    EXPECT_TRUE(log.Contains("Preferences: removed " + temp.string() + " left by an interrupted save"));
}

// A store that is JSON keeps every key that reads as its type; a bad value costs its own key.
struct BadValue {
    const char* name;
    std::string bytes;       // holds "money": 900 and the key "bad"
    bool badKept;            // "bad" still reads after the load
    int warnings;            // each names `named`, the key or section it dropped
    // Fits the cases that lose a single key; a case that loses a whole section names the section
    // instead.
    const char* named = "\"bad\"";
};

// GoogleTest finds this overload through the type's namespace and prints the case name instead of
// dumping the raw bytes.
void PrintTo(const BadValue& value, std::ostream* out) { *out << value.name; }

class BadValueTest : public PreferencesStoreTest, public ::testing::WithParamInterface<BadValue> {};

// "money" sits beside the bad entry in every case and must read 900 before and after a save. Each
// log line has to name both the file and the thing dropped, so a player's log tells what was lost.
TEST_P(BadValueTest, CostsOnlyItsKey) {
    WriteBytes(file, GetParam().bytes);
    {
        LogCapture log;
        PreferencesStore store(file);
        EXPECT_EQ(store.GetInt("money"), 900);
        EXPECT_EQ(store.HasKey("bad"), GetParam().badKept);
        EXPECT_EQ(WarningCount(log), GetParam().warnings);
        for (const LogLine& line : log.Lines()) {
            EXPECT_NE(line.text.find(GetParam().named), std::string::npos) << line.text;
            EXPECT_NE(line.text.find("Preferences file " + file.string() + ": dropped "), std::string::npos)
                << line.text;
        }
        EXPECT_FALSE(fs::exists(file.string() + ".corrupt-1"));
        // Nothing was set since the load, yet this save has to rewrite the file: if the bad entry
        // stayed in it, the reload below would warn again.
        ASSERT_TRUE(SaveNow(store));
    }
    // What was kept saves as something the loader takes whole.
    LogCapture log;
    const PreferencesStore reloaded(file);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(reloaded.GetInt("money"), 900);
    EXPECT_EQ(reloaded.HasKey("bad"), GetParam().badKept);
}

// Leaves the "ints" object open, so `rest` must close it and may then add sections. With `, "bad":
// 1.5}` the result is {"ints": {"money": 900, "bad": 1.5}}.
std::string WithMoney(const std::string& rest) { return "{\"ints\": {\"money\": 900" + rest + "}"; }

// Range limits are per section: 2147483648 is one past the largest int32, and 1e300 fits a double
// but not a float. 5000.0 among the ints is whole and therefore kept. InvalidUtf8InKey expects no
// "bad" and no warning, because the entry lives on under its mended name, "bad" plus U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    StoreFiles, BadValueTest,
    ::testing::Values(BadValue{"NanLiteral", WithMoney(", \"bad\": NaN}"), false, 1},
                      BadValue{"InfinityLiteral", WithMoney(", \"bad\": -Infinity}"), false, 1},
                      BadValue{"IntPastAnyFloat", WithMoney(", \"bad\": 1e39}"), false, 1},
                      BadValue{"NumberPastDouble", WithMoney("}, \"floats\": {\"bad\": 1e400}"), false, 1},
                      BadValue{"FloatPastFloat", WithMoney("}, \"floats\": {\"bad\": 1e300}"), false, 1},
                      BadValue{"IntPastInt32", WithMoney(", \"bad\": 2147483648}"), false, 1},
                      BadValue{"FractionInInts", WithMoney(", \"bad\": 1.5}"), false, 1},
                      BadValue{"TrueInFloats", WithMoney("}, \"floats\": {\"bad\": true}"), false, 1},
                      BadValue{"NullInInts", WithMoney(", \"bad\": null}"), false, 1},
                      BadValue{"StringInInts", WithMoney(", \"bad\": \"lots\"}"), false, 1},
                      BadValue{"NumberInStrings", WithMoney("}, \"strings\": {\"bad\": 5}"), false, 1},
                      BadValue{"KeyInTwoSections", WithMoney(", \"bad\": 1}, \"strings\": {\"bad\": \"1\"}"), true, 1},
                      BadValue{"UnknownSection", WithMoney("}, \"bools\": {\"bad\": true}"), false, 1, "section \"bools\""},
                      BadValue{"SectionNotObject", WithMoney("}, \"floats\": [\"bad\"]"), false, 1, "section \"floats\""},
                      BadValue{"WholeFloatInInts", WithMoney(", \"bad\": 5000.0}"), true, 0},
                      BadValue{"InvalidUtf8InString", WithMoney("}, \"strings\": {\"bad\": \"a\xff" "b\"}"), true, 0},
                      BadValue{"InvalidUtf8InKey", WithMoney(", \"bad\xfe\": 3}"), false, 0}),
    [](const ::testing::TestParamInfo<BadValue>& info) { return std::string(info.param.name); });

// The bad-value cases check only that such keys survive; this one checks the values they read as.
TEST_F(PreferencesStoreTest, WholeFloatAndMendedBytesReadAsTheirType) {
    WriteBytes(file, WithMoney(", \"whole\": 5000.0}, \"strings\": {\"s\": \"a\xff" "b\"}"));
    const PreferencesStore store(file);
    EXPECT_EQ(store.GetInt("whole"), 5000);
    EXPECT_EQ(store.GetString("s"), "a\xEF\xBF\xBD" "b");
}

struct Corruption {
    const char* name;
    // Held as a std::string because one case contains a NUL byte, where a C string would end.
    std::string bytes;
};

void PrintTo(const Corruption& corruption, std::ostream* out) { *out << corruption.name; }

class CorruptedFileTest : public PreferencesStoreTest, public ::testing::WithParamInterface<Corruption> {};

// Here nothing is salvaged: the truncated case does contain "money": 12, but the store must still
// answer with the default 500. The move happens while loading, so the backup holds the original
// bytes and the old path is free before any save.
TEST_P(CorruptedFileTest, StartsEmptyKeepsABackupAndSavesAgain) {
    const std::string bytes = GetParam().bytes;
    WriteBytes(file, bytes);
    const fs::path backup = file.string() + ".corrupt-1";
    {
        LogCapture log;
        PreferencesStore store(file);
        EXPECT_EQ(store.GetInt("money", 500), 500);
        EXPECT_FALSE(store.HasKey("money"));
        // One line must tell the whole story: what was wrong, where the old file went, and that
        // the store starts empty.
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
        ASSERT_TRUE(SaveNow(store));
    }
    LogCapture log;
    // The fresh save must load without a word, although the backup still lies next to it.
    EXPECT_EQ(PreferencesStore(file).GetInt("money"), 700);
    EXPECT_TRUE(log.Lines().empty());
}

// Only a file that is not JSON at all is moved aside.
INSTANTIATE_TEST_SUITE_P(
    Corruptions, CorruptedFileTest,
    ::testing::Values(Corruption{"Empty", ""},
                      Corruption{"GarbageBytes", std::string("\x89PNG\r\n\x1a\n\x00\xff garbage", 18)},
                      Corruption{"TruncatedJson", "{\n  \"ints\": {\n    \"money\": 12"},
                      Corruption{"BareWordValue", "{\"ints\": {\"money\": lots}}"},
                      Corruption{"TopLevelArray", "[1, 2, 3]"},
                      Corruption{"TopLevelNan", "NaN"}),
    [](const ::testing::TestParamInfo<Corruption>& info) { return std::string(info.param.name); });

TEST_F(PreferencesStoreTest, EachCorruptionGetsItsOwnBackup) {
    // Loading alone moves the file aside, so each store may be destroyed at once. The second load
    // finds the name ending in 1 taken and must go on to 2, or the first backup would be
    // overwritten.
    WriteBytes(file, "first");
    { const PreferencesStore first(file); }
    WriteBytes(file, "second");
    { const PreferencesStore second(file); }
    EXPECT_EQ(ReadBytes(file.string() + ".corrupt-1"), "first");
    EXPECT_EQ(ReadBytes(file.string() + ".corrupt-2"), "second");
}

TEST_F(PreferencesStoreTest, FolderInPlaceOfTheFileIsMovedAside) {
    // The folder is not empty, so it can not simply be deleted as an empty one could; it has to be
    // moved with its contents to make room for the file.
    fs::create_directories(file / "inside");
    LogCapture log;
    PreferencesStore store(file);
    EXPECT_EQ(WarningCount(log), 1);
    EXPECT_TRUE(fs::is_directory(file.string() + ".corrupt-1"));
    store.SetInt("a", 1);
    ASSERT_TRUE(SaveNow(store));
}

// A file that can not be opened is not corrupt. Tests run as root, where permissions open
// everything: a symbolic link to itself fails to open for root too.
TEST_F(PreferencesStoreTest, FileThatCanNotBeOpenedIsLeftAloneAndNotOverwritten) {
    // The target is the link's own name, relative to its folder, so following it leads back to
    // itself until the system gives up with ELOOP.
    fs::create_symlink(file.filename(), file);
    LogCapture log;
    {
        PreferencesStore store(file);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::warning);
        EXPECT_EQ(log.Lines()[0].text, "Preferences file " + file.string() + " can not be opened (" +
                                           std::strerror(ELOOP) +
                                           "); playing with defaults in memory and leaving the file as it is");
        EXPECT_EQ(store.GetInt("money", 500), 500);
        store.SetInt("money", 10);
        // The store turns the save down right away instead of queueing it, while the value stays
        // readable in memory.
        EXPECT_FALSE(store.Save());
        EXPECT_EQ(store.GetInt("money"), 10);
    }
    // Checked after the store is destroyed, so its last try at exit must have left the link alone
    // too.
    EXPECT_TRUE(fs::is_symlink(file));
    // A moved link would point to prefs.json, which would then be gone, and a plain exists would
    // follow it and answer false. symlink_status looks at the link itself.
    EXPECT_FALSE(fs::exists(fs::symlink_status(file.string() + ".corrupt-1")));
}

// A second copy of the game plays with what it read, in memory, and never writes over the first.
TEST_F(PreferencesStoreTest, SecondStoreOnALockedFolderReadsButNeverWrites) {
    // Stays alive to the end of the test and so keeps the folder locked while the second store
    // comes and goes.
    PreferencesStore first(file);
    first.SetInt("money", 900);
    ASSERT_TRUE(SaveNow(first));
    // Opening a store normally removes files with this kind of name. The second store must not,
    // since this one could belong to a write the first has not yet renamed into place.
    const fs::path inFlight = file.string() + ".tmp-inflight";  // as if the first were saving now
    WriteBytes(inFlight, "partial");

    LogCapture log;
    {
        PreferencesStore second(file);
        EXPECT_EQ(log.Count("Preferences: another copy of the game is using " + folder.Path().string() +
                            "; this one keeps its progress in memory only"),
                  1);
        EXPECT_EQ(second.GetInt("money"), 900);
        second.SetInt("money", 5);
        // Both calls fail, so a caller that checks only one of them still learns that nothing
        // reached the disk.
        EXPECT_FALSE(second.Save());
        EXPECT_FALSE(second.Flush());
    }
    EXPECT_TRUE(fs::exists(inFlight));
    fs::remove(inFlight);
    first.SetInt("money", 950);
    ASSERT_TRUE(SaveNow(first));
    // The notice from opening is still the only line: the second store's refused save, its
    // destruction and the first store's later save added none.
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(PreferencesStoreTest, SaveFailsWhenTheFolderIsUnderARegularFile) {
    WriteBytes(folder.Path() / "plain", "x");
    const fs::path blocked = folder.Path() / "plain" / "sub" / "prefs.json";
    LogCapture log;
    {
        PreferencesStore store(blocked);
        store.SetInt("a", 1);
        // Save only queues the write, so it succeeds here; the failure comes to light in the
        // writer and is reported by Flush.
        EXPECT_TRUE(store.Save());
        EXPECT_FALSE(store.Flush());
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::error);
        // rfind with position 0 finds a match only at the very start, so this is a prefix check.
        // The system's reason after it is not compared.
        EXPECT_EQ(
            log.Lines()[0].text.rfind("Preferences: could not save " + blocked.string() + ": creating folder ", 0),
            0u)
            << log.Lines()[0].text;
    }
    // `log` is declared outside the braces so that it also catches what the store's destructor
    // reports.
    EXPECT_EQ(log.Lines().size(), 2u);  // the retry at exit failed as well
}

// Caps the size of any file this process writes, as a full disk would; writes past it fail with EFBIG.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved);
        // By default SIGXFSZ ends the process. It is ignored before the limit drops, so that an
        // oversized write returns an error instead.
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        // Lowers only the soft limit. The hard limit stays, which lets the destructor raise the
        // soft one again without special rights.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        // Comes after the old limit is back, so no write can meet the low limit with the default
        // action in force.
        std::signal(SIGXFSZ, previousHandler);
    }

private:
    rlimit saved{};
    void (*previousHandler)(int) = nullptr;
};

// A full disk keeps the old file, tells the player once, and keeps the unsaved values for
// the next save and for the exit.
TEST_F(PreferencesStoreTest, FullDiskKeepsTheOldFileAndRetriesAtExit) {
    // Far above the 4096 byte cap used below, while the first save with "short" stays well under
    // it.
    const std::string big(100000, 'x');
    {
        PreferencesStore store(file);
        store.SetString("name", "short");
        ASSERT_TRUE(SaveNow(store));
        const std::string old = ReadBytes(file);

        store.SetString("name", big);
        LogCapture log;
        {
            // Ends before the store does: both saves inside must fail, and the retry when the
            // store is destroyed finds room again.
            FileSizeLimit limit(4096);
            EXPECT_TRUE(store.Save());
            EXPECT_FALSE(store.Flush());
            EXPECT_TRUE(store.Save());
            EXPECT_FALSE(store.Flush());
        }
        // Each failed write logs its own error, but the player's notice further down is given once
        // for both and is used up by the first call that takes it.
        ASSERT_EQ(log.Lines().size(), 2u);
        EXPECT_EQ(log.Lines()[0].text.rfind("Preferences: could not save " + file.string() + ": writing " +
                                                file.string() + ".tmp-",
                                            0),
                  0u)
            << log.Lines()[0].text;
        EXPECT_NE(log.Lines()[0].text.find(std::strerror(EFBIG)), std::string::npos) << log.Lines()[0].text;
        EXPECT_TRUE(store.TakeSaveFailureNotice());
        EXPECT_FALSE(store.TakeSaveFailureNotice());
        // The failed writes went to a temp file, as the logged path shows, so the real file never
        // held part of the new value.
        EXPECT_EQ(ReadBytes(file), old);
        // Counts the folder's entries while the store is still open: prefs.json is the only one,
        // so the failed writes cleaned up their temp files.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
    }
    // No save was asked for after the limit was lifted, so the big value can only have come from
    // the store's own try at exit.
    EXPECT_EQ(PreferencesStore(file).GetString("name"), big);
}

// A save never waits for the disk: while one write is held up, later saves queue and
// coalesce into one write of the newest values.
TEST_F(PreferencesStoreTest, SavesDuringAWriteCoalesceIntoOne) {
    // These four outlive the store, because the hook uses them from the store's writer until the
    // store is destroyed.
    std::mutex mutex;
    std::condition_variable changed;
    int writes = 0;
    bool released = false;
    {
        PreferencesStore store(file);
        // Holding the hook holds the writer. The wait lets go of the mutex, so the test can go on
        // meanwhile; once `released` is true, the hook of the second write passes straight
        // through.
        store.SetAfterSaveHook([&](const fs::path&) {
            std::unique_lock lock(mutex);
            ++writes;
            changed.notify_all();
            changed.wait(lock, [&] { return released; });
        });
        store.SetInt("money", 1);
        ASSERT_TRUE(store.Save());
        {
            std::unique_lock lock(mutex);
            // Waits until the first write has reached the hook. Without this, the saves below
            // could join the first write and the count would vary from run to run.
            changed.wait(lock, [&] { return writes == 1; });
        }
        for (int money = 2; money <= 5; ++money) {
            store.SetInt("money", money);
            ASSERT_TRUE(store.Save());  // returns at once though the writer is held
        }
        {
            std::lock_guard lock(mutex);
            // Set under the mutex, so the hook can not check the old value and then miss the
            // wake-up that follows.
            released = true;
        }
        changed.notify_all();
        ASSERT_TRUE(store.Flush());
    }
    // One write for money = 1 and one for the four saves of 2 to 5, which together leave 5 in the
    // file. The store is gone by now, so the count is final and also shows that closing it after a
    // good Flush writes nothing more.
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(PreferencesStore(file).GetInt("money"), 5);
}

}  // namespace
}  // namespace engine
