#pragma once

#include <optional>
#include <string>
#include <vector>

namespace desktop {

// Where the window stood and how big it was, kept between runs in a small file of the data
// folder ("window.txt"), apart from the saved game: one line "X Y WIDTH HEIGHT MAXIMISED" in
// the desktop's screen coordinates.
struct WindowPlace {
  int x = 0, y = 0, w = 0, h = 0;
  bool maximised = false;
  friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

struct ScreenRect {
  int x = 0, y = 0, w = 0, h = 0;
};

inline constexpr const char* kWindowPlaceFile = "window.txt";
inline constexpr int kMinWindowWidth = 180, kMinWindowHeight = 320;

// The text of the file, and its reading: null with why set when the text is no place (empty,
// not five whole numbers, sizes out of range).
std::string WindowPlaceText(const WindowPlace& p);
std::optional<WindowPlace> ParseWindowPlace(const std::string& text, std::string& why);

// Reads the file of the data folder; null when there is none (why empty) or it cannot be used
// (why says so in a few words: a folder in its place, too big, damaged).
std::optional<WindowPlace> ReadWindowPlace(const std::string& dataDir, std::string& why);
// Writes it under a temporary name and renames it into place; false with why set.
bool WriteWindowPlace(const std::string& dataDir, const WindowPlace& p, std::string& why);

// The place fitted onto the screens (their usable areas): no bigger than the screen it lies
// on (and no smaller than the least window), moved wholly onto that screen. A place on no
// screen at all is centred on the first one and offScreen set.
WindowPlace FitOnScreens(WindowPlace p, const std::vector<ScreenRect>& screens, bool& offScreen);

// The window of a first run (no place kept) on the first screen: width x height, or smaller
// in the same shape where that screen has not room for it with 60 px to spare in height,
// centred on the screen's usable area and then fitted onto the screens as a kept place is.
WindowPlace FirstWindowPlace(int width, int height, const std::vector<ScreenRect>& screens);

}  // namespace desktop
