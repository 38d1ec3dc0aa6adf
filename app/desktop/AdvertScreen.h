#pragma once

#include <SDL.h>

#include <string>

#include "app/desktop/SceneLayout.h"
#include "app/desktop/SceneRenderer.h"
#include "app/device/TestAdverts.h"
#include "platform/Scene.h"

namespace desktop {

// What the test advert says, in English or Russian ("EN"/"RU"), on the desktop or in the
// browser.
struct AdvertTexts {
  const char* title;
  const char* body;
  const char* rewardIn;  // followed by the seconds left
  const char* seconds;
  const char* earned;
  const char* skip;
  const char* close;
};
const AdvertTexts& AdvertTextsFor(const std::string& language, bool inBrowser);

// The test advert as the window shows it: it covers the whole game, says plainly that it is a
// test advert, counts down, offers Skip while the countdown runs and Close at its end. Made of
// a small scene of its own, drawn by its own renderer.
class AdvertScreen {
 public:
  enum class Hit { None, Skip, Close };

  AdvertScreen(SDL_Window* window, SDL_Renderer* renderer) : renderer_(window, renderer) {}
  // Opens the fonts; false with a one-line reason.
  bool Init(std::string& error) { return renderer_.Init(error); }
  // Lays the advert out for a logical screen of this size.
  void Build(int width, int height);
  // Brings the texts and buttons up to the advert's state, in the game's language ("EN"/"RU").
  void Update(const TestAdverts& adverts, const std::string& language);
  // Draws the whole advert into the back buffer (no present).
  void Draw();
  // The button under a logical point, as last updated.
  Hit At(double x, double y) const;

 private:
  platform::GameObject* Add(const std::string& name, platform::GameObject* parent, double x, double y, double w,
                            double h);
  platform::Scene scene_;
  SceneLayout layout_;
  SceneRenderer renderer_;
  int width_ = 1080, height_ = 1920;
  platform::GameObject* title_ = nullptr;
  platform::GameObject* body_ = nullptr;
  platform::GameObject* countdown_ = nullptr;
  platform::GameObject* bar_ = nullptr;
  platform::GameObject* skip_ = nullptr;
  platform::GameObject* close_ = nullptr;
};

}  // namespace desktop
