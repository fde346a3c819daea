/*
 * Pins how text and floating-point values convert to integers: clamped at the limits, with the
 * fraction dropped, and NaN becoming 0.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "engine/Value.hpp"

using namespace engine;

namespace {

TEST(ValueTest, NumbersBeyondTheRangeSaturate) {
    EXPECT_EQ(Value("99999999999").asInt(), INT_MAX);
    EXPECT_EQ(Value("-99999999999").asInt(), INT_MIN);
    EXPECT_EQ(Value(1e10).asInt(), INT_MAX);
    EXPECT_EQ(Value(-1e10f).asInt(), INT_MIN);
    // NaN compares false with both limits, so a range check alone would not catch it.
    EXPECT_EQ(Value(std::numeric_limits<double>::quiet_NaN()).asInt(), 0);
    EXPECT_EQ(Value(2.9).asInt(), 2);
    EXPECT_EQ(leadingLong("99999999999999999999"), LLONG_MAX);
    EXPECT_EQ(leadingLong("-99999999999999999999"), LLONG_MIN);
    EXPECT_EQ(leadingLong("9223372036854775807"), LLONG_MAX);
}

}  // namespace
