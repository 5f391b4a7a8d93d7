#pragma once
// The debug overlay's page of the services: the advert state and the latest analytics events.
#include <string>
#include <vector>

std::vector<std::string> ServicesDebugLines();
