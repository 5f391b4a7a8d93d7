#pragma once
// A sound recipe as data: layers of oscillators for effects, a song of tracks for music.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace soundgen {

inline constexpr int kSampleRate = 44100;

enum class Wave { sine, square, saw, triangle, noise };

// Values spread evenly over a layer's length; a single value is a constant.
struct Ramp {
    std::vector<double> points{0.0};
    double At(double x) const;  // x in [0, 1]
};

struct Envelope {
    double attack = 0.002;
    double decay = 0;     // time from full level down to sustain
    double sustain = 1;
    double release = 0.01;  // taken from the end of the layer
    double curve = 2;     // exponent of the decay and release shapes
};

// The pitch starts `from` times higher and falls back with time constant `time`.
struct Drop {
    double from = 1;
    double time = 0.05;
};

struct Vibrato {
    Ramp rate;   // Hz
    Ramp depth;  // semitones
};

// Repeated amplitude strikes: each period starts loud and decays (rolls, rattles, teeth).
// Off unless a recipe gives one; a recipe's pulse has depth 1 unless it says otherwise.
struct Pulse {
    Ramp rate;  // Hz
    double depth = 0;
    double sharpness = 4;
};

// A resonant band: the bandpass filter of a layer, or one formant of a voice.
struct Band {
    Ramp freq{{1000.0}};
    double q = 1;
    double gain = 1;
};

struct Echo {
    double delay = 0;
    double feedback = 0;
    double mix = 0;
};

struct Layer {
    Wave wave = Wave::sine;
    Ramp freq{{440.0}};
    double ratio = 1;  // in a song: multiple of the note's frequency
    double duty = 0.5;
    double start = 0;
    double length = -1;  // below zero: until the end of the clip
    double gain = 1;
    Envelope env;
    Drop drop;
    Vibrato vibrato;
    Pulse pulse;
    std::optional<Ramp> lowpass;
    std::optional<Ramp> highpass;
    std::optional<Band> bandpass;
    std::vector<Band> formants;
};

// One sounding note of a track on the song's step grid; frequency 0 plays the layers as written.
struct Note {
    int step = 0;
    int steps = 1;
    double freq = 0;
    double velocity = 1;
};

struct Track {
    std::string name;
    std::vector<Layer> instrument;
    std::vector<Note> notes;
    double gain = 1;
    double hold = 0;  // above zero: every note sounds this long, whatever its steps
    Echo echo;
};

struct Song {
    double bpm = 120;
    int bars = 4;
    int beatsPerBar = 4;
    int stepsPerBeat = 4;
    std::vector<Track> tracks;

    int Steps() const { return bars * beatsPerBar * stepsPerBeat; }
    double StepSeconds() const { return 60.0 / (bpm * stepsPerBeat); }
    double Seconds() const { return Steps() * StepSeconds(); }
};

struct Recipe {
    double duration = 1;
    std::vector<Layer> layers;
    std::optional<Song> song;  // a song loops by wrapping its ring-out onto its start
    bool loop = false;         // an effect loop cross-fades its end into its start
    Echo echo;
    double peakDb = -1;
    double drive = 1;  // above 1: soft saturation of the mix, louder at the same peak (a master)

    double Seconds() const { return song ? song->Seconds() : duration; }
};

struct RecipeBook {
    std::map<std::string, Recipe> clips;  // by resource name, e.g. "impacts/impact_1"
    std::vector<std::string> warnings;
};

// Reads every recipe; a bad value is reported in `warnings` and replaced by its default.
RecipeBook ParseRecipes(const nlohmann::json& root);

// Parses one pattern string of whitespace-separated steps: a note ("C4"), a chord ("C4+E4+G4"),
// a hit ("x", or "o" at half strength), a hold ("-") or a rest (".").
struct Pattern {
    std::vector<Note> notes;
    int steps = 0;
};
Pattern ParsePattern(std::string_view pattern, std::vector<std::string>& warnings);

// Equal-tempered frequency of a note name such as "A4", "C#3" or "Bb2"; 0 when it is not one.
double NoteFrequency(std::string_view name);

}  // namespace soundgen
