/*
 * Keeps analytics events in memory and mirrors them to a file with one JSON object per line.
 * Append numbers and stores an event, Batch copies the oldest ones into an array for sending, and
 * RemoveThrough discards them by the last number Batch returned. The bytes total counts each line
 * plus its newline and must change with the deque, since the size limit relies on it. With an
 * empty path the queue lives in memory alone.
 */
#include "game/services/analytics/AnalyticsQueue.h"

#include <cstdio>
#include <fstream>

#include "engine/core/Log.h"

AnalyticsQueue::AnalyticsQueue(std::filesystem::path file, size_t maxBytes) : file(std::move(file)), maxBytes(maxBytes) {
    Load();
}

void AnalyticsQueue::Load() {
    if (file.empty()) return;
    std::ifstream in(file, std::ios::binary);
    if (!in) return;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t skipped = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        bool finished = end != std::string::npos;
        std::string line = text.substr(start, finished ? end - start : std::string::npos);
        start = finished ? end + 1 : text.size();
        if (line.empty()) continue;
        // Exceptions are off, so bad JSON gives a discarded value that fails the is_object test
        // below.
        nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
        // A last line without a newline counts as cut short and is dropped even if it parses.
        if (!finished || !event.is_object() || !event.contains("seq") || !event["seq"].is_number_integer()) {
            ++skipped;
            continue;
        }
        int64_t seq = event["seq"].get<int64_t>();
        // Numbering continues past the highest one loaded: after 7 the next event gets 8.
        nextSeq = std::max(nextSeq, seq + 1);
        bytes += line.size() + 1;
        events.push_back({seq, std::move(line)});
    }
    if (skipped > 0) {
        engine::Log::Warning("Analytics queue: dropped " + std::to_string(skipped) + " unreadable lines of " +
                             file.string());
        Rewrite();  // the next append must not join an unfinished line
    }
    size_t before = events.size();
    DropOldestOverLimit();
    if (events.size() != before) Rewrite();
}

int64_t AnalyticsQueue::Append(nlohmann::json event) {
    int64_t seq = nextSeq++;
    event["seq"] = seq;
    std::string line = event.dump();
    bytes += line.size() + 1;
    events.push_back({seq, line});
    // Dropping from the front cannot be done by appending, so the file is rewritten, with the new
    // event already in the deque.
    if (bytes > maxBytes) {
        DropOldestOverLimit();
        Rewrite();
        return seq;
    }
    if (file.empty()) return seq;
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    line += '\n';
    if (std::FILE* out = std::fopen(file.string().c_str(), "ab")) {
        bool written = std::fwrite(line.data(), 1, line.size(), out) == line.size();
        // Buffered data may reach the disk only at the close, so its result counts as part of the
        // write.
        if (std::fclose(out) != 0 || !written)
            engine::Log::Warning("Analytics queue: could not write " + file.string());
    } else {
        engine::Log::Warning("Analytics queue: could not open " + file.string());
    }
    return seq;
}

void AnalyticsQueue::DropOldestOverLimit() {
    size_t dropped = 0;
    while (bytes > maxBytes && !events.empty()) {
        bytes -= events.front().line.size() + 1;
        events.pop_front();
        ++dropped;
    }
    if (dropped > 0)
        engine::Log::Warning("Analytics queue is full: dropped the " + std::to_string(dropped) + " oldest events");
}

// Lines are already JSON, so they are joined as text. With events 4, 5 and 6 and a count of 2,
// lastSeq becomes 5, and RemoveThrough(5) leaves 6. An empty queue gives "[]" and 0.
std::string AnalyticsQueue::Batch(size_t count, int64_t& lastSeq) const {
    std::string batch = "[";
    lastSeq = 0;
    for (size_t i = 0; i < count && i < events.size(); ++i) {
        if (i > 0) batch += ',';
        batch += events[i].line;
        lastSeq = events[i].seq;
    }
    return batch + "]";
}

void AnalyticsQueue::RemoveThrough(int64_t lastSeq) {
    bool removed = false;
    // Works by number, not by count, so events appended after the batch was taken stay queued.
    while (!events.empty() && events.front().seq <= lastSeq) {
        bytes -= events.front().line.size() + 1;
        events.pop_front();
        removed = true;
    }
    if (removed) Rewrite();
}

void AnalyticsQueue::Rewrite() const {
    if (file.empty()) return;
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    std::filesystem::path temp = file;
    // Written beside the target and renamed over it, so a failed write leaves the old file whole.
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        for (const Event& event : events) out << event.line << '\n';
        // Flushed first so that a late write error shows in the check; the block then closes the
        // stream before the rename.
        out.flush();
        if (!out) {
            engine::Log::Warning("Analytics queue: could not write " + temp.string());
            return;
        }
    }
    std::filesystem::rename(temp, file, error);
    if (error) engine::Log::Warning("Analytics queue: could not replace " + file.string() + ": " + error.message());
}
