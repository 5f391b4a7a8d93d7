/*
 * Decides which addresses may reach the system's viewer and hands them over. OpenURL passes its
 * text through ViewerAddress, where an empty result means refusal, then calls the custom opener if
 * one is set, otherwise SDL.
 */
#include "engine/io/Platform.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/io/Settings.h"

namespace engine {

namespace {

// Empty until SetOpener is called; OpenURL tests for that to choose SDL.
Platform::Opener& CustomOpener() {
    static Platform::Opener opener;
    return opener;
}

// The scheme in lower case, or empty when the text has none.
std::string SchemeOf(const std::string& url) {
    size_t colon = url.find("://");
    if (colon == std::string::npos || colon == 0) return "";
    std::string scheme = url.substr(0, colon);
    // The unsigned char parameter matters: isalnum is undefined for negative values, which bytes
    // above 127 can give as plain char.
    if (!std::all_of(scheme.begin(), scheme.end(), [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; }))
        return "";
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme;
}

// Spaces and control characters would let the viewer read one address as several arguments.
bool PlainText(const std::string& url) {
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

}  // namespace

std::string Platform::ViewerAddress(const std::string& url) {
    std::string scheme = SchemeOf(url);
    std::string rest = scheme.empty() ? "" : url.substr(scheme.size() + 3);
    if (scheme.empty() || rest.empty() || !PlainText(url)) return "";
    if (scheme == "http" || scheme == "https") return url;
    if (scheme == "market") {
        std::string page = Settings::GetString("storeWebPageURL");
        std::string pageScheme = SchemeOf(page);
        if (pageScheme != "http" && pageScheme != "https") return "";
        // Joined with no separator, so the setting must end with whatever belongs before the rest.
        return page + rest;
    }
    return "";
}

bool Platform::OpenURL(const std::string& url) {
    std::string address = ViewerAddress(url);
    if (address.empty()) {
        Log::Warning("Not opened: '" + url + "' is not an http, https or store link (or no store web page is set)");
        return false;
    }
    // SDL_OpenURL returns 0 on success, the custom opener true.
    bool opened = CustomOpener() ? CustomOpener()(address) : SDL_OpenURL(address.c_str()) == 0;
    if (!opened) Log::Warning("Could not open " + address);
    return opened;
}

void Platform::SetOpener(Opener opener) { CustomOpener() = std::move(opener); }

}  // namespace engine
