/*
 * Hands each line to the registered captures and then, unless muted, to stderr. A LogCapture joins
 * a shared list when constructed and leaves it when destroyed. It therefore holds copies of just
 * the lines written in between.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

bool echoToStderr = true;
// Lines may come from a worker thread (the preferences writer).
std::mutex writeMutex;
std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> captures;
    return captures;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::info: return "[info] ";
        case LogLevel::warning: return "[warning] ";
        case LogLevel::error: return "[error] ";
    }
    return "";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    std::lock_guard lock(writeMutex);
    for (LogCapture* capture : Captures()) capture->lines.push_back({level, std::string(text)});
    if (echoToStderr) {
        // A string_view need not end in a zero byte, so its length is passed as the precision.
        std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
    }
}

void Log::SetEchoToStderr(bool echo) { echoToStderr = echo; }

LogCapture::LogCapture() { Captures().push_back(this); }

LogCapture::~LogCapture() {
    auto& captures = Captures();
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

// Counts lines whose whole text equals the argument: "disk" does not match the line "disk full".
int LogCapture::Count(std::string_view text) const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const LogLine& line) { return line.text == text; }));
}

}  // namespace engine
