/*
 * Runs platform::printed::ToChars and FromChars side by side with std::to_chars and
 * std::from_chars and expects the same answer from both. For writing, Text turns each call into a
 * string, so a difference in characters, length or success shows up as two unequal strings. For
 * reading, the error code and the stopping place are compared first, and the value only where the
 * standard library reports success.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/Charconv.h"

// The printf-and-strtod version (the browser build's) must write and read exactly what the
// standard library does: saved values, scene numbers and money texts go through it there.
namespace {

// The 512 characters leave room for the longest text asked for here: a double below 1e300 in fixed
// form without decimals takes at most 300 digits and a sign. A failed write becomes the word
// "error", so two failures compare equal. to_chars adds no closing zero, which is why the string
// is cut at r.ptr.
template <class F>
std::string Text(F write) {
  char buf[512];
  std::to_chars_result r = write(buf, buf + sizeof buf);
  if (r.ec != std::errc()) return "error";
  return std::string(buf, r.ptr);
}

// Starts with the edges of the type: both zeros, the smallest subnormal 5e-324, the smallest
// normal 2.2250738585072014e-308, the largest finite value, the infinities and NaN. Random values
// follow.
std::vector<double> Doubles() {
  std::vector<double> v = {0.0,
                           -0.0,
                           1.0,
                           -1.5,
                           0.1,
                           1e5,
                           123456.0,
                           1e15,
                           1e16,
                           1e21,
                           1e22,
                           1.7976931348623157e308,
                           5e-324,
                           2.2250738585072014e-308,
                           0.000123,
                           1e-7,
                           9.999999999999999e22,
                           123456789.123456789,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  // The seed is fixed and the standard defines this generator's output, so a failing value comes
  // back on the next run.
  std::mt19937_64 random(7);
  for (int i = 0; i < 3000; ++i) {
    // Random bits reach the whole range of exponents and both signs, which random numbers from an
    // interval would not. memcpy is the defined way to view the bits as a double.
    uint64_t bits = random();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    v.push_back(d);
    // Amounts with two decimals, from 0 to 999999.99: 12345678 becomes 123456.78.
    v.push_back(static_cast<double>(random() % 100000000) / 100.0);
  }
  return v;
}

TEST(PrintedChars, WritesDoublesAsTheStandardLibraryDoes) {
  for (double d : Doubles()) {
    // Puts the value at hand into the failure message, written by the standard library so that it
    // does not depend on the code being tested.
    SCOPED_TRACE(Text([&](char* a, char* b) { return std::to_chars(a, b, d, std::chars_format::scientific); }));
    // Without a format the shortest text that reads back to the same value is wanted, in fixed or
    // scientific form, whichever is shorter.
    EXPECT_EQ(Text([&](char* a, char* b) { return platform::printed::ToChars(a, b, d); }),
              Text([&](char* a, char* b) { return std::to_chars(a, b, d); }));
    EXPECT_EQ(
        Text([&](char* a, char* b) { return platform::printed::ToChars(a, b, d, std::chars_format::scientific); }),
        Text([&](char* a, char* b) { return std::to_chars(a, b, d, std::chars_format::scientific); }));
    // With a precision the digits are rounded instead of shortest: -1.5 with precision 0 gives
    // "-2e+00".
    for (int precision : {0, 2, 14}) {
      EXPECT_EQ(
          Text([&](char* a, char* b) {
            return platform::printed::ToChars(a, b, d, std::chars_format::scientific, precision);
          }),
          Text([&](char* a, char* b) { return std::to_chars(a, b, d, std::chars_format::scientific, precision); }));
    }
    // The second half is needed for infinities and NaN, since neither passes the comparison with
    // 1e300. Finite values from 1e300 up are left out of the fixed form.
    if (std::fabs(d) < 1e300 || !std::isfinite(d)) {
      EXPECT_EQ(
          Text([&](char* a, char* b) { return platform::printed::ToChars(a, b, d, std::chars_format::fixed, 0); }),
          Text([&](char* a, char* b) { return std::to_chars(a, b, d, std::chars_format::fixed, 0); }));
    }
  }
}

// A float needs its own shortest digits: 0.1f must give "0.1", while the same value widened to
// double would give 0.10000000149011612.
TEST(PrintedChars, WritesFloatsAsTheStandardLibraryDoes) {
  std::mt19937 random(11);
  std::vector<float> values = {0.1f, 0.166f, 1.5f, 3e38f, 1e-45f, 16777216.0f, 100000.0f};
  for (int i = 0; i < 3000; ++i) {
    uint32_t bits = random();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    values.push_back(f);
  }
  for (float f : values)
    EXPECT_EQ(Text([&](char* a, char* b) { return platform::printed::ToChars(a, b, f); }),
              Text([&](char* a, char* b) { return std::to_chars(a, b, f); }));
}

// "123456.789" needs ten characters and the buffer has four, so the writer must report
// value_too_large.
TEST(PrintedChars, ATooSmallBufferIsAnErrorNotAnOverrun) {
  char buf[4];
  auto r = platform::printed::ToChars(buf, buf + sizeof buf, 123456.789);
  EXPECT_EQ(r.ec, std::errc::value_too_large);
}

// The texts include ones that stop early or do not start at all: "1e" ends after the 1 because the
// exponent has no digits, "0x10" ends after the 0, and " 1" and "+1" are refused at the first
// character.
TEST(PrintedChars, ReadsWhatTheStandardLibraryReadsAndStopsWhereItStops) {
  for (const char* text : {"1.5",
                           "-0",
                           "0.1",
                           "1e5",
                           "1E5",
                           "-2.5e-3",
                           "inf",
                           "-inf",
                           "infinity",
                           "nan",
                           "",
                           "-",
                           " 1",
                           "+1",
                           "abc",
                           "1.5x",
                           "0x10",
                           "1e400",
                           "-1e400",
                           "1e-400",
                           "1e-310",
                           ".5",
                           "5.",
                           "1e",
                           "1e+",
                           "123456789012345678901234567890",
                           "3.4028235e38",
                           "3.5e38"}) {
    SCOPED_TRACE(text);
    const char* end = text + std::strlen(text);
    // No text in the list reads as -7, so a reader that reports success without storing a value is
    // caught.
    double mine = -7, theirs = -7;
    auto m = platform::printed::FromChars(text, end, mine);
    auto t = std::from_chars(text, end, theirs);
    EXPECT_EQ(m.ec, t.ec);
    EXPECT_EQ(m.ptr - text, t.ptr - text);
    // NaN differs from itself, and after an error there is no result to compare, so both are left
    // out.
    if (t.ec == std::errc() && !std::isnan(theirs)) {
      EXPECT_EQ(mine, theirs);
    }
    // Floats are read separately because their range is smaller: "3.5e38" fits a double but is out
    // of range for a float.
    float mineF = -7, theirsF = -7;
    auto mf = platform::printed::FromChars(text, end, mineF);
    auto tf = std::from_chars(text, end, theirsF);
    EXPECT_EQ(mf.ec, tf.ec);
    EXPECT_EQ(mf.ptr - text, tf.ptr - text);
    if (tf.ec == std::errc() && !std::isnan(theirsF)) {
      EXPECT_EQ(mineF, theirsF);
    }
  }
}

}  // namespace
