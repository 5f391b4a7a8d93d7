/*
 * Turns script text into timed events, replays them into an InputState, and writes input back in
 * the same line format. Parse hands each line to ReadLine, which sorts it into an event, a frame
 * time or a fault. Apply walks the events with a cursor that moves only forward, so a script
 * object plays once. Positions keep their script units until Apply, where the output size is
 * known. The recorder's lines follow the grammar that ReadEvent and ReadFrameTime accept.
 */
#include "engine/render/InputScript.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/ParseNumber.h"

namespace engine {
namespace {

// A trailing 's' picks seconds, otherwise a frame number: "1.5s" sets seconds, "12" sets frame,
// "0" and "-1s" are refused. Success sets exactly one of the two, and Apply relies on that when it
// dereferences seconds.
bool ReadWhen(const std::string& word, InputEvent& event) {
    if (!word.empty() && word.back() == 's') {
        double seconds = 0;
        if (!ParseNumber(word.substr(0, word.size() - 1), seconds) || seconds < 0) return false;
        event.seconds = seconds;
        return true;
    }
    long frame = 0;
    if (!ParseNumber(word, frame) || frame < 1) return false;
    event.frame = frame;
    return true;
}

// The options may come in either order. An unknown word, or "finger" without a valid number, fails
// the whole line.
bool ReadPointer(std::istringstream& words, InputEvent& event) {
    std::string x, y, option;
    if (!(words >> x >> y) || !ParseNumber(x, event.position.x) || !ParseNumber(y, event.position.y)) return false;
    while (words >> option) {
        if (option == "normalized") {
            event.normalized = true;
        } else if (std::string finger; option == "finger" && words >> finger) {
            if (!ParseNumber(finger, event.finger) || event.finger < 0) return false;
        } else {
            return false;
        }
    }
    return true;
}

// A line is an event, a frame time, or a fault.
struct Line {
    // With both members empty, Parse logs the line as bad.
    std::optional<InputEvent> event;
    std::optional<std::pair<long, double>> frameTime;
};

// The length is stored under a frame number, so a WHEN in seconds is refused: "30 dt 0.016" gives
// {30, 0.016}, "2s dt 0.016" nothing.
std::optional<std::pair<long, double>> ReadFrameTime(const InputEvent& when, std::istringstream& words) {
    std::string value, extra;
    double seconds = 0;
    if (!when.frame || !(words >> value) || words >> extra || !ParseNumber(value, seconds) || seconds < 0 || seconds > 1)
        return std::nullopt;
    return std::pair{*when.frame, seconds};
}

std::optional<InputEvent> ReadEvent(const std::string& line) {
    std::istringstream words(line);
    std::string when, type;
    InputEvent event;
    if (!(words >> when >> type) || !ReadWhen(when, event)) return std::nullopt;
    using T = InputEvent::Type;
    if (type == "down" || type == "move" || type == "up") {
        event.type = type == "down" ? T::pointerDown : type == "move" ? T::pointerMove : T::pointerUp;
        if (!ReadPointer(words, event)) return std::nullopt;
        return event;
    }
    if (type == "key_down" || type == "key_up") {
        std::string name, extra;
        if (!(words >> name) || words >> extra) return std::nullopt;
        auto key = KeyFromName(name);
        if (!key) return std::nullopt;
        event.type = type == "key_down" ? T::keyDown : T::keyUp;
        event.key = *key;
        return event;
    }
    return std::nullopt;
}

// ReadEvent parses the line again from its start, so the words consumed here are not lost to it.
Line ReadLine(const std::string& line) {
    std::istringstream words(line);
    std::string when, type;
    InputEvent event;
    if (words >> when >> type && type == "dt" && ReadWhen(when, event)) return {std::nullopt, ReadFrameTime(event, words)};
    return {ReadEvent(line), std::nullopt};
}

// Must stay the words ReadEvent compares with, or recordings would not read back.
const char* TypeName(InputEvent::Type type) {
    using T = InputEvent::Type;
    switch (type) {
        case T::pointerDown: return "down";
        case T::pointerMove: return "move";
        case T::pointerUp: return "up";
        case T::keyDown: return "key_down";
        case T::keyUp: return "key_up";
    }
    return "";
}

}  // namespace

void ApplyEvent(const InputEvent& event, InputState& state) {
    using T = InputEvent::Type;
    switch (event.type) {
        case T::pointerDown: state.PointerDown(event.finger, event.position); break;
        case T::pointerMove: state.PointerMove(event.finger, event.position); break;
        case T::pointerUp: state.PointerUp(event.finger, event.position); break;
        case T::keyDown: state.KeyDown(event.key); break;
        case T::keyUp: state.KeyUp(event.key); break;
    }
}

InputScript InputScript::Parse(const std::string& text) {
    InputScript script;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        line = line.substr(0, line.find('#'));
        // '\r' counts as blank, so empty lines with Windows line ends are not reported as faults.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        Line read = ReadLine(line);
        if (read.event)
            script.events.push_back(*read.event);
        else if (read.frameTime)
            script.frameTimes[read.frameTime->first] = read.frameTime->second;
        else
            Log::Error("Bad input script line " + std::to_string(number) + ": " + line);
    }
    return script;
}

InputScript InputScript::Load(const std::string& file) {
    std::ifstream in(file);
    if (!in) {
        Log::Error("Could not read the input script " + file);
        return {};
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str());
}

void InputScript::Apply(long frame, double seconds, glm::vec2 outputSize, InputState& state, const Applied& applied) {
    // Events are due in file order: an event waits for the ones before it.
    for (; next < events.size(); ++next) {
        const InputEvent& e = events[next];
        bool due = e.frame ? *e.frame <= frame : *e.seconds <= seconds;
        // With an event for frame 10 written before one for frame 5, both are applied in frame 10.
        if (!due) break;
        // On an output 1280 wide, x = 960 gives 960 * 1280 / 1920 = 640, and a normalized 0.5
        // gives 640 too.
        glm::vec2 position = e.normalized ? e.position * outputSize : e.position * outputSize / kReferenceSize;
        // A copy is resolved, so the stored event keeps its script units.
        InputEvent resolved = e;
        resolved.position = position;
        resolved.normalized = false;
        ApplyEvent(resolved, state);
        if (applied) applied(resolved);
    }
}

void InputRecorder::Add(long frame, const InputEvent& event, glm::vec2 outputSize) {
    char line[160];
    using T = InputEvent::Type;
    if (event.type == T::keyDown || event.type == T::keyUp) {
        std::string_view name = KeyName(event.key);
        // A string_view need not end in a zero, so the length is passed along.
        std::snprintf(line, sizeof line, "%ld %s %.*s\n", frame, TypeName(event.type), static_cast<int>(name.size()),
                      name.data());
    } else {
        glm::vec2 at = event.position / outputSize;
        // Nine significant digits bring a float back unchanged.
        std::snprintf(line, sizeof line, "%ld %s %.9g %.9g normalized finger %d\n", frame, TypeName(event.type),
                      static_cast<double>(at.x), static_cast<double>(at.y), event.finger);
    }
    text += line;
}

void InputRecorder::FrameTime(long frame, double seconds) {
    char line[64];
    // A double needs seventeen digits for the same.
    std::snprintf(line, sizeof line, "%ld dt %.17g\n", frame, seconds);
    text += line;
}

bool InputRecorder::Save(const std::string& file) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing first brings out write errors that buffering would hide until the file closes.
    if (out.flush()) return true;
    Log::Error("Could not write the input recording " + file);
    return false;
}

}  // namespace engine
