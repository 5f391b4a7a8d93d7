/*
 * Turns a JSON object of named sound clips into Recipe values, each made of layers, an optional
 * song and an echo. ParseRecipes is the way in, and the parsers below it read each JSON object
 * through a Reader, which checks type and range and falls back to a default. A bad field therefore
 * costs a warning and not the clip; the warnings go to one list passed down by reference, along
 * with a place text that says where the field was. Songs also turn their pattern text into timed
 * notes with ParsePattern and NoteFrequency. Ramp::At is separate from parsing: it reads a list of
 * values at a fraction of its length.
 */
#include "tools/soundgen/Recipe.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include <nlohmann/json.hpp>

namespace soundgen {
namespace {

using nlohmann::json;
using Warnings = std::vector<std::string>;

// Reads the fields of one JSON object; anything missing keeps its default, anything wrong warns.
class Reader {
public:
    // Keeps a pointer into the JSON, not a copy, so the document must outlive the reader. A value
    // that is no object is replaced by an empty one: one warning, then defaults for all its
    // fields. The key list serves only to report unknown fields, so a new field has to be added
    // there as well as read.
    Reader(const json& value, std::string place, Warnings& out, std::initializer_list<const char*> keys)
        : object(&value), where(std::move(place)), warnings(out) {
        if (!value.is_object()) {
            Warn("expected an object");
            object = &Empty();
            return;
        }
        for (const auto& item : value.items()) {
            if (std::none_of(keys.begin(), keys.end(), [&](const char* key) { return item.key() == key; }))
                Warn("unknown field \"" + item.key() + "\"");
        }
    }

    // Null means the key is absent. A key written with a JSON null is present, so the typed
    // readers below warn about it.
    const json* Child(const char* key) const {
        auto found = object->find(key);
        return found == object->end() ? nullptr : &*found;
    }

    // Builds nested places such as "hit".layers[0].env, which nested readers put before their
    // warnings.
    std::string Where(const std::string& key) const { return where + "." + key; }
    void Warn(const std::string& text) const { warnings.push_back(where + ": " + text); }

    // Both limits are allowed. A value outside them is not clamped: a gain of 12 in [0, 10] gives
    // the fallback, not 10.
    double Number(const char* key, double fallback, double min, double max) const {
        const json* value = Child(key);
        if (!value) return fallback;
        if (value->is_number() && *value >= min && *value <= max) return value->get<double>();
        WarnRange(key, min, max);
        return fallback;
    }

    int Integer(const char* key, int fallback, int min, int max) const {
        const json* value = Child(key);
        if (!value) return fallback;
        // JSON's 4.0 is not an integer here and is refused. The range is checked before the
        // conversion, so a huge number cannot overflow the int.
        if (value->is_number_integer() && *value >= min && *value <= max) return value->get<int>();
        WarnRange(key, min, max);
        return fallback;
    }

    bool Flag(const char* key, bool fallback) const {
        const json* value = Child(key);
        if (!value) return fallback;
        if (value->is_boolean()) return value->get<bool>();
        Warn("\"" + std::string(key) + "\" must be true or false");
        return fallback;
    }

    std::string Text(const char* key, const std::string& fallback) const {
        const json* value = Child(key);
        if (!value) return fallback;
        if (value->is_string()) return value->get<std::string>();
        Warn("\"" + std::string(key) + "\" must be a string");
        return fallback;
    }

    // A number, or a list of numbers spread over the layer's length.
    Ramp RampOf(const char* key, const Ramp& fallback, double min, double max) const {
        const json* value = Child(key);
        if (!value) return fallback;
        Ramp ramp;
        // Drops whatever points a new Ramp starts with, so that only those from the JSON are
        // judged.
        ramp.points.clear();
        if (value->is_number()) ramp.points.push_back(value->get<double>());
        if (value->is_array()) {
            // NAN fails both comparisons below, so one entry that is no number rejects the whole
            // list. Leaving it out instead would shift the timing of the other points.
            for (const json& point : *value) ramp.points.push_back(point.is_number() ? point.get<double>() : NAN);
        }
        bool valid = !ramp.points.empty() && std::all_of(ramp.points.begin(), ramp.points.end(),
                                                         [&](double v) { return v >= min && v <= max; });
        if (valid) return ramp;
        WarnRange(key, min, max);
        return fallback;
    }

private:
    // Static because the reader keeps a pointer to it after the constructor has returned.
    static const json& Empty() {
        static const json empty = json::object();
        return empty;
    }

