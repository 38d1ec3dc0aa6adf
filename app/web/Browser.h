#pragma once

#include <string>

#include "platform/Links.h"

// What the browser build does differently from the desktop: the saved game's folder lives in
// the browser's IndexedDB (copied there by the page after every save), links open in a new tab.
namespace web {

// The folder the page mounts on the browser's lasting storage.
inline constexpr const char* kSaveDir = "/save";

// Asks the page to copy the save folder to lasting storage (at once, or as soon as the copy
// in flight ends).
void KeepSaveFiles();

// True when the canvas's WebGL context keeps its drawing buffer between frames (the page asks
// for it): what a frame does not draw again still shows the last frame's pixels.
bool CanvasKeepsItsPixels();
// True when the canvas's WebGL context is see-through with premultiplied colours (the page asks
// for it): what the canvas leaves clear shows the page's elements behind it.
bool CanvasSeeThrough();

// Opens https links in a new browser tab, without handing the game's page to it. Refuses
// anything else with an error line in the log.
class BrowserLinkOpener : public platform::LinkOpener {
 public:
  bool Open(const std::string& url) override;
  std::string LastOpened() const override { return last_; }

 private:
  std::string last_;
};

}  // namespace web
