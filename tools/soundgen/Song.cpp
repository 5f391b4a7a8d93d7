/*
 * Renders a song track by track: the notes of a track are summed on a bus of its own, which takes
 * the track's echo before it joins the mix at the track's gain.
 */
#include "tools/soundgen/Synth.h"

namespace soundgen {
namespace {

// Long enough for the last notes and the echoes to die away.
constexpr double kSongTail = 4.0;

void RenderNote(const Track& track, const Note& note, double stepSeconds, uint32_t seed, std::vector<float>& bus) {
    double gate = track.hold > 0 ? track.hold : note.steps * stepSeconds;
    for (size_t i = 0; i < track.instrument.size(); ++i) {
        Layer voice = track.instrument[i];
        if (note.freq > 0) voice.freq = Ramp{{note.freq * voice.ratio}};
        // RenderLayer takes the release from the end of its length, so it is added here and the
        // fade begins as the gate ends: one step at 120 bpm and 4 steps per beat holds 0.125 s.
        MixInto(bus, RenderLayer(voice, gate + voice.env.release, DeriveSeed(seed, static_cast<uint32_t>(i))),
                SampleCount(note.step * stepSeconds), note.velocity);
    }
}

}  // namespace

std::vector<float> RenderSong(const Song& song, uint32_t seed) {
    std::vector<float> mix(SampleCount(song.Seconds() + kSongTail));
    for (size_t t = 0; t < song.tracks.size(); ++t) {
        const Track& track = song.tracks[t];
        std::vector<float> bus(mix.size());
        uint32_t trackSeed = DeriveSeed(seed, static_cast<uint32_t>(t));
        for (size_t n = 0; n < track.notes.size(); ++n)
            RenderNote(track, track.notes[n], song.StepSeconds(), DeriveSeed(trackSeed, static_cast<uint32_t>(n)), bus);
        ApplyEcho(bus, track.echo);
        MixInto(mix, bus, 0, track.gain);
    }
    return mix;
}

}  // namespace soundgen
