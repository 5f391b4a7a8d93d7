#include "engine/render/InputScript.h"

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/ParseNumber.h"

namespace engine {
namespace {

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

std::optional<InputEvent> ReadLine(const std::string& line) {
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

}  // namespace

InputScript InputScript::Parse(const std::string& text) {
    InputScript script;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        line = line.substr(0, line.find('#'));
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        if (auto event = ReadLine(line))
            script.events.push_back(*event);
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

void InputScript::Apply(long frame, double seconds, glm::vec2 outputSize, InputState& state) {
    // Events are due in file order: an event waits for the ones before it.
    for (; next < events.size(); ++next) {
        const InputEvent& e = events[next];
        bool due = e.frame ? *e.frame <= frame : *e.seconds <= seconds;
        if (!due) break;
        glm::vec2 position = e.normalized ? e.position * outputSize : e.position * outputSize / kReferenceSize;
        using T = InputEvent::Type;
        switch (e.type) {
            case T::pointerDown: state.PointerDown(e.finger, position); break;
            case T::pointerMove: state.PointerMove(e.finger, position); break;
            case T::pointerUp: state.PointerUp(e.finger, position); break;
            case T::keyDown: state.KeyDown(e.key); break;
            case T::keyUp: state.KeyUp(e.key); break;
        }
    }
}

}  // namespace engine
