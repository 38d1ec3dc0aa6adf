#include <gtest/gtest.h>

#include "support/TestScene.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "economy/GlobalVariables.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "screens/MoneyText.h"

namespace {

struct ShortCase {
  double amount;
  const char* label;  // GUIMoneyTextOutput with empty prefix and postfix
  const char* round;  // RoundMoneyText
};

class ShortMoneyForm : public ::testing::TestWithParam<ShortCase> {};

// The old text is set first so that an amount without a scale shows up as "previous", not as an
// empty label.
TEST_P(ShortMoneyForm, MatchesTheScaleTable) {
  const ShortCase& c = GetParam();
  platform::TextLabel label;
  label.text = "previous";
  GlobalVariables::GUIMoneyTextOutput(&label, c.amount, "", "");
  EXPECT_EQ(label.text, c.label) << "amount " << c.amount;
  EXPECT_EQ(GlobalVariables::RoundMoneyText(c.amount), c.round) << "amount " << c.amount;
}

// Below 1000 the label rounds down, so 7.9 gives 7 and -3.5 gives -4, while RoundMoneyText keeps
// the decimals. The scale is chosen before rounding: 999999 is 999.999 K and becomes "1000 K$",
// not "1 M$". Small values keep up to two decimals, as in 1.23, and larger ones up to one, as in
// 123.5. From 1e30 on there is no scale. The index keeps the test names unique, since several rows
// share a label.
INSTANTIATE_TEST_SUITE_P(Bands, ShortMoneyForm,
                         ::testing::Values(ShortCase{0, "0$", "0$"}, ShortCase{7.9, "7$", "7.9$"},
                                           ShortCase{999.99, "999$", "999.99$"}, ShortCase{999, "999$", "999$"},
                                           ShortCase{1000, "1 K$", "1 K$"}, ShortCase{1234, "1.23 K$", "1.23 K$"},
                                           ShortCase{1500, "1.5 K$", "1.5 K$"}, ShortCase{2000, "2 K$", "2 K$"},
                                           ShortCase{9999, "10 K$", "10 K$"}, ShortCase{9999.9, "10 K$", "10 K$"},
                                           ShortCase{10000, "10 K$", "10 K$"},
                                           ShortCase{123456, "123.5 K$", "123.5 K$"},
                                           ShortCase{999999, "1000 K$", "1000 K$"}, ShortCase{1e6, "1 M$", "1 M$"},
                                           ShortCase{2500000, "2.5 M$", "2.5 M$"},
                                           ShortCase{999960000, "1000 M$", "1000 M$"},
                                           ShortCase{1e12, "1 KB$", "1 KB$"}, ShortCase{4.56e20, "456 BB$", "456 BB$"},
                                           ShortCase{1e27, "1 BBB$", "1 BBB$"}, ShortCase{-3.5, "-4$", "-3.5$"},
                                           ShortCase{1e30, "previous", ""}, ShortCase{1e300, "previous", ""}),
                         [](const auto& info) { return CaseName(info.index, info.param.label); });

TEST(ShortMoneyForm, PrefixAndPostfixFrameTheAmount) {
  platform::TextLabel label;
  GlobalVariables::GUIMoneyTextOutput(&label, 1500, "MAX: ", "/hour");
  EXPECT_EQ(label.text, "MAX: 1.5 K$/hour");
}

// NaN fails every ordinary comparison, so it fits no band and is handled like an amount that is
// too large.
TEST(ShortMoneyForm, NotANumberLeavesTheLabelAlone) {
  platform::TextLabel label;
  label.text = "kept";
  GlobalVariables::GUIMoneyTextOutput(&label, std::nan(""), "", "");
  EXPECT_EQ(label.text, "kept");
  EXPECT_EQ(GlobalVariables::RoundMoneyText(std::nan("")), "");
}

struct NumberCase {
  double v;
  const char* text;
};
class NumberTextCases : public ::testing::TestWithParam<NumberCase> {};
TEST_P(NumberTextCases, GeneralDecimalText) { EXPECT_EQ(NumberText(GetParam().v), GetParam().text); }
// The text has at most 15 significant digits without trailing zeros, so 0.1 + 0.2 gives "0.3". The
// exponent form starts at 1e15 and again below 0.0001, with at least two exponent digits, as in
// "1E-05".
INSTANTIATE_TEST_SUITE_P(Forms, NumberTextCases,
                         ::testing::Values(NumberCase{2.5, "2.5"}, NumberCase{2.0, "2"}, NumberCase{0, "0"},
                                           NumberCase{-42, "-42"}, NumberCase{1e43, "1E+43"},
                                           NumberCase{1.5e43, "1.5E+43"},
                                           NumberCase{999999999999999, "999999999999999"}, NumberCase{1e15, "1E+15"},
                                           NumberCase{0.0001, "0.0001"}, NumberCase{0.00001, "1E-05"},
                                           NumberCase{1.0 / 3.0, "0.333333333333333"},
                                           NumberCase{2.0 / 3.0, "0.666666666666667"},
                                           NumberCase{123456.789, "123456.789"}, NumberCase{0.1 + 0.2, "0.3"}),
                         [](const auto& info) { return CaseName(info.index, info.param.text); });

// The nearest float to 0.166 is about 0.16599999, which 15 digits would reveal; seven digits round
// it back to 0.166.
TEST(NumberTextCases, SinglePrecisionKeepsSevenDigits) {
  EXPECT_EQ(NumberText(200.0f), "200");
  EXPECT_EQ(NumberText(0.166f), "0.166");
}

// Digits drawn for the full label, fixed for the test.
int Digit(void* ctx) { return *static_cast<int*>(ctx); }

struct FullCase {
  double m;
  // What the callback returns for every drawn digit of this row.
  int digit;
  const char* text;
};
class FullMoneyLabel : public ::testing::TestWithParam<FullCase> {};
TEST_P(FullMoneyLabel, GroupsDigitsAndDrawsLowOnes) {
  // The callback reads this variable through the pointer, so it has to live until the call
  // returns.
  int d = GetParam().digit;
  EXPECT_EQ(FullMoneyText(GetParam().m, &Digit, &d), GetParam().text);
}
// The fraction is dropped, and the text is rounded to 15 digits after the low ones are drawn. For
// 1e15 a drawn 5 makes ...005, which rounds to ...010, while a 4 falls back to ...000. For 1e23
// the 14 leading nines stay and nine digits are drawn: with 8 they read 888888888, and rounding
// turns the first into 9.
INSTANTIATE_TEST_SUITE_P(
    Amounts, FullMoneyLabel,
    ::testing::Values(FullCase{0, 0, "0$"}, FullCase{1234567, 0, "1 234 567$"}, FullCase{-42, 0, "-42$"},
                      FullCase{999.9, 0, "999$"}, FullCase{999999999999999, 0, "999 999 999 999 999$"},
                      FullCase{1e15, 4, "1 000 000 000 000 000$"}, FullCase{1e15, 5, "1 000 000 000 000 010$"},
                      FullCase{1234567890123456789.0, 0, "1 234 567 890 123 450 000$"},
                      FullCase{1234567890123456789.0, 8, "1 234 567 890 123 460 000$"},
                      FullCase{1.5e43, 0, "15 000 000 000 000 000 000 000 000 000 000 000 000 000 000$"},
                      // The band borders are the doubles nearest to the powers of ten: 1e23
                      // (just below 10^23) opens the band of nine drawn digits.
                      FullCase{1e23, 0, "99 999 999 999 999 000 000 000$"},
                      FullCase{1e23, 8, "99 999 999 999 999 900 000 000$"},
                      // The double nearest to 10^43 lies in the last band, below its upper bound.
                      FullCase{1e43, 0, "10 000 000 000 000 000 000 000 000 000 000 000 000 000 000$"},
                      FullCase{1e43, 8, "10 000 000 000 000 000 000 000 000 000 000 000 000 000 000$"}),
    [](const auto& info) { return CaseName(info.index, info.param.text); });

TEST(FullMoneyLabel, HugeAmountsKeepTheirMagnitude) {
  int d = 3;
  for (double m : {1e34, 2e35, 3.3e40, 9.9e42}) {
    std::string s = FullMoneyText(m, &Digit, &d);
    EXPECT_EQ(s.find('E'), std::string::npos) << s;
    std::string digits;
    for (char c : s)
      if (c >= '0' && c <= '9') digits += c;
    // An amount of 10^n or more, but below 10^(n+1), has n + 1 digits: 2e35 has 36, which makes 12
    // groups and 11 spaces.
    EXPECT_EQ(digits.size(), static_cast<size_t>(std::floor(std::log10(m))) + 1) << s;
  }
  std::string big = FullMoneyText(2e35, &Digit, &d);
  EXPECT_EQ(std::count(big.begin(), big.end(), ' '), 11) << big;
}

// Amounts beyond the drawn digits, up to the largest double: every digit of the amount, its
// first 15 kept and the rest zeros, never an exponent, "inf" or stray bytes.
struct HugeCase {
  double m;
  const char* lead;  // the 15 leading digits shown, a "-" first for negatives
  // The sign is not counted.
  size_t digits;     // digits in all
};
// Without this overload gtest would print the struct as raw bytes in its messages.
void PrintTo(const HugeCase& c, std::ostream* os) { *os << c.m; }
class HugeFullMoneyLabel : public ::testing::TestWithParam<HugeCase> {};
TEST_P(HugeFullMoneyLabel, ShowsEveryDigit) {
  const HugeCase& c = GetParam();
  std::string lead = c.lead, sign;
  // The sign is taken off so that padding and grouping count digits alone; it goes back in front
  // when the texts are compared.
  if (lead[0] == '-') sign = "-", lead.erase(0, 1);
  const std::string all = lead + std::string(c.digits - lead.size(), '0');
  std::string grouped;
  for (size_t i = 0; i < all.size(); ++i) {
    // A space goes before a digit when the number of digits left, itself included, is a multiple
    // of three. With 301 digits the first space comes before index 1, so the first group has one
    // digit.
    if (i > 0 && (all.size() - i) % 3 == 0) grouped += ' ';
    grouped += all[i];
  }
  int d = 8;
  EXPECT_EQ(FullMoneyText(c.m, &Digit, &d), sign + grouped + "$");
  // The callback gives 8, yet zeros are expected after the first 15 digits, so drawn digits leave
  // no trace in amounts this large.
  EXPECT_EQ(FullMoneyText(c.m, &Digit, &d), sign + grouped + "$") << "the same text every time";
}
INSTANTIATE_TEST_SUITE_P(Amounts, HugeFullMoneyLabel,
                         ::testing::Values(HugeCase{1e128, "100000000000000", 129},
                                           HugeCase{1e300, "100000000000000", 301},
                                           HugeCase{-1e300, "-100000000000000", 301},
                                           HugeCase{1.2345678901234567e200, "123456789012346", 201},
                                           // The 15-digit text of the largest double rounds above
                                           // it (to infinity): its digits are cut instead.
                                           HugeCase{std::numeric_limits<double>::max(), "179769313486231", 309},
                                           HugeCase{-std::numeric_limits<double>::max(), "-179769313486231", 309}),
                         [](const auto& info) { return CaseName(info.index, std::to_string(info.param.digits)); });

TEST(FullMoneyLabel, RandomDigitsNeverIncludeNine) {
  // From 10^15 the fifteenth digit follows the first drawn digit: 0-4 keep it, 5-8 round up.
  std::set<std::string> seen;
  // The nine possible digits give just two texts, ending in 000 for 0 to 4 and in 010 for 5 to 8.
  for (int d = 0; d <= 8; ++d) seen.insert(FullMoneyText(1e15, &Digit, &d));
  EXPECT_EQ(seen.size(), 2u);
}

// The low digits that the full label draws for amounts from 10^15 on come from 0 to 8. A
// player can hardly tell: only the first drawn digit shows, rounding the fifteenth digit up
// from 5 on, where a 9 would look just like an 8. It shows in the draws themselves, which
// the game's random sources note for the test.
TEST(FullMoneyLabel, DrawsItsLowDigitsFromZeroToEight) {
  LoadTestScene(R"json({"name": "MoneyFullText", "text": {"text": ""}})json");
  std::vector<platform::RandomDraw> draws;
  platform::Env().random.SetSeed(27);
  platform::Env().random.RecordInto(&draws);
  std::set<int> digits;
  // 16 digits: one drawn digit, and it alone decides the last digit shown.
  GlobalVariables::Money = 1234567890123456.0;
  for (int call = 0; call < 300; ++call) {
    draws.clear();
    GlobalVariables::MoneyFullUpdate();
    ASSERT_EQ(draws.size(), 1u);
    digits.insert(draws[0].value);
    EXPECT_EQ(platform::TheScene().Find("MoneyFullText")->text->text,
              draws[0].value >= 5 ? "1 234 567 890 123 460$" : "1 234 567 890 123 450$")
        << "drawn " << draws[0].value;
  }
  // 36 digits: 21 of them drawn at every call.
  GlobalVariables::Money = 2e35;
  for (int call = 0; call < 30; ++call) {
    draws.clear();
    GlobalVariables::MoneyFullUpdate();
    ASSERT_EQ(draws.size(), 21u);
    for (const platform::RandomDraw& d : draws) digits.insert(d.value);
  }
  platform::Env().random.RecordInto(nullptr);
  EXPECT_EQ(digits, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

}  // namespace
