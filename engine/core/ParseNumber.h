#pragma once
// Reads a whole text as one number, as std::from_chars does: no sign "+", no spaces, no hex,
// nothing left over, in range. Older libc++ (the web build's) reads only integers with
// from_chars; there floating-point numbers go through ParseFloatingPoint.
#include <charconv>
#include <string_view>
#include <type_traits>

namespace engine {

// strtod under the same rules (the game keeps the "C" locale, so the decimal point is '.').
bool ParseFloatingPoint(std::string_view text, double& out);

template <class N>
bool ParseNumber(std::string_view text, N& out) {
#ifndef __cpp_lib_to_chars
    if constexpr (std::is_floating_point_v<N>) {
        double value = 0;
        if (!ParseFloatingPoint(text, value)) return false;
        out = static_cast<N>(value);
        return true;
    } else
#endif
    {
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
        return error == std::errc() && end == text.data() + text.size();
    }
}

}  // namespace engine
