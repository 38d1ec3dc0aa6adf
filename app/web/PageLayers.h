#pragma once

#include <string>

#include "app/desktop/SceneLayout.h"
#include "app/desktop/SceneRenderer.h"
#include "app/web/LayerChoice.h"

// The page's own layers: the backdrop behind a see-through canvas and the objects that keep
// changing lifted over it, moved by the browser's compositor, so that a frame in which only
// they move draws nothing in the canvas. Only where the canvas is drawn by WebGL, keeps its
// pixels and is see-through with premultiplied colours (web::CanvasSeeThrough).
namespace web {

class PageLayers {
 public:
  // Whether the canvas allows the layers at all (decided once, when the window opens).
  void Allow(bool allowed) { allowed_ = allowed; }
  // The page's switch (tests and comparisons); off, everything is drawn in the canvas again.
  void Switch(bool on) { on_ = on; }
  bool Active() const { return active_; }

  // Before the game's layout is drawn (null: the test advert covers the window): chooses what
  // the page shows, tells the renderer to leave it out and the page where to put it.
  void BeforeDraw(desktop::SceneRenderer& renderer, const desktop::SceneLayout* layout);

  // What the page shows now, as JSON: {"on": ..., "backdrop": NAME or null, "lifted": [NAMES]}.
  std::string StateJson(const desktop::SceneLayout& layout) const;

 private:
  void TurnOff(desktop::SceneRenderer& renderer);
  void SendBackdrop(const desktop::SceneRenderer& renderer, const desktop::Placed& p);

  bool allowed_ = false, on_ = true, active_ = false, hidden_ = false;
  LayerChoice choice_;
  std::string sent_;         // the last message the page got
  std::string backdropKey_;  // the picture and size whose pixels the page has
};

}  // namespace web
