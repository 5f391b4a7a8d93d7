#pragma once
// The analytics events waiting to be sent, one JSON object a line in a file of the data folder.
// A line is appended with one write, so a kill leaves at worst one unfinished last line, which
// the next load drops. The file is bounded: past its limit the oldest events go.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

class AnalyticsQueue {
public:
    struct Event {
        int64_t seq = 0;
        std::string line;  // the event's JSON, without the newline
    };

    // Reads what an earlier run left (unreadable lines are dropped with a log line). With an
    // empty path the queue lives in memory only.
    AnalyticsQueue(std::filesystem::path file, size_t maxBytes);

    // Stamps the event with the next sequence number, appends it and returns that number.
    int64_t Append(nlohmann::json event);
    // The first count events, as a JSON array text, and the sequence number of its last one.
    std::string Batch(size_t count, int64_t& lastSeq) const;
    // Removes every event up to and including lastSeq (they were delivered).
    void RemoveThrough(int64_t lastSeq);

    const std::deque<Event>& Events() const { return events; }
    const std::filesystem::path& File() const { return file; }

private:
    void Load();
    void DropOldestOverLimit();
    // Writes the whole queue to a temporary file and renames it over the queue file.
    void Rewrite() const;

    std::filesystem::path file;
    size_t maxBytes;
    size_t bytes = 0;
    int64_t nextSeq = 1;
    std::deque<Event> events;
};
