#include "engine/io/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

// Temporary files sit beside the file, so the final rename stays within one filesystem.
std::string TempPrefixFor(const fs::path& file) { return file.filename().string() + ".tmp"; }

fs::path FolderOf(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

std::string DescribeError(const std::string& what, int error) { return what + ": " + std::strerror(error); }

namespace {

bool WriteAll(int fd, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(fd, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            if (count == 0) errno = EIO;
            return false;
        }
        written += static_cast<size_t>(count);
    }
    return true;
}

// Makes the rename itself durable.
std::string SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return DescribeError("opening folder " + folder.string(), errno);
    std::string error;
    if (::fsync(fd) != 0) error = DescribeError("flushing folder " + folder.string(), errno);
    ::close(fd);
    return error;
}

}  // namespace

// Writes a temporary file of its own (two savers never share one), flushes it and renames it
// over `file`, so that `file` holds either its old or its new content at every moment.
// Returns the reason of a failure, or an empty string.
std::string WriteFileAtomically(const fs::path& file, const std::string& text) {
    const fs::path folder = FolderOf(file);
    std::error_code code;
    fs::create_directories(folder, code);
    if (code) return "creating folder " + folder.string() + ": " + code.message();

    std::string temp = (folder / (TempPrefixFor(file) + "-XXXXXX")).string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return DescribeError("creating " + temp, errno);
    std::string error;
    if (!WriteAll(fd, text)) {
        error = DescribeError("writing " + temp, errno);
    } else if (::fsync(fd) != 0) {
        error = DescribeError("flushing " + temp, errno);
    }
    if (::close(fd) != 0 && error.empty()) error = DescribeError("closing " + temp, errno);
    if (error.empty() && ::rename(temp.c_str(), file.c_str()) != 0) {
        error = DescribeError("renaming " + temp + " to " + file.string(), errno);
    }
    if (!error.empty()) {
        ::unlink(temp.c_str());
        return error;
    }
    // The new content is in place; a failure here only means it may not survive a power cut.
    return SyncFolder(folder);
}

}  // namespace engine
