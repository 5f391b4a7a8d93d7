/*
 * Turns clip JSON into an AnimationClip, or into null once the errors are logged. The loader finds
 * and parses the text, then FromJson walks its fields and hands curves and poses to two readers
 * that append to the same list. Problems gather in one LoadContext instead of stopping the walk,
 * so a broken clip can report several at once. A duration left out is worked out after the walk,
 * and the events are sorted last.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {
namespace {

constexpr float kMinimumDuration = 0.001f;
constexpr float kMaximumDuration = 100000.0f;

// Keeps going after a bad entry so that later ones are reported too, and returns false if there
// was one. c.path carries the index while an entry is read, as in curves[2], and is restored for
// the caller.
bool ReadCurves(const Json& list, std::vector<CurveBinding>& out, LoadContext& c) {
    if (!list.is_array()) {
        c.Fail(c.path, "expected an array of curves");
        return false;
    }
    bool ok = true;
    std::string saved = c.path;
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& entry = list[i];
        c.path = saved + "[" + std::to_string(i) + "]";
        CurveBinding binding;
        if (!entry.is_object() || !entry.contains("property")) {
            c.Fail(c.path, "a curve needs a \"property\"");
            ok = false;
            continue;
        }
        // ReadField stands left of && ok here, or an earlier failure would skip the later reads
        // and hide their errors.
        if (entry.contains("path")) ok = ReadField(entry["path"], binding.path, c) && ok;
        ok = ReadField(entry["property"], binding.property, c) && ok;
        // The whole entry is read as the curve, so keys, mode and wrap stand beside path and
        // property.
        ok = ReadField(entry, binding.curve, c) && ok;
        out.push_back(std::move(binding));
    }
    c.path = saved;
    return ok;
}

// Poses become one smooth angle curve per path, through every pose that names it.
bool ReadPoses(const Json& list, std::vector<CurveBinding>& out, LoadContext& c) {
    if (!list.is_array()) {
        c.Fail(c.path, "expected an array of poses");
        return false;
    }
    std::map<std::string, AnimationCurve> curves;
    for (const Json& pose : list) {
        float time = 0;
        if (!pose.is_object() || !pose.contains("time") || !ReadField(pose["time"], time, c) ||
            !pose.contains("angles") || !pose["angles"].is_object()) {
            c.Fail(c.path, "a pose needs a \"time\" and \"angles\": {path: degrees}");
            return false;
        }
        for (auto& [path, angle] : pose["angles"].items()) {
            float degrees = 0;
            if (!ReadField(angle, degrees, c)) return false;
            // A path absent from a pose just gets no key there: named at 0 and 0.6 but not at 0.3,
            // it has two keys and passes through 0.3 between them.
            auto& keys = curves[path].keys;
            if (!keys.empty() && keys.back().time > time) {
                c.Fail(c.path, "poses must be in time order");
                return false;
            }
            keys.push_back({time, degrees, 0, 0});
        }
    }
    for (auto& [path, curve] : curves) {
        // Tangents wait until the path's keys are complete, because a smooth key takes its slope
        // from both neighbours.
        for (size_t i = 0; i < curve.keys.size(); ++i) curve.SetKeyMode(i, KeyMode::smooth);
        out.push_back({path, "angle", std::move(curve)});
    }
    return true;
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const Json& json, const std::string& name) {
    LoadContext c;
    c.file = name;
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    if (!json.is_object()) {
        Log::Error(name + ": expected an object");
        return nullptr;
    }
    for (auto& [key, value] : json.items()) {
        c.path = key;
        if (key == "duration") ReadField(value, clip->duration, c);
        else if (key == "loop") ReadField(value, clip->loop, c);
        else if (key == "curves") ReadCurves(value, clip->curves, c);
        else if (key == "poses") ReadPoses(value, clip->curves, c);
        else if (key == "events") ReadField(value, clip->events, c);
        else c.Fail(key, "unknown field '" + key + "'");
    }
    // Starting from 0, this ends as the latest key time; events do not lengthen a clip.
    if (!json.contains("duration"))
        for (const CurveBinding& binding : clip->curves) clip->duration = std::max(clip->duration, binding.curve.EndTime());
    // A clip of no length holds its pose; anything shorter than a millisecond is a mistake that
    // would loop thousands of times a frame.
    if (!c.Failed() && clip->duration != 0 && !(clip->duration >= kMinimumDuration && clip->duration <= kMaximumDuration)) {
        c.Fail("duration", "must be 0 or between 0.001 and 100000 seconds");
    }
    if (c.Failed()) {
        for (const std::string& error : c.Errors()) Log::Error(error);
        return nullptr;
    }
    // Stable, so events sharing a time keep the order they have in the file.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    return clip;
}

std::shared_ptr<AnimationClip> AssetLoader<AnimationClip>::Load(const std::string& path) {
    return Resources::Cached<AnimationClip>(path, [&path]() -> std::shared_ptr<AnimationClip> {
        auto file = Resources::Find(path, {".json"});
        auto text = file ? Resources::ReadText(*file) : std::nullopt;
        if (!text) {
            Log::Error("Animation clip not found: " + path);
            return nullptr;
        }
        // With exceptions off, bad syntax comes back as a discarded value, tested next.
        Json json = Json::parse(*text, nullptr, false);
        if (json.is_discarded()) {
            Log::Error("Animation clip is not valid JSON: " + path);
            return nullptr;
        }
        try {
            return AnimationClip::FromJson(json, path);
        } catch (const std::exception& e) {  // a check missed: the clip is refused, the game goes on
            Log::Error(path + ": unexpected value: " + e.what());
            return nullptr;
        }
    });
}

}  // namespace engine
