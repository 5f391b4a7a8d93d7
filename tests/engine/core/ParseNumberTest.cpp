// The web build reads floating-point numbers with ParseFloatingPoint where its libc++ lacks them in
// from_chars; both must agree on what is a number.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/ParseNumber.h"

namespace {

TEST(ParseNumber, FloatingPointFallbackAgreesWithFromChars) {
    const char* cases[] = {"1.5", "-0.25", "0", "1e3", "2.5E-2", "100", ".5", "5.", "1e400", "-1e400", "1e-310",
                           "", "+1", " 1", "1 ", "1x", "abc", "1.2.3", "0x10", "-", "e5", "1e", "inf", "nan"};
    for (const std::string text : cases) {
        double expected = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), expected);
        bool expectedOk = error == std::errc() && end == text.data() + text.size();
        double value = 0;
        bool ok = engine::ParseFloatingPoint(text, value);
        EXPECT_EQ(ok, expectedOk) << '"' << text << '"';
        if (ok && expectedOk && !std::isnan(expected)) {
            EXPECT_DOUBLE_EQ(value, expected) << '"' << text << '"';
        }
    }
}

}  // namespace