    void WarnRange(const char* key, double min, double max) const {
        Warn("\"" + std::string(key) + "\" must be a number in [" + Format(min) + ", " + Format(max) + "]");
    }

    // Trims the six decimals of to_string: 0.950000 becomes 0.95, and 20000.000000 becomes 20000.
    // The zeros before the point survive because trimming stops at the point, which is then
    // removed.
    static std::string Format(double v) {
        std::string text = std::to_string(v);
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
        return text;
    }

    const json* object;
    std::string where;
    Warnings& warnings;
};

constexpr double kMaxHz = 20000;

// A missing wave is sine without a warning. Only a name that is not in the table gets the warning
// below.
Wave ParseWave(const Reader& r) {
    static const std::pair<const char*, Wave> waves[] = {
        {"sine", Wave::sine}, {"square", Wave::square}, {"saw", Wave::saw},
        {"triangle", Wave::triangle}, {"noise", Wave::noise}};
    std::string name = r.Text("wave", "sine");
    for (const auto& [text, wave] : waves) {
        if (name == text) return wave;
    }
    r.Warn("unknown wave \"" + name + "\", using sine");
    return Wave::sine;
}

Envelope ParseEnvelope(const json& j, const std::string& where, Warnings& w) {
    Reader r(j, where, w, {"attack", "decay", "sustain", "release", "curve"});
    Envelope env;
    // Passing the field's present value as the fallback leaves the defaults to the struct's
    // declaration; the other parsers do the same nearly throughout.
    env.attack = r.Number("attack", env.attack, 0, 60);
    env.decay = r.Number("decay", env.decay, 0, 60);
    env.sustain = r.Number("sustain", env.sustain, 0, 1);
    env.release = r.Number("release", env.release, 0, 60);
    env.curve = r.Number("curve", env.curve, 0.1, 10);
    return env;
}

Band ParseBand(const json& j, const std::string& where, Warnings& w) {
    Reader r(j, where, w, {"freq", "q", "gain"});
    Band band;
    band.freq = r.RampOf("freq", band.freq, 10, kMaxHz);
    band.q = r.Number("q", band.q, 0.1, 100);
    band.gain = r.Number("gain", band.gain, 0, 10);
    return band;
}

// Serves single tracks as well as the whole clip. Feedback stops at 0.95, so a value of 1, an echo
// that would not fade, is refused.
Echo ParseEcho(const Reader& parent, Warnings& w) {
    Echo echo;
    const json* j = parent.Child("echo");
    if (!j) return echo;
    Reader r(*j, parent.Where("echo"), w, {"delay", "feedback", "mix"});
    echo.delay = r.Number("delay", echo.delay, 0, 5);
    echo.feedback = r.Number("feedback", echo.feedback, 0, 0.95);
    echo.mix = r.Number("mix", echo.mix, 0, 2);
    return echo;
}

Layer ParseLayer(const json& j, const std::string& where, Warnings& w) {
    Reader r(j, where, w, {"wave", "freq", "ratio", "duty", "start", "length", "gain", "env", "drop",
                           "vibrato", "pulse", "lowpass", "highpass", "bandpass", "formants"});
    Layer layer;
    layer.wave = ParseWave(r);
    layer.freq = r.RampOf("freq", layer.freq, 1, kMaxHz);
    layer.ratio = r.Number("ratio", layer.ratio, 0.01, 100);
    layer.duty = r.Number("duty", layer.duty, 0.01, 0.99);
    layer.start = r.Number("start", layer.start, 0, 600);
    layer.length = r.Number("length", layer.length, 0.001, 600);
    layer.gain = r.Number("gain", layer.gain, 0, 10);
    if (const json* env = r.Child("env")) layer.env = ParseEnvelope(*env, r.Where("env"), w);
    if (const json* drop = r.Child("drop")) {
        Reader d(*drop, r.Where("drop"), w, {"from", "time"});
        layer.drop.from = d.Number("from", layer.drop.from, 0.01, 100);
        layer.drop.time = d.Number("time", layer.drop.time, 0.0001, 60);
    }
    if (const json* vibrato = r.Child("vibrato")) {
        Reader v(*vibrato, r.Where("vibrato"), w, {"rate", "depth"});
        layer.vibrato.rate = v.RampOf("rate", layer.vibrato.rate, 0, 1000);
        layer.vibrato.depth = v.RampOf("depth", layer.vibrato.depth, 0, 48);
    }
    if (const json* pulse = r.Child("pulse")) {
        Reader p(*pulse, r.Where("pulse"), w, {"rate", "depth", "sharpness"});
        layer.pulse.rate = p.RampOf("rate", layer.pulse.rate, 0, 1000);
        // Falls back to 1 and not to the layer's own default, so a pulse that gives only a rate
        // works at full depth.
        layer.pulse.depth = p.Number("depth", 1, 0, 1);
        layer.pulse.sharpness = p.Number("sharpness", layer.pulse.sharpness, 0.1, 100);
    }
    // The filters are touched only when their key is there. If the value is bad, they fall back to
    // the open end of the range, 20000 Hz for lowpass and 10 Hz for highpass, where they take away
    // the least.
    if (r.Child("lowpass")) layer.lowpass = r.RampOf("lowpass", Ramp{{kMaxHz}}, 10, kMaxHz);
    if (r.Child("highpass")) layer.highpass = r.RampOf("highpass", Ramp{{10}}, 10, kMaxHz);
    if (const json* band = r.Child("bandpass")) layer.bandpass = ParseBand(*band, r.Where("bandpass"), w);
    if (const json* formants = r.Child("formants")) {
        if (!formants->is_array()) r.Warn("\"formants\" must be a list");
        // The list test is repeated in the condition because an object also has a size but cannot
        // be indexed by number. A faulty entry still adds a band with defaults.
        for (size_t i = 0; formants->is_array() && i < formants->size(); ++i)
            layer.formants.push_back(ParseBand((*formants)[i], r.Where("formants[" + std::to_string(i) + "]"), w));
    }
    return layer;
}

// Reads a clip's layers and a track's instrument alike. A missing key gives an empty list without
// a warning, and a faulty entry still becomes a layer with defaults.
std::vector<Layer> ParseLayers(const Reader& parent, const char* key, Warnings& w) {
    std::vector<Layer> layers;
    const json* list = parent.Child(key);
    if (!list) return layers;
    if (!list->is_array()) {
        parent.Warn("\"" + std::string(key) + "\" must be a list");
        return layers;
    }
    for (size_t i = 0; i < list->size(); ++i)
        layers.push_back(ParseLayer((*list)[i], parent.Where(std::string(key) + "[" + std::to_string(i) + "]"), w));
    return layers;
}

// The pattern is a string or a list of strings (one per bar, say); it repeats to fill the song.
std::vector<Note> ParseTrackNotes(const Reader& r, int songSteps) {
    const json* value = r.Child("pattern");
    std::string text;
    if (value && value->is_string()) text = value->get<std::string>();
    for (size_t i = 0; value && value->is_array() && i < value->size(); ++i) {
        // The space keeps the last step of one string apart from the first of the next. As the
        // strings form one text, a "-" that opens a bar lengthens the notes that ended the bar
        // before.
        if ((*value)[i].is_string()) text += " " + (*value)[i].get<std::string>();
    }
    // Collected separately so that each warning gets the track's place in front of it.
    Warnings patternWarnings;
    Pattern pattern = ParsePattern(text, patternWarnings);
    for (const std::string& warning : patternWarnings) r.Warn(warning);
    // A pattern of no steps would leave the offset below at 0 and the loop would never end.
    if (pattern.steps == 0) {
        r.Warn("\"pattern\" must hold at least one step");
        return {};
    }
    std::vector<Note> notes;
    // A pattern of 24 steps in a song of 64 is laid down at 0, 24 and 48, and the last copy loses
    // its notes from step 16 on. Only the start of a note is tested; its length is not cut at the
    // song's end.
    for (int offset = 0; offset < songSteps; offset += pattern.steps) {
        for (Note note : pattern.notes) {
            note.step += offset;
            if (note.step < songSteps) notes.push_back(note);
        }
    }
    return notes;
}

Song ParseSong(const json& j, const std::string& where, Warnings& w) {
    Reader r(j, where, w, {"bpm", "bars", "beatsPerBar", "stepsPerBeat", "tracks"});
    Song song;
    // The tempo and metre come before the tracks, because the tracks are filled up to
    // song.Steps().
    song.bpm = r.Number("bpm", song.bpm, 20, 400);
    song.bars = r.Integer("bars", song.bars, 1, 256);
    song.beatsPerBar = r.Integer("beatsPerBar", song.beatsPerBar, 1, 16);
    song.stepsPerBeat = r.Integer("stepsPerBeat", song.stepsPerBeat, 1, 16);
    const json* tracks = r.Child("tracks");
    if (!tracks || !tracks->is_array()) r.Warn("\"tracks\" must be a list");
    for (size_t i = 0; tracks && tracks->is_array() && i < tracks->size(); ++i) {
        Reader t((*tracks)[i], r.Where("tracks[" + std::to_string(i) + "]"), w,
                 {"name", "instrument", "pattern", "gain", "hold", "echo"});
        Track track;
        track.name = t.Text("name", "");
        track.instrument = ParseLayers(t, "instrument", w);
        track.notes = ParseTrackNotes(t, song.Steps());
        track.gain = t.Number("gain", track.gain, 0, 10);
        track.hold = t.Number("hold", track.hold, 0, 60);
        track.echo = ParseEcho(t, w);
        song.tracks.push_back(std::move(track));
    }
    return song;
}

Recipe ParseRecipe(const json& j, const std::string& where, Warnings& w) {
    Reader r(j, where, w, {"duration", "layers", "song", "loop", "echo", "peak", "drive"});
    Recipe recipe;
    recipe.duration = r.Number("duration", recipe.duration, 0.001, 600);
    recipe.layers = ParseLayers(r, "layers", w);
    if (const json* song = r.Child("song")) recipe.song = ParseSong(*song, r.Where("song"), w);
    recipe.loop = r.Flag("loop", recipe.loop);
    recipe.echo = ParseEcho(r, w);
    recipe.peakDb = r.Number("peak", recipe.peakDb, -40, 0);
    recipe.drive = r.Number("drive", recipe.drive, 1, 20);
    // Tests whether a song is present, not whether it has tracks, so a song with a bad track list
    // is reported by ParseSong instead.
    if (recipe.layers.empty() && !recipe.song) r.Warn("no \"layers\" and no \"song\": the clip is silent");
    if (recipe.song && r.Child("duration")) r.Warn("\"duration\" is ignored: a song lasts its bars");
    return recipe;
}

// Clip names become file paths: lower-case words joined by single slashes, nothing else.
bool IsSafeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.back() == '/' || name.find("//") != std::string::npos)
        return false;
    // Dots are refused too, so a name cannot hold an extension or a ".." step: "ui/click_2"
    // passes, "Click" and "../click" do not.
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '/';
    });
}

}  // namespace

