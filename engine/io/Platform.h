#pragma once
// The system's viewer for web addresses and store pages. Only http, https and store
// ("market://") links are opened; on this desktop platform a store link opens the store's web
// page, whose address is the setting "storeWebPageURL".
#include <functional>
#include <string>

namespace engine {

class Platform {
public:
    // Opens the address; false (after a log line) when it is refused or can not be opened.
    static bool OpenURL(const std::string& url);
    // The address OpenURL hands to the viewer; empty when it is refused.
    static std::string ViewerAddress(const std::string& url);

    // Tests replace the viewer (the default is SDL's); an empty function restores it.
    using Opener = std::function<bool(const std::string&)>;
    static void SetOpener(Opener opener);
};

}  // namespace engine
