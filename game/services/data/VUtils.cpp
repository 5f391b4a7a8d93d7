/*
 * Answers from the settings, the preferences folder and the file system.
 */
#include "game/services/data/VUtils.h"

#include <filesystem>
#include <system_error>

#include "engine/io/Preferences.h"
#include "engine/io/Settings.h"

namespace Velkor::Common {

std::string VUtils::SERVER_URL() { return engine::Settings::GetString("fileServerURL"); }

std::string VUtils::DATA_PATH() {
    std::filesystem::path folder = engine::Preferences::DataFolder();
    // The separator is added only to a real folder; an empty one would otherwise turn into "/",
    // the root.
    return folder.empty() ? "" : folder.string() + "/";
}

std::string VUtils::BUNDLE_ID() { return engine::Settings::GetString("bundleID"); }

bool VUtils::FileExists(const std::string& path) {
    std::error_code code;
    // The error code overload reports failures as false instead of throwing; a directory is false
    // too.
    return std::filesystem::is_regular_file(path, code);
}

}  // namespace Velkor::Common
