#pragma once
// Small platform facts for the data services: the app's data folder, its bundle identifier and
// a file test. One per run, on the bootstrap object.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace Velkor::Common {

class VUtils : public engine::Component {
public:
    static inline engine::Ref<VUtils> instance;

    // The maker's file server (the setting "fileServerURL"); nothing reads it yet.
    static std::string SERVER_URL();
    // The persistent data folder followed by "/"; empty while the preferences live in memory
    // only (then nothing is written to disk).
    static std::string DATA_PATH();
    // The application identifier: the setting "bundleID".
    static std::string BUNDLE_ID();

    void Initialize() {}
    static bool FileExists(const std::string& path);

    template <class T>
    static void Fields(engine::FieldList<T>&) {}
};

}  // namespace Velkor::Common
