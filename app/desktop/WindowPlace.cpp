/*
 * Turns a window's position and size into one line of text and back, and fits a place to the
 * screens present. ReadWindowPlace hands the file's text to ParseWindowPlace, which gives a whole
 * place or none, with the reason in why. FitOnScreens settles the size before the position, and
 * FirstWindowPlace ends in that same fitting.
 */
#include "app/desktop/WindowPlace.h"

#include <algorithm>
#include <filesystem>

#include "platform/NumberText.h"
#include "platform/Registry.h"
#include "platform/TextFile.h"
#include "platform/WholeFile.h"

namespace desktop {

namespace {
constexpr int kFarthest = 1000000;  // no desktop reaches further in any direction
// With both limits kept, x + w of a parsed place is at most 1100000, far inside an int.
constexpr int kLargest = 100000;
constexpr size_t kMaxFileBytes = 256;

long Overlap(const WindowPlace& p, const ScreenRect& s) {
  long w = std::min(p.x + p.w, s.x + s.w) - std::max(p.x, s.x);
  long h = std::min(p.y + p.h, s.y + s.h) - std::max(p.y, s.y);
  return w > 0 && h > 0 ? w * h : 0;
}
}  // namespace

std::string WindowPlaceText(const WindowPlace& p) {
  return std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.w) + " " + std::to_string(p.h) + " " +
         (p.maximised ? "1" : "0") + "\n";
}

std::optional<WindowPlace> ParseWindowPlace(const std::string& text, std::string& why) {
  std::vector<std::string> words = platform::Words(text);
  if (words.size() != 5) {
    why = "not five numbers";
    return std::nullopt;
  }
  int v[5];
  for (int i = 0; i < 5; ++i) {
    auto n = platform::ParseNumber<int>(words[i]);
    if (!n) {
      why = "\"" + words[i].substr(0, 20) + "\" is no whole number";
      return std::nullopt;
    }
    v[i] = *n;
  }
  WindowPlace p{v[0], v[1], v[2], v[3], v[4] == 1};
  if (std::abs(p.x) > kFarthest || std::abs(p.y) > kFarthest) {
    why = "a position beyond any screen";
    return std::nullopt;
  }
  if (p.w < 1 || p.h < 1 || p.w > kLargest || p.h > kLargest || (v[4] != 0 && v[4] != 1)) {
    why = "a size out of range";
    return std::nullopt;
  }
  return p;
}

std::optional<WindowPlace> ReadWindowPlace(const std::string& dataDir, std::string& why) {
  why.clear();
  const std::string path = dataDir + "/" + kWindowPlaceFile;
  std::error_code ec;
  // symlink_status does not follow a link, so a link to nothing goes on to the read below instead
  // of passing for no file.
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return std::nullopt;
  std::string text;
  if (platform::Status s = platform::ReadRegularFile(path, kMaxFileBytes, text); !s) {
    why = s.Error();
    return std::nullopt;
  }
  return ParseWindowPlace(text, why);
}

bool WriteWindowPlace(const std::string& dataDir, const WindowPlace& p, std::string& why) {
  const std::string path = (std::filesystem::path(dataDir) / kWindowPlaceFile).string();
  platform::Status s = platform::WriteFileWhole(path, WindowPlaceText(p));
  why = s.Error();
  return s.Ok();
}

WindowPlace FitOnScreens(WindowPlace p, const std::vector<ScreenRect>& screens, bool& offScreen) {
  offScreen = false;
  if (screens.empty()) return p;
  const ScreenRect* on = nullptr;
  long best = 0;
  // The strict comparison keeps the earlier screen when two hold equal parts of the window.
  for (const ScreenRect& s : screens)
    if (long o = Overlap(p, s); o > best) {
      best = o;
      on = &s;
    }
  if (!on) {
    offScreen = true;
    on = &screens.front();
  }
  // The low bound gives way to a narrow screen, since std::clamp needs its low end no higher than
  // its high one: on a screen 150 wide both are 150.
  p.w = std::clamp(p.w, std::min(kMinWindowWidth, on->w), std::max(on->w, 1));
  p.h = std::clamp(p.h, std::min(kMinWindowHeight, on->h), std::max(on->h, 1));
  if (offScreen) {
    p.x = on->x + (on->w - p.w) / 2;
    p.y = on->y + (on->h - p.h) / 2;
  } else {
    // Needs the size clamped first, or the high end could fall below on->x. A window 400 wide at x
    // 1900 on a screen from 0 to 1920 moves to 1520.
    p.x = std::clamp(p.x, on->x, on->x + on->w - p.w);
    p.y = std::clamp(p.y, on->y, on->y + on->h - p.h);
  }
  return p;
}

WindowPlace FirstWindowPlace(int width, int height, const std::vector<ScreenRect>& screens) {
  WindowPlace p{0, 0, width, height, false};
  if (screens.empty()) return p;
  const ScreenRect& s = screens.front();
  if (s.h < p.h + 60 && s.h > 60) {
    // For 720 x 1280 on a usable height of 1080 this gives a height of 1020 and a width of 1020 *
    // 720 / 1280 = 573, the fraction dropped.
    p.h = s.h - 60;
    p.w = static_cast<int>(static_cast<long>(p.h) * width / height);
  }
  if (p.w > s.w && s.w > 0) {
    p.w = s.w;
    p.h = static_cast<int>(static_cast<long>(p.w) * height / width);
  }
  p.w = std::max(p.w, 1);
  p.h = std::max(p.h, 1);
  p.x = s.x + (s.w - p.w) / 2;
  p.y = s.y + (s.h - p.h) / 2;
  bool offScreen = false;
  return FitOnScreens(p, screens, offScreen);
}

}  // namespace desktop
