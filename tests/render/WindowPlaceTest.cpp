// The window's size and place kept between runs in the data folder, apart from the saved game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "app/desktop/WindowPlace.h"
#include "economy/GlobalVariables.h"
#include "platform/Services.h"

using desktop::FitOnScreens;
using desktop::ParseWindowPlace;
using desktop::ScreenRect;
using desktop::WindowPlace;

namespace {

// Checks how a window's place (x, y, width, height and a 0 or 1 flag) is read from text, fitted to
// the screens and kept between runs. The first three suites are tables over plain functions:
// parsing, fitting a kept place, and choosing a first one. The later fixtures run the whole app:
// PrepareDataFolder or PretendedScreens sets the conditions of the start, the test looks at the
// window that opened, and CloseAndSave ends the run so that the file can be read back.
struct ReadCase {
  const char* text;
  bool read;
};

// Inside this namespace the class hides the function of the same name, so the round trip below has
// to write desktop::WindowPlaceText in full.
class WindowPlaceText : public ::testing::TestWithParam<ReadCase> {};

TEST_P(WindowPlaceText, ReadsFiveWholeNumbersAndNothingElse) {
  std::string why;
  auto p = ParseWindowPlace(GetParam().text, why);
  EXPECT_EQ(p.has_value(), GetParam().read) << why;
  // The reason must be filled exactly when reading fails; a successful read leaves it empty.
  EXPECT_EQ(why.empty(), GetParam().read);
  if (p) {
    EXPECT_EQ(ParseWindowPlace(desktop::WindowPlaceText(*p), why), p) << "written as it reads";
  }
}

// A negative x is valid, as for a screen left of the first. Refused are a missing or a sixth
// number, a zero or vast size, a flag other than 0 or 1, and 2147483648, one more than a 32-bit
// signed integer holds.
INSTANTIATE_TEST_SUITE_P(Texts, WindowPlaceText,
                         ::testing::Values(ReadCase{"100 80 540 960 0\n", true}, ReadCase{"-1200 0 400 700 1", true},
                                           ReadCase{"", false}, ReadCase{"garbage", false},
                                           ReadCase{"100 80 540 960", false}, ReadCase{"100 80 540 960 0 7", false},
                                           ReadCase{"100 80 0 960 0", false}, ReadCase{"100 80 540 99999999 0", false},
                                           ReadCase{"nan 80 540 960 0", false}, ReadCase{"1e3 80 540 960 0", false},
                                           ReadCase{"100 80 540 960 2", false},
                                           ReadCase{"100 2147483648 540 960 0", false}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

struct FitCase {
  const char* name;
  WindowPlace kept;
  WindowPlace fitted;
  bool offScreen;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type; failures then show the case's name instead of raw bytes.
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class WindowPlaceFit : public ::testing::TestWithParam<FitCase> {};

// Two screens side by side: 1920 x 1040 usable, and 1280 x 1024 to its right.
TEST_P(WindowPlaceFit, LandsWhollyOnTheScreenItMostlyLiesOn) {
  const std::vector<ScreenRect> screens{{0, 0, 1920, 1040}, {1920, 0, 1280, 1024}};
  // Starts as true so that a call which never writes the flag fails the cases expecting false.
  bool off = true;
  EXPECT_EQ(FitOnScreens(GetParam().kept, screens, off), GetParam().fitted);
  EXPECT_EQ(off, GetParam().offScreen);
}

// PartlyOffTheRight: the second screen ends at 1920 + 1280 = 3200, so x becomes 3200 - 540 = 2660
// and y becomes 1024 - 960 = 64. OffEveryScreen keeps its size and is centred on the first screen:
// (1920 - 540) / 2 = 690 and (1040 - 960) / 2 = 40.
INSTANTIATE_TEST_SUITE_P(
    Places, WindowPlaceFit,
    ::testing::Values(FitCase{"Inside", {100, 50, 540, 960, false}, {100, 50, 540, 960, false}, false},
                      FitCase{"OnTheSecondScreen", {2000, 20, 540, 960, true}, {2000, 20, 540, 960, true}, false},
                      FitCase{"PartlyOffTheRight", {3000, 500, 540, 960, false}, {2660, 64, 540, 960, false}, false},
                      FitCase{"TallerThanTheScreen", {10, 10, 900, 4000, false}, {10, 0, 900, 1040, false}, false},
                      FitCase{"Tiny", {10, 10, 20, 30, false}, {10, 10, 180, 320, false}, false},
                      FitCase{"OffEveryScreen", {-9000, -9000, 540, 960, false}, {690, 40, 540, 960, false}, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct FirstCase {
  const char* name;
  std::vector<ScreenRect> screens;
  WindowPlace first;
};

void PrintTo(const FirstCase& c, std::ostream* os) { *os << c.name; }

class FirstWindow : public ::testing::TestWithParam<FirstCase> {};

// The first window of a run (540 x 960 asked) lies wholly on the first screen's usable area.
TEST_P(FirstWindow, LiesWhollyOnTheFirstScreen) {
  const FirstCase& c = GetParam();
  WindowPlace p = desktop::FirstWindowPlace(540, 960, c.screens);
  EXPECT_EQ(p, c.first);
  // Each case needs at least one screen. The bounds below also catch a wrong expected place in the
  // table.
  const ScreenRect& s = c.screens.front();
  EXPECT_GE(p.x, s.x);
  EXPECT_GE(p.y, s.y);
  EXPECT_LE(p.x + p.w, s.x + s.w);
  EXPECT_LE(p.y + p.h, s.y + s.h);
}

// The expected heights leave 60 pixels free and keep the 540:960 shape, rounding down.
// LowWithAPanelAbove: 600 - 60 = 540 high, 540 * 540 / 960 = 303 wide, x = (1024 - 303) / 2 = 360,
// y = 100 + 30. In Tiny, 140 high gives 78 wide and x = 121; the size is then raised to 180 x 200,
// and x stays because 121 + 180 still fits in 320.
INSTANTIATE_TEST_SUITE_P(
    Screens, FirstWindow,
    ::testing::Values(FirstCase{"RoomEnough", {{0, 0, 1920, 1040}}, {690, 40, 540, 960, false}},
                      FirstCase{"LowWithAPanelAbove", {{0, 100, 1024, 600}}, {360, 130, 303, 540, false}},
                      FirstCase{"TheSecondScreenLeftOfTheFirst",
                                {{0, 0, 1366, 728}, {-1920, 0, 1920, 1080}},
                                {495, 30, 375, 668, false}},
                      FirstCase{"Narrow", {{0, 0, 400, 1000}}, {0, 144, 400, 711, false}},
                      FirstCase{"Tiny", {{0, 0, 320, 200}}, {121, 0, 180, 200, false}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- In the window ----------------------------------------------------------------------

class KeptPlace : public WindowTest {
 protected:
  std::filesystem::path File() const { return dataDir / desktop::kWindowPlaceFile; }
  void CloseAndSave() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    Frames(1);
    // A fatal assertion leaves only this helper, so the calling test still runs on after a failure
    // here.
    ASSERT_FALSE(app.Running());
  }
  // Reads byte for byte, line end included; a file that cannot be opened gives an empty string.
  std::string FileText() const {
    std::ifstream in(File());
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Counts log lines, not occurrences: a line holding the part twice adds one.
  int LinesWith(const std::string& part) const {
    int n = 0;
    for (const auto& line : platform::Env().log.Lines()) n += line.text.find(part) != std::string::npos;
    return n;
  }
};

class KeptPlaceOfLastRun : public KeptPlace {
 protected:
  // The temporary stream closes at the end of the statement, so the text is on disk before this
  // returns.
  void PrepareDataFolder() override { std::ofstream(File()) << "30 40 400 700 0\n"; }
};

TEST_F(KeptPlaceOfLastRun, TheWindowOpensAtItAndClosingKeepsTheNewOne) {
  int w = 0, h = 0;
  SDL_GetWindowSize(app.Window(), &w, &h);
  EXPECT_EQ(w, 400);
  EXPECT_EQ(h, 700);
  SDL_SetWindowSize(app.Window(), 450, 800);
  Frames(2);
  CloseAndSave();
  std::string why;
  auto kept = ParseWindowPlace(FileText(), why);
  ASSERT_TRUE(kept) << why << ": " << FileText();
  EXPECT_EQ(kept->w, 450);
  EXPECT_EQ(kept->h, 800);
  // Saving may leave no second file behind, such as a half-written copy with a longer name.
  for (const auto& e : std::filesystem::directory_iterator(dataDir)) {
    const std::string name = e.path().filename().string();
    EXPECT_TRUE(name == "window.txt" || name.find("window.txt") == std::string::npos) << name << " left beside it";
  }
}

// A first run (no window.txt) on a screen lower than the window: the window opens on it,
// under the panel above it, and that place is kept.
class FirstRunOnALowScreen : public KeptPlace {
 protected:
  std::vector<ScreenRect> PretendedScreens() const override { return {{0, 100, 800, 500}}; }
};

TEST_F(FirstRunOnALowScreen, TheWindowOpensWhollyOnIt) {
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(app.Window(), &x, &y);
  SDL_GetWindowSize(app.Window(), &w, &h);
  // 500 - 60 = 440 high, 440 * 540 / 960 = 247 wide, x = (800 - 247) / 2 = 276, y = 100 + 30 =
  // 130.
  EXPECT_EQ(h, 440);
  EXPECT_EQ(w, 247);
  EXPECT_EQ(x, 276);
  EXPECT_EQ(y, 130);
  Frames(2);
  CloseAndSave();
  EXPECT_EQ(FileText(), "276 130 247 440 0\n");
}

struct HostileCase {
  const char* name;
  // Chooses what stands at the file's path; only Text uses the text field.
  enum Kind { Text, Huge, Folder } kind;
  const char* text;
  const char* line;  // a part of the one line the start logs
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

// KeptPlace already brings in the GoogleTest base class, so the parameter comes from
// WithParamInterface; TestWithParam would add that base a second time.
class HostilePlaceFile : public KeptPlace, public ::testing::WithParamInterface<HostileCase> {
 protected:
  void PrepareDataFolder() override {
    platform::Env().log.Clear();  // the lines of this start only
    const HostileCase& c = GetParam();
    // The inner folder keeps the outer one from being empty, so a plain remove cannot clear it
    // away for a new file.
    if (c.kind == HostileCase::Folder)
      std::filesystem::create_directories(File() / "inside");
    else if (c.kind == HostileCase::Huge)
      std::ofstream(File()) << std::string(1 << 20, '7');
    else
      std::ofstream(File()) << c.text;
  }
};

// A file that cannot be used costs one line at the start; the window opens as on a first run
// (or centred) and the saved game is untouched by it either way.
TEST_P(HostilePlaceFile, StartsWithOneLineAndTheGameStillSaves) {
  // Exactly one: a silent start fails as much as a repeated message.
  EXPECT_EQ(LinesWith(GetParam().line), 1);
  int w = 0, h = 0;
  SDL_GetWindowSize(app.Window(), &w, &h);
  EXPECT_GE(w, desktop::kMinWindowWidth);
  EXPECT_GE(h, desktop::kMinWindowHeight);
  GlobalVariables::Money = 4321;
  CloseAndSave();
  EXPECT_EQ(platform::Env().prefs->GetDouble("Money"), 4321);
  // A folder cannot be overwritten by the place, so closing logs that and must still save the
  // money; in the other cases the bad file is replaced by a readable one.
  if (GetParam().kind == HostileCase::Folder) {
    EXPECT_TRUE(std::filesystem::is_directory(File())) << "left as it was";
    EXPECT_EQ(LinesWith("not kept for the next run"), 1);
  } else {
    std::string why;
    EXPECT_TRUE(ParseWindowPlace(FileText(), why)) << "replaced by the window's place: " << why;
  }
}

// OffScreen holds five valid numbers, so it passes the reading and is turned down only by the fit
// to the screens, hence its different message.
INSTANTIATE_TEST_SUITE_P(Files, HostilePlaceFile,
                         ::testing::Values(HostileCase{"Empty", HostileCase::Text, "", "not used (not five numbers)"},
                                           HostileCase{"Garbage", HostileCase::Text, "\x01\xff window!", "not used ("},
                                           HostileCase{"Huge", HostileCase::Huge, "", "not used ("},
                                           HostileCase{"AFolder", HostileCase::Folder, "", "not used ("},
                                           HostileCase{"OffScreen", HostileCase::Text, "-90000 -90000 400 700 0",
                                                       "lies on no screen"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
