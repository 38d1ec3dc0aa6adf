/*
 * Runs single script lines against a started game and checks the returned code and everything
 * written to the error stream. The first test takes its lines from a table of mostly refused
 * commands and also makes sure that control bytes in a line come back escaped. The second sends
 * item numbers outside the catalogues to the buying operations and compares the game's state
 * before and after.
 */
#include <gtest/gtest.h>

#include <climits>
#include <sstream>

#include "app/headless/ScriptRunner.h"
#include "economy/GlobalVariables.h"
#include "platform/Clock.h"
#include "platform/Services.h"
#include "progression/DiamondLogic.h"
#include "support/TestScene.h"

namespace {

// One line run against the started game: how the run goes on (-1) or ends, and what it says.
struct LineCase {
  const char* line;
  // -1 lets the script go on, 1 is an expectation that was not met, and 2 is a line that cannot be
  // run as written.
  int code;
  const char* said;  // the whole of standard error
};
class ScriptLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(ScriptLines, RefuseWhatCannotRunAndNeverEchoRawControlBytes) {
  StartGame();
  // A fixed start makes the lines that move the clock independent of the day the test runs: an
  // hour more stays within the years 1 to 9999, while 1e300 seconds either way do not.
  platform::Env().clock = std::make_unique<platform::SettableClock>(*platform::MakeDateTime(2026, 12, 24, 9, 0, 0));
  platform::FrameDriver driver;
  HeadlessHost host(driver);
  std::ostringstream out, err;
  ScriptRunner runner(driver, host, out, err);
  EXPECT_EQ(runner.RunLine(GetParam().line, 1), GetParam().code);
  EXPECT_EQ(err.str(), GetParam().said);
  // Where char is signed, bytes from 0x80 up are negative and would fail the comparison without
  // the cast.
  for (char c : err.str()) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);
}

// The limits work together: 200000 seconds is a modest number, but at 0.0001 s a frame it takes
// 2000000000 frames, twice what is allowed. -2147483649 is one below the smallest 32-bit integer.
// The bytes 0x1b, 0x07 and 0x7f must appear as written-out escapes, so that a terminal showing the
// message does not obey them.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptLines,
    ::testing::Values(
        LineCase{"seconds 1 1e-29", 2,
                 "line 1: malformed: frame time must be a number of seconds from 0.0001 to 3600\n"},
        LineCase{"frames 10 0", 2, "line 1: malformed: frame time must be a number of seconds from 0.0001 to 3600\n"},
        LineCase{"seconds 1e8", 2,
                 "line 1: malformed: seconds needs a number from 0 that takes at most 1000000000 frames\n"},
        LineCase{"seconds 200000 0.0001", 2,
                 "line 1: malformed: seconds needs a number from 0 that takes at most 1000000000 frames\n"},
        LineCase{"frames 1000000001", 2, "line 1: malformed: frames needs a whole number from 0 to 1000000000\n"},
        LineCase{"clock +1e300", 2,
                 "line 1: malformed: clock +SECONDS must keep the date within the years 1 to 9999\n"},
        LineCase{"clock -1e300", 2,
                 "line 1: malformed: clock +SECONDS must keep the date within the years 1 to 9999\n"},
        LineCase{"clock +nan", 2, "line 1: malformed: clock +SECONDS needs a number\n"},
        LineCase{"clock +3600", -1, ""},
        LineCase{"call BuyLogic.BuyProperty -2147483649", 2,
                 "line 1: malformed: operation \"BuyLogic.BuyProperty\" needs a whole number, got \"-2147483649\"\n"},
        LineCase{"fly\x1b[2J\x07", 2, "line 1: malformed: unknown command \"fly\\x1b[2J\\x07\"\n"},
        LineCase{"set GlobalVariables.Money \x01\x7f", 2,
                 "line 1: malformed: \"\\x01\\x7f\" is not a value of the type of GlobalVariables.Money\n"},
        LineCase{"expect text MoneyText \x1b]0;title\x07", 1, "line 1: expected \"\\x1b]0;title\\x07\", got \"0$\"\n"},
        LineCase{"expect frobnicate X", 2, "line 1: malformed: unknown expectation \"frobnicate\"\n"},
        LineCase{"print", 2,
                 "line 1: malformed: print takes text NAME, field Class.Field, pref KEY, audio PLAYER or link\n"},
        LineCase{"quit now", 2, "line 1: malformed: quit takes nothing\n"}),
    [](const auto& info) { return CaseName(info.index, info.param.line); });

// Item numbers from buttons are 1-based; any other whole number, down to the smallest, buys
// nothing and changes nothing.
TEST(ScriptCalls, ItemNumbersOutsideTheCataloguesBuyNothing) {
  StartGame();
  // Large balances, so that a purchase is not turned down merely for want of money or diamonds.
  GlobalVariables::Money = 1e30;
  DiamondLogic::Diamond = 1000000;
  // A copy taken before the calls, to compare with the live list afterwards.
  auto owned = GlobalVariables::PropertyOwn;
  platform::FrameDriver driver;
  HeadlessHost host(driver);
  std::ostringstream out, err;
  ScriptRunner runner(driver, host, out, err);
  for (const char* op : {"BuyLogic.BuyProperty", "BuyLogic.BuyClicks", "BuyLogic.BuyAVault", "BuyLogic.BuyBVault",
                         "DiamondLogic.BuyForDiamonds"})
    for (int n : {INT_MIN, -1, 0, 31, INT_MAX}) {
      std::string line = std::string("call ") + op + " " + std::to_string(n);
      // A number that names no item is still a well-formed call, so the script goes on and nothing
      // is reported.
      EXPECT_EQ(runner.RunLine(line, 1), -1) << line;
    }
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(GlobalVariables::Money, 1e30);
  EXPECT_EQ(DiamondLogic::Diamond, 1000000);
  EXPECT_EQ(GlobalVariables::PropertyOwn, owned);
}

}  // namespace
