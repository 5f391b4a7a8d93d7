#pragma once
// Downloads JSON into a record, and saves or loads a record as a JSON file. A record type has
// nlohmann-json's to_json and from_json. One per run, on the bootstrap object.
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Routine.h"
#include "engine/io/AtomicFile.h"
#include "game/services/data/JSONDataError.h"
#include "game/services/data/WebRequest.h"

namespace Velkor::Data {

class JSONManager : public engine::Component {
public:
    static inline engine::Ref<JSONManager> instance;

    template <class T>
    struct DataLoaderArgs {
        std::string url;
        std::function<void(const T&)> callbackAction;
        std::function<void(const JSONDataError&)> errorCallback;
    };

    void Initialize() {}

    template <class T>
    void GetJSONDataFromWWW(std::string _url, std::function<void(const T&)> _callbackAction,
                            std::function<void(const JSONDataError&)> _errorCallback) {
        engine::StartRoutine(this, GetData<T>({std::move(_url), std::move(_callbackAction), std::move(_errorCallback)}));
    }

    // Replaces the file whole; false after a log line when it can not be written.
    template <class T>
    static bool SaveJSONToFile(const std::string& path, const T& data, bool prettyPrint = false) {
        std::string error = engine::WriteFileAtomically(path, nlohmann::json(data).dump(prettyPrint ? 4 : -1));
        if (!error.empty()) engine::Log::Warning("JSON file not saved: " + error);
        return error.empty();
    }

    // The record in the file; none when the file is missing (silently) or does not read as one.
    template <class T>
    static std::optional<T> LoadJSONFromFile(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        if (!std::filesystem::is_regular_file(path) || !file) return std::nullopt;
        std::stringstream text;
        text << file.rdbuf();
        return Parse<T>(text.str(), path);
    }

    template <class T>
    static void Fields(engine::FieldList<T>&) {}

private:
    template <class T>
    static std::optional<T> Parse(const std::string& text, const std::string& source) {
        auto json = nlohmann::json::parse(text, nullptr, false);
        try {
            if (!json.is_discarded()) return json.get<T>();
        } catch (const nlohmann::json::exception&) {
        }
        engine::Log::Warning("JSON of " + source + " does not read as its record");
        return std::nullopt;
    }

    template <class T>
    engine::Routine GetData(DataLoaderArgs<T> args) {
        auto job = StartWebRequest(args.url);
        engine::WaitUntil finished{[job] { return job->Done(); }};
        co_await finished;
        std::optional<T> record;
        if (job->Response().Ok()) {
            engine::Log::Info(args.url);
            record = Parse<T>(job->Response().body, args.url);
        }
        if (record) {
            if (args.callbackAction) args.callbackAction(*record);
        } else if (args.errorCallback) {
            args.errorCallback(JSONDataLoadError());
        }
        co_await engine::NextFrame{};
    }
};

}  // namespace Velkor::Data