// x is the fraction of the length, held to 0..1. A single point is constant, and no points give 0.
// For points 100, 400, 200 and x = 0.25, the position is 0.5, halfway from 100 to 400, and the
// result is 100 * 4^0.5 = 200.
double Ramp::At(double x) const {
    if (points.size() < 2) return points.empty() ? 0 : points.front();
    double position = std::clamp(x, 0.0, 1.0) * static_cast<double>(points.size() - 1);
    // At x = 1 the position is the last point itself; the limit keeps i + 1 inside the list, and f
    // = 1 then yields that last point.
    size_t i = std::min(static_cast<size_t>(position), points.size() - 2);
    double f = position - static_cast<double>(i);
    double a = points[i];
    double b = points[i + 1];
    // Geometric between positive values, so a frequency sweep sounds even.
    if (a > 0 && b > 0) return a * std::pow(b / a, f);
    // The straight line covers ends at zero or below, where a ratio has no use: from 0 to 1 the
    // middle is 0.5.
    return a + (b - a) * f;
}

RecipeBook ParseRecipes(const json& root) {
    RecipeBook book;
    if (!root.is_object()) {
        book.warnings.push_back("recipes: expected an object of clips by name");
        return book;
    }
    for (const auto& item : root.items()) {
        // Only an unusable name drops a clip. One with faulty contents stays in the book with
        // defaults.
        if (!IsSafeName(item.key())) {
            book.warnings.push_back("recipes: skipping clip with unusable name \"" + item.key() + "\"");
            continue;
        }
        book.clips[item.key()] = ParseRecipe(item.value(), "\"" + item.key() + "\"", book.warnings);
    }
    return book;
}

