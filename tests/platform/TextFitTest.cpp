/*
 * Checks that FitText sets a text inside a pixel box by wrapping, shrinking and, at the smallest
 * size, cutting with an ellipsis. Widths come from a made-up font with simple arithmetic, so the
 * expected lines and sizes can be worked out by hand. Every table case is compared with its exact
 * result and also held to the general rules: inside the box and no character split.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/TextFit.h"

namespace {

// A font whose every character is half its size wide and whose lines are their size tall.
class HalfWidthFont : public platform::TextMeasure {
 public:
  int Width(const std::string& line, int size) override {
    int chars = 0;
    // Skips UTF-8 continuation bytes, so a two-byte Cyrillic letter or the three-byte ellipsis
    // counts as one character.
    for (unsigned char c : line) chars += (c & 0xC0) != 0x80;
    // Multiplies before halving and rounds down. The nine characters of "344.5 KB$" are 99 pixels
    // at size 22 and 103 at size 23, so 22 is the largest size for a 100-pixel box.
    return chars * size / 2;
  }
  int Height(int lines, int size) override { return lines * size; }
};

bool WholeUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: 0xD0 shifted right by 5 is 6, so two bytes. A continuation
    // byte in this place gives 0 and is refused.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // Also catches a character cut off at the end of the string, before the loop below could read
    // past it.
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

struct FitCase {
  const char* what;
  std::string text;
  // The starting and smallest pixel size, the most lines allowed, then the box. The height can
  // lower the line count further: 45 pixels hold two lines of size 20 even when four are allowed.
  int size, min, lines, boxW, boxH;
  std::vector<std::string> expected;
  int expectedSize;
  bool cut;
};

class TextFitCases : public ::testing::TestWithParam<FitCase> {};

TEST_P(TextFitCases, SetsTheTextInsideTheBox) {
  const FitCase& c = GetParam();
  HalfWidthFont font;
  platform::FittedText f = platform::FitText(c.text, c.size, c.min, c.lines, c.boxW, c.boxH, font);
  EXPECT_EQ(f.lines, c.expected);
  EXPECT_EQ(f.pixelSize, c.expectedSize);
  EXPECT_EQ(f.cut, c.cut);
  EXPECT_LE(font.Height(static_cast<int>(f.lines.size()), f.pixelSize), c.boxH);
  for (const std::string& line : f.lines) {
    EXPECT_LE(font.Width(line, f.pixelSize), c.boxW) << line;
    EXPECT_TRUE(WholeUtf8(line)) << line;
  }
}

// Widths: a character is size / 2 pixels, so at size 20 a 100-pixel box holds 10 of them.
INSTANTIATE_TEST_SUITE_P(
    Rules, TextFitCases,
    ::testing::Values(
        FitCase{"fits as it is", "344.5 KB$", 20, 10, 1, 100, 20, {"344.5 KB$"}, 20, false},
        FitCase{"shrinks to the largest size that fits", "344.5 KB$", 40, 10, 1, 100, 40, {"344.5 KB$"}, 22, false},
        FitCase{"cut at the smallest size", "99 999 999 999", 20, 16, 1, 100, 20, {"99 999 999…"}, 16, true},
        FitCase{"cut between whole Cyrillic letters",
                "Инкассаторская машина",
                20,
                20,
                1,
                100,
                20,
                {"Инкассато…"},
                20,
                true},
        FitCase{"wraps into its lines before shrinking",
                "Upgrade for offshore income",
                20,
                10,
                3,
                160,
                60,
                {"Upgrade for", "offshore income"},
                20,
                false},
        FitCase{"shrinks when the lines are too few",
                "Upgrade for offshore income",
                20,
                10,
                2,
                100,
                40,
                {"Upgrade for", "offshore income"},
                13,
                false},
        FitCase{"the last line cut",
                "one two three four five six",
                20,
                20,
                2,
                100,
                40,
                {"one two", "three fou…"},
                20,
                true},
        FitCase{"no more lines than the box is high",
                "one two three four five six",
                20,
                20,
                4,
                100,
                45,
                {"one two", "three fou…"},
                20,
                true},
        FitCase{"its own line breaks kept", "LEVEL\n999", 20, 10, 2, 100, 40, {"LEVEL", "999"}, 20, false},
        FitCase{"a word wider than the box is broken",
                "abcdefghijklmnop qr",
                20,
                20,
                2,
                100,
                40,
                {"abcdefghij", "klmnop qr"},
                20,
                false}),
    [](const auto& info) {
      std::string n;
      // Test names may hold only letters, digits and underscores, so two cases must not differ in
      // punctuation alone. The cast matters because isalnum is undefined for negative values.
      for (char c : std::string(info.param.what)) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return n;
    });

TEST(TextFit, ABoxNarrowerThanTheEllipsisGetsTheEllipsisAlone) {
  HalfWidthFont font;
  // The ellipsis alone is 10 pixels wide at size 20, wider than this box of 5. The result breaks
  // the width rule of the table test, so it needs a test of its own.
  platform::FittedText f = platform::FitText("MAX", 20, 20, 1, 5, 20, font);
  EXPECT_EQ(f.lines, std::vector<std::string>{"…"});
  EXPECT_TRUE(f.cut);
}

}  // namespace
