/*
 * Runs the command-line parser on argument lists and compares the options it sets, or the exact
 * text with which it refuses them. Each test goes through Parse, which builds an argv as a program
 * start would and hands back the options with the outcome and the error text. A table of refused
 * command lines feeds one parameterised test, so a new rule needs only a new row. The other tests
 * cover accepted values and the defaults for options left out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Options.h"
#include "support/TestScene.h"

namespace {

// Takes args by value because ParseOptions gets mutable char pointers, which lead straight into
// these strings. The options come back after a refusal too, so ok is what tells whether they
// count.
Options Parse(std::vector<std::string> args, bool& ok, std::string& error) {
  // Stands for the program name in argv[0]. It has to go in before the pointers are collected,
  // since inserting moves the strings and would leave earlier pointers dangling.
  args.insert(args.begin(), "zandorix");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  Options o;
  platform::Status parsed = ParseOptions(static_cast<int>(argv.size()), argv.data(), o);
  ok = parsed.Ok();
  error = parsed.Error();
  return o;
}

struct Refused {
  std::vector<std::string> args;
  // The whole message, compared character for character, so rewording one in the parser means
  // changing its rows here.
  std::string error;
};

class RefusedOptions : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedOptions, SayWhatIsWrong) {
  bool ok = true;
  std::string error;
  Parse(GetParam().args, ok, error);
  EXPECT_FALSE(ok);
  EXPECT_EQ(error, GetParam().error);
}

// Several rows sit just beyond a rule. "2026-02-30" has the right shape but names no day, "250000"
// has an hour 25, and the suffix "-1" is refused where the backup test below accepts "-2" and
// "-999". Seven circles per second break the limit set by the default frame rate of 6, and 50 is
// no multiple of 6. In ".html" nothing stands before the extension.
const Refused kRefused[] = {
    {{"--simulate", "-1", "--report", "r.html"},
     "--simulate needs a number of hours above 0 and at most 8784, got \"-1\""},
    {{"--simulate", "0", "--report", "r.html"},
     "--simulate needs a number of hours above 0 and at most 8784, got \"0\""},
    {{"--simulate", "1e9", "--report", "r.html"},
     "--simulate needs a number of hours above 0 and at most 8784, got \"1e9\""},
    {{"--simulate", "nan", "--report", "r.html"},
     "--simulate needs a number of hours above 0 and at most 8784, got \"nan\""},
    {{"--simulate", "2h", "--report", "r.html"},
     "--simulate needs a number of hours above 0 and at most 8784, got \"2h\""},
    {{"--simulate", "1"}, "--simulate needs --report FILE.html or FILE.csv"},
    {{"--simulate", "1", "--report", "r.txt"}, "--simulate needs --report FILE.html or FILE.csv"},
    {{"--simulate", "1", "--report", ".html"}, "--simulate needs --report FILE.html or FILE.csv"},
    {{"--simulate", "1", "--report", "r.html", "--strategy", "greedy"},
     "--strategy takes cheapest, best-return or tools-first, got \"greedy\""},
    {{"--simulate", "1", "--report", "r.html", "--circles-per-second", "-2"},
     "--circles-per-second needs a number from 0, got \"-2\""},
    {{"--simulate", "1", "--report", "r.html", "--circles-per-second", "7"},
     "--circles-per-second can be at most the frame rate (6): one circle is paid per frame"},
    {{"--simulate", "1", "--report", "r.html", "--frame-rate", "50"},
     "--frame-rate takes a multiple of 6 from 6 to 60, got \"50\""},
    {{"--simulate", "1", "--report", "r.html", "--data-dir", "/tmp/x"},
     "--simulate plays a game of its own in memory and takes no --data-dir"},
    {{"--report", "r.html"}, "--strategy, --circles-per-second, --frame-rate and --report belong to --simulate"},
    {{"--simulate", "1", "--report", "r.html", "--headless", "--script", "s"},
     "--simulate, --export-save, --import-save, --list-saves, --restore-save and --script go alone"},
    {{"--export-save", "-", "--import-save", "f"},
     "--simulate, --export-save, --import-save, --list-saves, --restore-save and --script go alone"},
    {{"--export-save"}, "--export-save needs a value"},
    {{"--import-save", ""}, "--export-save and --import-save need a file"},
    {{"--restore-save", "2026-02-30"},
     "--restore-save needs a date YYYY-MM-DD or a backup YYYY-MM-DD_HHMMSS as --list-saves shows it, got "
     "\"2026-02-30\""},
    {{"--restore-save", "2026-1-5"},
     "--restore-save needs a date YYYY-MM-DD or a backup YYYY-MM-DD_HHMMSS as --list-saves shows it, got \"2026-1-5\""},
    {{"--restore-save", "2026-03-15_250000"},
     "--restore-save needs a date YYYY-MM-DD or a backup YYYY-MM-DD_HHMMSS as --list-saves shows it, got "
     "\"2026-03-15_250000\""},
    {{"--restore-save", "2026-03-15_0900"},
     "--restore-save needs a date YYYY-MM-DD or a backup YYYY-MM-DD_HHMMSS as --list-saves shows it, got "
     "\"2026-03-15_0900\""},
    {{"--restore-save", "2026-03-15_090000-1"},
     "--restore-save needs a date YYYY-MM-DD or a backup YYYY-MM-DD_HHMMSS as --list-saves shows it, got "
     "\"2026-03-15_090000-1\""},
    {{"--restore-save", "2026-03-15_090000-02"},
     "--restore-save needs a date YYYY-MM-DD or a backup YYYY-MM-DD_HHMMSS as --list-saves shows it, got "
     "\"2026-03-15_090000-02\""},
    {{"--restore-save", "2026-03-15 09:00:00"},
     "--restore-save needs a date YYYY-MM-DD or a backup YYYY-MM-DD_HHMMSS as --list-saves shows it, got \"2026-03-15 "
     "09:00:00\""},
    {{"--renderer"}, "--renderer needs a value"},
    {{"--renderer", ""}, "--renderer needs software or accelerated, got \"\""},
    {{"--renderer", "Software"}, "--renderer needs software or accelerated, got \"Software\""},
    {{"--renderer", "opengl"}, "--renderer needs software or accelerated, got \"opengl\""},
    {{"--simd"}, "--simd needs a value"},
    {{"--simd", "AVX2"}, "--simd needs scalar, sse2 or avx2, got \"AVX2\""},
    {{"--simd", "neon"}, "--simd needs scalar, sse2 or avx2, got \"neon\""},
};

// GoogleTest wants a unique name for each case. Many rows share one error text, so the index is
// handed to CaseName as well.
INSTANTIATE_TEST_SUITE_P(Options, RefusedOptions, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return CaseName(info.index, info.param.error); });

// A backup is named by its day (the day's newest) or as --list-saves shows it.
TEST(Options, RestoreTakesADayOrABackupName) {
  // The counter after the time may have several digits, and the name reaches restoreDate
  // unchanged, not split into day and time.
  for (const char* name : {"2026-03-15", "2026-03-15_090000", "2026-03-15_235959-2", "9999-12-31_000000-999"}) {
    bool ok = false;
    std::string error;
    Options o = Parse({"--restore-save", name}, ok, error);
    EXPECT_TRUE(ok) << name << ": " << error;
    EXPECT_EQ(o.mode, RunMode::RestoreSave);
    EXPECT_EQ(o.restoreDate, name);
  }
}

TEST(Options, RendererTakesEitherPathOrNone) {
  bool ok = false;
  std::string error;
  // With no option at all renderer stays empty, which keeps "not chosen" apart from both named
  // paths.
  EXPECT_EQ(Parse({}, ok, error).renderer, "");
  for (const char* path : {"software", "accelerated"}) {
    EXPECT_EQ(Parse({"--renderer", path}, ok, error).renderer, path);
    EXPECT_TRUE(ok) << error;
  }
  EXPECT_NE(std::string(UsageText()).find("--renderer software|accelerated"), std::string::npos);
  for (const char* width : {"scalar", "sse2", "avx2"}) {
    EXPECT_EQ(Parse({"--simd", width}, ok, error).simd, width);
    EXPECT_TRUE(ok) << error;
  }
}

TEST(Options, SimulationTakesItsSettings) {
  bool ok = false;
  std::string error;
  // The 12 circles come before the frame rate of 60 that allows them. Checked against the default
  // of 6 while the arguments are still being read, they would be refused, so the limit can only be
  // applied once all options are in.
  Options o = Parse({"--simulate", "24", "--strategy", "tools-first", "--circles-per-second", "12", "--frame-rate",
                     "60", "--seed", "9", "--report", "out/r.csv"},
                    ok, error);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(o.mode, RunMode::Simulate);
  EXPECT_EQ(o.simulateHours, 24);
  EXPECT_EQ(o.strategy, BuyStrategy::ToolsFirst);
  EXPECT_EQ(o.circlesPerSecond, 12);
  EXPECT_EQ(o.frameRate, 60);
  EXPECT_EQ(o.seed, 9u);
  EXPECT_EQ(o.report, "out/r.csv");
}

TEST(Options, SimulationDefaults) {
  bool ok = false;
  std::string error;
  // Half an hour shows that the hours need not be whole.
  Options o = Parse({"--simulate", "0.5", "--report", "r.html"}, ok, error);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(o.strategy, BuyStrategy::Cheapest);
  EXPECT_EQ(o.circlesPerSecond, 2);
  EXPECT_EQ(o.frameRate, 6);
  // Without --seed the field tests as false; no default number is filled in.
  EXPECT_FALSE(o.seed);
}

}  // namespace
