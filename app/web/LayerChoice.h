#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/desktop/SceneLayout.h"

// Which objects of a frame the browser's page shows itself, so that the canvas draws nothing
// for them: the swaying backdrop, shown behind a see-through canvas, and the objects that keep
// changing (the dial's handle), lifted over it as page elements. Plain data in, plain data out;
// the page's side is in PageLayers.
namespace web {

class LayerChoice {
 public:
  // What the choice needs to know of a picture: whether it can be drawn at all (a missing one
  // leaves the image a plain round rectangle) and whether it has no transparent pixel.
  struct Pictures {
    std::function<bool(const std::string&)> has;
    std::function<bool(const std::string&)> opaque;
  };

  // Decides for this frame's layout. logical is the logical screen, margin how far (logical
  // pixels) the page's own edge smoothing may reach past an object's box, frame the game's
  // frame, money where money falls or may appear this frame (drawn over what lies under it).
  void Choose(const desktop::SceneLayout& layout, const desktop::Box& logical, double margin, long frame,
              const std::vector<desktop::Box>& money, const Pictures& pictures);
  // Forgets everything: the next choice starts afresh (nothing counts as changed lately).
  void Reset();

  // The backdrop's entry, or -1; the lifted entries in drawing order; and both as one mark
  // per entry of the layout (what the canvas leaves out).
  int backdrop = -1;
  std::vector<int> lifted;
  std::vector<char> byPage;

  // An object that changed in the last this many frames counts as changing.
  static constexpr long kRecentFrames = 20;
  // At most this many objects are lifted at once (an idle animation, not a screen).
  static constexpr size_t kMostLifted = 32;

  // True when the page can show the entry as an element of its own: a plain round rectangle
  // or a picture shown in white, not clipped, not pressed or lit, not mirrored, smaller than a
  // quarter of the screen.
  static bool Liftable(const desktop::Placed& p, const desktop::Box& logical, const Pictures& pictures);

 private:
  struct Seen {
    uint64_t signature;
    long changed;
    long frame;
  };
  std::unordered_map<const platform::GameObject*, Seen> seen_;
};

}  // namespace web
