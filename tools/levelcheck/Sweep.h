#pragma once
// A sweep of one scene value: the level is checked once for each value, on a scratch copy of the
// content whose scene has that value, so that a difficulty knob can be set from measurements.
//   "Finish ground.position.0=60,58,56"   an object of the scene by name, a path into its JSON
//   "Finish.scale.0=20:40:5"              a range, from:to:step (both ends included)
// An object without a "name" is found by its template's last part ("Level/Finish": Finish).
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace levelcheck {

struct Sweep {
    std::string object;
    std::vector<std::string> path;  // keys, or array indices written as numbers
    std::string text;               // as given, for the table's heading
    std::vector<nlohmann::json> values;
};

// The sweep of a --sweep argument; `error` says what is wrong when there is none.
bool ParseSweep(const std::string& argument, Sweep& sweep, std::string& error);

// The value in words, as the table shows it.
std::string ValueText(const nlohmann::json& value);

// The scene's JSON with each sweep's value number `index` set. False (and `error`) when a sweep
// names no single object of the scene or a path that its JSON cannot have (an index past an array's
// end, a key into a value); missing keys of an object are added with the keys under them (a new
// per-scene override), and `added` lists the sweeps that added one.
bool SweptScene(nlohmann::json& scene, const std::vector<Sweep>& sweeps, size_t index, std::vector<std::string>& added,
                std::string& error);

// A scratch copy of the content folder `from` at `to`, with the scene file `scene` replaced by that JSON.
bool WriteContentCopy(const std::filesystem::path& from, const std::filesystem::path& to, const std::string& scene,
                      const nlohmann::json& json, std::string& error);

}  // namespace levelcheck
