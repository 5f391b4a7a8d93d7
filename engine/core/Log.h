#pragma once
// Information, warning and error lines; tests capture them to assert exact texts.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { info, warning, error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text) { Write(LogLevel::info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Lines go to stderr unless muted; every capture sees every line.
    static void SetEchoToStderr(bool echo);
};

// Collects every line written while it lives (tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines; }
    bool Contains(std::string_view text) const;
    int Count(std::string_view text) const;
    void Clear() { lines.clear(); }

private:
    friend class Log;
    std::vector<LogLine> lines;
};

}  // namespace engine
