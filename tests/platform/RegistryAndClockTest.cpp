#include <gtest/gtest.h>

#include "support/TestScene.h"

#include "app/GameRegistry.h"
#include "economy/GlobalVariables.h"
#include "platform/Clock.h"
#include "platform/Registry.h"

namespace {

TEST(Registry, FieldsReadAndCompareInTheirOwnType) {
  RegisterGame();
  auto& r = platform::Registry::Instance();
  std::string out;
  EXPECT_EQ(r.SetField("GlobalVariables.Money", "0.1").Error(), "");
  EXPECT_EQ(r.GetField("GlobalVariables.Money", out).Error(), "");
  EXPECT_EQ(out, "0.1");
  EXPECT_EQ(r.GetField("GlobalVariables.PropertyCost[22]", out).Error(), "");
  EXPECT_EQ(out, "4.5e+09") << "the float's shortest text";
  bool equal = false;
  std::string seen;
  EXPECT_EQ(r.CompareField("GlobalVariables.PropertyCost[22]", "4499999744", equal, seen).Error(), "");
  EXPECT_TRUE(equal) << "compared as a float";
  EXPECT_EQ(r.CompareField("GlobalVariables.Money", "0.1000000001", equal, seen).Error(), "");
  EXPECT_FALSE(equal);
  EXPECT_EQ(r.GetField("GlobalVariables.PropertyOwn[30]", out).Error(), "index 30 is beyond the array's 30 elements");
  EXPECT_EQ(r.SetField("GlobalVariables.Money", "lots").Error(),
            "\"lots\" is not a value of the type of GlobalVariables.Money");
  EXPECT_EQ(r.GetField("GlobalVariables.Money[1]", out).Error(), "field \"GlobalVariables.Money\" is not an array");
}

struct DateCase {
  int y, mo, d, h, mi, s;
  bool valid;
};
class DateParts : public ::testing::TestWithParam<DateCase> {};
TEST_P(DateParts, FormOnlyValidDates) {
  auto c = GetParam();
  EXPECT_EQ(platform::MakeDateTime(c.y, c.mo, c.d, c.h, c.mi, c.s).has_value(), c.valid);
}
INSTANTIATE_TEST_SUITE_P(Cases, DateParts,
                         ::testing::Values(DateCase{2026, 12, 23, 11, 0, 0, true}, DateCase{0, 0, 0, 0, 0, 0, false},
                                           DateCase{2024, 2, 29, 0, 0, 0, true}, DateCase{2023, 2, 29, 0, 0, 0, false},
                                           DateCase{2026, 4, 31, 0, 0, 0, false}, DateCase{2026, 13, 1, 0, 0, 0, false},
                                           DateCase{2026, 1, 1, 24, 0, 0, false}, DateCase{2026, 1, 1, 0, 60, 0, false},
                                           DateCase{2026, 1, 1, 0, 0, 60, false}, DateCase{-5, 1, 1, 0, 0, 0, false}),
                         [](const auto& info) {
                           return CaseName(info.index, std::to_string(info.param.y) + "_" +
                                                           std::to_string(info.param.mo) + "_" +
                                                           std::to_string(info.param.d));
                         });

TEST(Clock, DifferencesInHoursAndSecondsAcrossMonthsAndYears) {
  auto a = *platform::MakeDateTime(2026, 12, 31, 23, 0, 0);
  auto b = *platform::MakeDateTime(2027, 1, 1, 1, 0, 30);
  EXPECT_DOUBLE_EQ(platform::DiffSeconds(b, a), 7230);
  EXPECT_DOUBLE_EQ(platform::DiffHours(b, a), 7230.0 / 3600.0);
  EXPECT_LT(platform::DiffSeconds(a, b), 0);
  platform::SettableClock clock(a);
  clock.Advance(7230);
  auto now = clock.Now();
  EXPECT_EQ(now.year, 2027);
  EXPECT_EQ(now.hour, 1);
  EXPECT_EQ(now.minute, 0);
  EXPECT_DOUBLE_EQ(now.second, 30);
}

}  // namespace
