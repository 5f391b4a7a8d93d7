#pragma once
// A scripted run's input: a text file of timed events, one a line, '#' starts a comment.
//   WHEN EVENT ARGUMENTS
// WHEN: a frame number (1 is the first frame) or seconds of real time with an "s" ("1.5s").
// EVENT: "down X Y", "move X Y", "up X Y" for the pointer, with X Y in reference pixels
//   (1920x1080 from the top-left corner) or, followed by "normalized", in 0..1 of the output;
//   then optionally "finger N" (default 0, the mouse); "key_down NAME", "key_up NAME"
//   (names as KeyFromName: Escape, Left, Keypad7...); "dt SECONDS" (frame number only): that
//   frame lasts SECONDS, which replays a recorded window run's frame times exactly.
//   12 down 960 540
//   0.5s move 0.25 0.5 normalized finger 1
//   30 key_down Left
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Input.h"

namespace engine {

struct InputEvent {
    enum class Type { pointerDown, pointerMove, pointerUp, keyDown, keyUp };
    std::optional<long> frame;
    std::optional<double> seconds;
    Type type = Type::keyDown;
    Key key = Key::Escape;
    int finger = 0;
    glm::vec2 position{0};
    bool normalized = false;
};

// The event's change to the state, its position in output pixels.
void ApplyEvent(const InputEvent& event, InputState& state);

class InputScript {
public:
    static constexpr glm::vec2 kReferenceSize{1920, 1080};

    // Bad lines are logged with their number and skipped.
    static InputScript Parse(const std::string& text);
    // The file's script; an empty one after logging when it can not be read.
    static InputScript Load(const std::string& file);

    // Applies every event that is due at this frame and time, once, in file order; `applied`
    // sees each one with its position in output pixels.
    using Applied = std::function<void(const InputEvent&)>;
    void Apply(long frame, double seconds, glm::vec2 outputSize, InputState& state, const Applied& applied = {});
    bool Finished() const { return next >= events.size(); }
    const std::vector<InputEvent>& Events() const { return events; }
    const std::map<long, double>& FrameTimes() const { return frameTimes; }

private:
    std::vector<InputEvent> events;
    std::map<long, double> frameTimes;
    size_t next = 0;
};

// Writes a run's input as a script: every event at its frame, positions normalized to the
// output, and every frame's length, so that the script replays the run exactly.
class InputRecorder {
public:
    void Add(long frame, const InputEvent& event, glm::vec2 outputSize);
    void FrameTime(long frame, double seconds);
    const std::string& Text() const { return text; }
    // False after logging when the file can not be written.
    bool Save(const std::string& file) const;

private:
    std::string text;
};

}  // namespace engine
