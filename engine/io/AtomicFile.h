#pragma once
// Replacing a file whole: a crash at any moment leaves the old or the new content, never a mix
// or a tail of the old one.
#include <filesystem>
#include <string>

namespace engine {

// Writes a temporary file beside `file`, flushes it and renames it over `file`. Returns the
// reason of a failure (the old file is then untouched), or an empty string.
std::string WriteFileAtomically(const std::filesystem::path& file, const std::string& text);
// The name prefix of those temporary files, so a reader can sweep leftovers of a crash.
std::string TempPrefixFor(const std::filesystem::path& file);
// The folder of a file; "." for a bare name.
std::filesystem::path FolderOf(const std::filesystem::path& file);
// "what: reason" for a failed call's errno, the form of the reasons above.
std::string DescribeError(const std::string& what, int error);

}  // namespace engine
