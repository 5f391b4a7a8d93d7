#pragma once
// Reads a whole text as one number, as std::from_chars does: no sign "+", no spaces, nothing
// left over, in range. Older libc++ (the web build's) reads only integers with from_chars, so
// there floating-point numbers go through strtod, which the game's "C" locale makes equivalent.
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

template <class N>
bool ParseNumber(std::string_view text, N& out) {
#ifndef __cpp_lib_to_chars
    if constexpr (std::is_floating_point_v<N>) {
        if (text.empty() || text.front() == '+' || std::isspace(static_cast<unsigned char>(text.front()))) return false;
        std::string copy(text);
        char* end = nullptr;
        errno = 0;
        double value = std::strtod(copy.c_str(), &end);
        if (errno == ERANGE || end != copy.c_str() + copy.size()) return false;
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
