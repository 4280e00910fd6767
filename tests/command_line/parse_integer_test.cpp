// A whole decimal number in range, or nothing written.
#include "parse_integer.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(ParseInteger, ReadsWholeNumbersInRangeOnly) {
  struct Case {
    const char* text;
    // Both bounds are inclusive: "99" reads against a high of 99 and "-1" against a low of -1,
    // while "100" and "-2" just past them are refused.
    long long low, high;
    bool read;
    long long value;
  };
  // A high of LLONG_MAX still refuses one past it, so an overflow is refused rather than clamped.
  const Case cases[] = {
      {"0", 0, 99, true, 0},
      {"99", 0, 99, true, 99},
      {"-1", -1, 1, true, -1},
      {"+7", 0, 9, true, 7},
      {"9223372036854775807", 0, LLONG_MAX, true, LLONG_MAX},
      {"100", 0, 99, false, 0},
      {"-2", -1, 1, false, 0},
      {"9223372036854775808", 0, LLONG_MAX, false, 0},  // beyond a long long
      {"", 0, 99, false, 0},
      {"12x", 0, 99, false, 0},
      {"1.5", 0, 99, false, 0},
      {"0x10", 0, 99, false, 0},
      {"-", -9, 9, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The value -12345 is no case's expected value, so it shows whether a refused text wrote to
    // out.
    long long out = -12345;
    EXPECT_EQ(parseInteger(out, c.text, c.low, c.high), c.read);
    EXPECT_EQ(out, c.read ? c.value : -12345) << "a refused text leaves out unchanged";
  }
  long long out = 3;
  // A null text is refused like an empty one and leaves out at 3.
  EXPECT_FALSE(parseInteger(out, nullptr, 0, 9));
  EXPECT_EQ(out, 3);
}

}  // namespace
