/*
 * Turns a --sweep argument into an object name, a path and a list of JSON values, then sets those
 * values in a scene and saves it within a copy of the content folder. ParseSweep fills a Sweep;
 * SweptScene takes the value at one index from each sweep and writes it through pointers into the
 * caller's scene; WriteContentCopy puts the resulting JSON on disk. No state is kept between
 * calls, and each of the three reports failure as false with a text in `error`.
 */
#include "tools/levelcheck/Sweep.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace levelcheck {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream s(text);
    for (std::string part; std::getline(s, part, separator);) parts.push_back(part);
    // getline yields no part after a closing separator, so the empty one is added here: "20,"
    // gives "20" and "". An empty text gives no parts at all.
    if (!text.empty() && text.back() == separator) parts.push_back("");
    return parts;
}

bool IsIndex(const std::string& key) { return !key.empty() && key.find_first_not_of("0123456789") == std::string::npos; }

// A value as JSON (a number, true, false, a quoted string), else the text as a string.
json ValueOf(const std::string& text) {
    json value = json::parse(text, nullptr, false);
    return value.is_discarded() ? json(text) : value;
}

// "from:to:step", both ends included; false when it is not three numbers with a step that reaches.
bool ParseRange(const std::string& text, std::vector<json>& values) {
    std::vector<std::string> parts = Split(text, ':');
    if (parts.size() != 3) return false;
    double number[3];
    for (int i = 0; i < 3; ++i) {
        json v = json::parse(parts[i], nullptr, false);
        if (!v.is_number()) return false;
        number[i] = v.get<double>();
    }
    auto [from, to, step] = number;
    // Refuses a zero step, a step that leads away from `to`, and more than 1000 steps.
    if (step == 0 || (to - from) / step < 0 || (to - from) / step > 1000) return false;
    // The small addition keeps the end value when the division falls just short: 0:0.3:0.1 divides
    // to 2.9999999999999996, which must count as 3 steps. 20:40:5 gives 4 steps, so five values.
    auto count = static_cast<long>(std::floor((to - from) / step + 1e-6));
    for (long i = 0; i <= count; ++i) {
        double v = from + static_cast<double>(i) * step;
        v = std::round(v * 1e6) / 1e6;  // 0.1 steps print as 0.3, not 0.30000000000000004
        // Whole numbers are stored as integers, so that they print as 20 and not 20.0.
        values.push_back(v == std::round(v) && std::abs(v) < 1e9 ? json(static_cast<long>(v)) : json(v));
    }
    return true;
}

// The scene objects that the name picks: by "name", or by the template's last part.
std::vector<json*> Named(json& scene, const std::string& name) {
    std::vector<json*> found;
    if (!scene.contains("objects") || !scene["objects"].is_array()) return found;
    for (json& object : scene["objects"]) {
        if (!object.is_object()) continue;
        std::string own = object.value("name", "");
        if (own.empty() && object.contains("template") && object["template"].is_string()) {
            std::string path = object["template"];
            // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the
            // name.
            own = path.substr(path.rfind('/') + 1);
        }
        if (own == name) found.push_back(&object);
    }
    return found;
}

}  // namespace

// Values are appended to `sweep.values`, so the caller passes a fresh Sweep.
bool ParseSweep(const std::string& argument, Sweep& sweep, std::string& error) {
    size_t equals = argument.find('=');
    size_t dot = argument.find('.');
    // A dot after the equals sign belongs to a value, as in "Finish=0.5", and does not start a
    // path.
    if (equals == std::string::npos || dot == std::string::npos || dot > equals) {
        error = "--sweep needs OBJECT.PATH=VALUES, e.g. 'Finish.scale.0=20,30,40' or 'Finish.scale.0=20:40:5'";
        return false;
    }
    sweep.text = argument.substr(0, equals);
    sweep.object = argument.substr(0, dot);
    sweep.path = Split(argument.substr(dot + 1, equals - dot - 1), '.');
    std::string values = argument.substr(equals + 1);
    // A colon anywhere makes the values a range, so a listed text cannot hold one.
    if (values.find(':') != std::string::npos) {
        if (!ParseRange(values, sweep.values)) {
            error = "--sweep range " + values + " is not from:to:step";
            return false;
        }
    } else {
        for (const std::string& v : Split(values, ',')) sweep.values.push_back(ValueOf(v));
    }
    if (sweep.object.empty() || sweep.values.empty()) {
        error = "--sweep " + argument + " names no object or no values";
        return false;
    }
    return true;
}

std::string ValueText(const json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

// The sweeps advance together rather than being combined: index 1 sets the second value of each.
// `index` must be below every sweep's number of values. The scene is edited in place, so after a
// failure the changes already made remain.
bool SweptScene(json& scene, const std::vector<Sweep>& sweeps, size_t index, std::vector<std::string>& added,
                std::string& error) {
    for (const Sweep& sweep : sweeps) {
        std::vector<json*> objects = Named(scene, sweep.object);
        if (objects.size() != 1) {
            error = "the scene has " + std::to_string(objects.size()) + " objects named '" + sweep.object + "'";
            return false;
        }
        json* at = objects.front();
        bool adding = false;
        for (const std::string& key : sweep.path) {
            // A key the object lacks is added with the keys under it, so that a sweep can make a
            // nested per-scene override ("overrides..EnemyController.maxHealth") the scene has not.
            if (adding && at->is_null() && !IsIndex(key)) *at = json::object();
            if (at->is_array() && IsIndex(key) && std::stoul(key) < at->size()) {
                at = &(*at)[std::stoul(key)];
            } else if (at->is_object() && (at->contains(key) || !IsIndex(key))) {
                // Only the first missing key is recorded, so one call lists a sweep once however
                // many keys it adds.
                if (!adding && !at->contains(key)) {
                    adding = true;
                    added.push_back(sweep.text);
                }
                // A missing key is inserted as null; the next key turns that null into an object,
                // or the swept value replaces it at the end of the path.
                at = &(*at)[key];
            } else {
                // An index below a newly added key also ends here, since no arrays are created.
                error = sweep.text + ": '" + sweep.object + "' has no " + key + " there";
                return false;
            }
        }
        *at = sweep.values[index];
    }
    return true;
}

bool WriteContentCopy(const fs::path& from, const fs::path& to, const std::string& scene, const json& json,
                      std::string& error) {
    std::error_code failed;
    // Whatever `to` held is deleted first, because the copy below reports an error for a file that
    // already exists.
    fs::remove_all(to, failed);
    fs::create_directories(to, failed);
    fs::copy(from, to, fs::copy_options::recursive, failed);
    if (failed) {
        error = "cannot copy " + from.string() + " to " + to.string() + ": " + failed.message();
        return false;
    }
    // The stream creates no folders, so "scenes" must have come with the copy.
    std::ofstream out(to / "scenes" / (scene + ".json"));
    out << json.dump(1) << '\n';
    if (!out) error = "cannot write the swept scene in " + to.string();
    return static_cast<bool>(out);
}

}  // namespace levelcheck
