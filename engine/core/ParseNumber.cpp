#include "engine/core/ParseNumber.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace engine {

bool ParseFloatingPoint(std::string_view text, double& out) {
    if (text.empty() || text.front() == '+' || std::isspace(static_cast<unsigned char>(text.front()))) return false;
    if (text.find_first_of("xX") != std::string_view::npos) return false;  // strtod would read hex
    std::string copy(text);
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(copy.c_str(), &end);
    // Overflow is out of range; underflow to a tiny value is a number, as for from_chars.
    if (end != copy.c_str() + copy.size() || (errno == ERANGE && std::isinf(value))) return false;
    out = value;
    return true;
}

}  // namespace engine
