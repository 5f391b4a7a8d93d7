/*
 * Checks the static Preferences calls against an in-memory store and against a prefs.json file in
 * a temporary folder. All these calls share one open store, so a test that opens a folder switches
 * back with OpenInMemory at its end. Files are written by hand or checked through a separate
 * PreferencesStore, and the default folder is steered through an environment variable.
 */
#include "engine/io/Preferences.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "engine/core/Log.h"
#include "tests/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // Keeps the pointer itself, not a copy of the text, so the name must outlive this object; the
    // tests pass string literals.
    ScopedEnv(const char* name, const std::string& value) : name(name) {
        // The old value is copied into a string before setenv runs, because setenv may invalidate
        // the pointer getenv returned.
        if (const char* old = std::getenv(name)) previous = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        // An empty optional means the variable did not exist, which differs from existing with an
        // empty value, so it is removed again.
        if (previous) {
            ::setenv(name, previous->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    // A copy would restore the variable a second time, perhaps over a newer value.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name;
    std::optional<std::string> previous;
};

TEST(Preferences, InMemoryStoreIsFreshEachTime) {
    Preferences::OpenInMemory();
    Preferences::SetInt("money", 1200);
    Preferences::SetFloat("musicVolume", 0.25f);
    Preferences::SetString("currentLevel", "Killer_4");
    EXPECT_TRUE(Preferences::Save());
    EXPECT_EQ(Preferences::GetInt("money", 500), 1200);
    EXPECT_EQ(Preferences::GetFloat("musicVolume", 0.5f), 0.25f);
    EXPECT_EQ(Preferences::GetString("currentLevel"), "Killer_4");

    Preferences::OpenInMemory();
    EXPECT_FALSE(Preferences::HasKey("money"));
    EXPECT_EQ(Preferences::GetInt("money", 500), 500);
}

TEST(Preferences, OpenUsesPrefsJsonInTheFolderAndCreatesIt) {
    TempFolder temp;
    const fs::path folder = temp.Path() / "user" / "data";
    Preferences::Open(folder);
    Preferences::SetInt("money", 650);
    Preferences::SetInt("drop", 1);
    Preferences::DeleteKey("drop");
    ASSERT_TRUE(Preferences::Save() && Preferences::Flush());
    // A second store reads the file from disk, so the value cannot come from the memory of the
    // open one.
    EXPECT_EQ(PreferencesStore(folder / "prefs.json").GetInt("money"), 650);

    // Leaving the folder first makes the next Open take its values from the file.
    Preferences::OpenInMemory();
    Preferences::Open(folder);
    EXPECT_EQ(Preferences::GetInt("money"), 650);
    EXPECT_FALSE(Preferences::HasKey("drop"));
    Preferences::DeleteAll();
    ASSERT_TRUE(Preferences::Save() && Preferences::Flush());
    EXPECT_FALSE(PreferencesStore(folder / "prefs.json").HasKey("money"));
    Preferences::OpenInMemory();
}

// Values that feed physics or timing are checked where they are read.
TEST(Preferences, FloatOutsideItsRangeGivesTheDefaultWithOneWarning) {
    TempFolder temp;
    test::WriteBytes(temp.Path() / "prefs.json",
                     R"({"floats": {"jump_force_level": "nan", "big": 1e30, "fine": 2.5, "low": -1}})");
    Preferences::Open(temp.Path());
    LogCapture log;
    for (int read = 0; read < 3; ++read) {
        // The file holds nan as text, since JSON has no such number. Every comparison with NaN is
        // false, so a check for "below or above" alone would let it through.
        EXPECT_EQ(Preferences::GetFloatInRange("jump_force_level", 1, 0, 100), 1);
        EXPECT_EQ(Preferences::GetFloatInRange("big", 1, 0, 100), 1);
        EXPECT_EQ(Preferences::GetFloatInRange("low", 1, 0, 100), 1);
        EXPECT_EQ(Preferences::GetFloatInRange("fine", 1, 0, 100), 2.5f);
        EXPECT_EQ(Preferences::GetFloatInRange("missing", 1, 0, 100), 1);
    }
    // Three bad keys read three times give nine refusals but three lines; "fine" and "missing" add
    // none.
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(log.Lines()[0].text, "Preferences: key \"jump_force_level\" holds nan, outside 0..100; using 1");
    Preferences::OpenInMemory();
}

TEST(Preferences, DefaultFolderIsTheUserDataFolder) {
    TempFolder temp;
    ScopedEnv dataHome("XDG_DATA_HOME", temp.Path().string());
    const fs::path folder = Preferences::DefaultFolder();
    EXPECT_EQ(folder, temp.Path() / "Velkor" / "RagdollGame");
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST(Preferences, DefaultFolderFallsBackWhenThereIsNoUserDataFolder) {
    TempFolder temp;
    // A plain file stands where a parent folder is needed, so the data folder below it cannot be
    // created.
    test::WriteBytes(temp.Path() / "plain", "x");
    ScopedEnv dataHome("XDG_DATA_HOME", (temp.Path() / "plain" / "data").string());
    LogCapture log;
    EXPECT_EQ(Preferences::DefaultFolder(), fs::path("./prefs"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::warning);
}

}  // namespace
}  // namespace engine