// Each token between blanks takes one step. "C4+E4 - . x" gives two notes at step 0 lasting 2
// steps, a rest at step 2 and an unpitched hit at step 3, 4 steps in all.
Pattern ParsePattern(std::string_view text, std::vector<std::string>& warnings) {
    Pattern pattern;
    std::vector<size_t> sounding;  // notes that a "-" lengthens
    size_t pos = 0;
    while (true) {
        pos = text.find_first_not_of(" \t\n", pos);
        if (pos == std::string_view::npos) break;
        // The search finds nothing after the last token, so the end is limited to the text's size.
        size_t end = std::min(text.find_first_of(" \t\n", pos), text.size());
        std::string_view token = text.substr(pos, end - pos);
        pos = end;
        if (token == "-") {
            // With nothing sounding, as at the start or after a rest, "-" is just another silent
            // step.
            for (size_t i : sounding) ++pattern.notes[i].steps;
            ++pattern.steps;
            continue;
        }
        sounding.clear();
        if (token == "x" || token == "o") {
            sounding.push_back(pattern.notes.size());
            // Frequency 0 marks a hit without a pitch; an "o" gets 0.5 where an "x" gets 1.0.
            pattern.notes.push_back({pattern.steps, 1, 0, token == "x" ? 1.0 : 0.5});
        } else if (token != ".") {
            // Running up to and including the size makes a trailing "+" yield an empty name, which
            // is warned about. After the last name, from is size + 1 and the loop ends.
            for (size_t from = 0; from <= token.size();) {
                size_t plus = std::min(token.find('+', from), token.size());
                std::string_view name = token.substr(from, plus - from);
                from = plus + 1;
                double freq = NoteFrequency(name);
                if (freq <= 0) {
                    warnings.push_back("pattern: unknown note \"" + std::string(name) + "\" is a rest");
                    // Drops only this name: "C4+H4" still plays C4, and the step is counted either
                    // way.
                    continue;
                }
                sounding.push_back(pattern.notes.size());
                pattern.notes.push_back({pattern.steps, 1, freq, 1.0});
            }
        }
        ++pattern.steps;
    }
    return pattern;
}

// Accepts a capital letter, an optional # or b, and one octave digit; anything else returns 0,
// which callers treat as no note.
double NoteFrequency(std::string_view name) {
    // Counted from C, where the octave number changes, although the table is indexed from A.
    static const int semitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return 0;
    int semitone = semitones[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#' || name[i] == 'b') semitone += name[i++] == '#' ? 1 : -1;
    // Exactly one character may remain. Testing that first also stops "C#" from being read past
    // its end.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return 0;
    // A4 gives (4 + 1) * 12 + 9 = 69, the reference of 440 Hz, and 12 semitones more double it.
    // Cb4 gives 59, the same as B3.
    int midi = (name[i] - '0' + 1) * 12 + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

}  // namespace soundgen
