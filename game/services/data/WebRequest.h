#pragma once
// The game's requests to the web: an http or https GET on the network thread, with the time-out
// of the setting "webRequestTimeoutSeconds" (10 s when unset) and a size limit per kind of answer.
#include <cstddef>
#include <memory>
#include <string>

#include "engine/io/Http.h"

namespace Velkor::Data {

constexpr size_t maxTextAnswerBytes = 1 << 20;   // documents, update info, JSON
constexpr size_t maxImageAnswerBytes = 8 << 20;  // icons and pictures

std::shared_ptr<engine::HttpJob> StartWebRequest(const std::string& url, size_t maxBytes = maxTextAnswerBytes);

}  // namespace Velkor::Data
