#pragma once

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "app/desktop/ChangeTracker.h"
#include "app/desktop/MoneyShower.h"
#include "app/desktop/PictureStore.h"
#include "app/desktop/Primitives.h"
#include "app/desktop/SceneLayout.h"

namespace desktop {

// Draws the laid-out scene: images, labels, sliders and switches, and the falling money. On the
// software path (no renderer) it composes the window's own pixels from layers and draws again
// only what changed; on the accelerated path SDL's renderer draws the whole frame whenever
// anything changed.
class SceneRenderer {
 public:
  // Software when renderer is null: the frame is the window's framebuffer.
  SceneRenderer(SDL_Window* window, SDL_Renderer* renderer);
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;
  ~SceneRenderer() { SDL_FreeSurface(own_); }

  // Opens the fonts; false with a one-line reason.
  bool Init(std::string& error) { return store_.Init(error); }
  // Reads every picture the scene names now; false with "FILE: cannot read the picture (...)"
  // for a picture file that exists but cannot be read. A missing picture is no fault.
  bool CheckScenePictures(const platform::Scene& scene, std::string& error);

  // Fits the logical screen into the window's current pixels.
  void UpdateViewport(int logicalW, int logicalH);
  const Viewport& View() const { return view_; }

  // Moves the particles by dt seconds and draws the frame (not shown yet). Returns false when
  // nothing changed since the last draw (nothing is drawn then), unless full is set.
  bool Draw(const SceneLayout& layout, float dt, bool full = false);
  // The output pixels the last draw touched, and whether it drew the whole window.
  const std::vector<SDL_Rect>& DrawnRects() const { return drawn_; }
  bool DrewWhole() const { return drewWhole_; }
  // The GPU renderer's window keeps its pixels between presents too (a browser's canvas that
  // keeps its drawing buffer): from now on only what changed is drawn.
  void DrawOnlyChanges() {
    partial_ = true;
    invalid_ = true;
  }
  // Shows the frame: on the software path the whole window, or only the rectangles drawn.
  void Show(bool whole);
  // The frame as drawn, as 0xAARRGGBB pixels (the alpha opaque), into a surface of the
  // window's pixel size; false with SDL's reason.
  bool Read(SDL_Surface* into);
  // The window's pixels were lost (exposed, resized): the next draw is whole.
  void Invalidate() { invalid_ = true; }
  // Frees every stored picture (after a device reset textures are lost).
  void DropCaches();

  // A label as the window sets it: as stored (its text with the line breaks and ellipsis of its
  // fit rule), its font size in logical pixels, and where it lies in the object's own axes
  // (logical pixels from its centre, y up). Empty when the label draws nothing.
  struct SetLabel {
    const Stored* stored = nullptr;
    double fontSize = 0;
    double left = 0, bottom = 0, right = 0, top = 0;
  };
  std::optional<SetLabel> SetText(const Placed& p);

  // Off: every object is drawn in every pass, none kept in the steady layer or left out
  // under a cover (tests compare the frames with and without).
  bool useBackdrop = true;
  // The entries of the next layout the page shows itself (elements over or under the canvas), by
  // index: neither drawn nor tracked here, so their moves draw nothing. With a clear ground the
  // page shows the screen's colour too: the canvas is cleared to transparent where nothing is drawn.
  std::vector<char> byPage;
  bool clearGround = false;
  const MoneyShower& Shower() const { return shower_; }
  PictureStore& Store() { return store_; }

  // Counters for tests and the benchmark.
  long labelRenders = 0;
  long wholeDraws = 0, partDraws = 0;

 private:
  void DrawEntry(const Placed& p);
  void DrawImage(const Placed& p);
  void DrawSlider(const Placed& p);
  void DrawLabel(const Placed& p);
  // Draws the particles of one emitter, or with null those whose emitter was not drawn.
  void DrawParticles(const platform::GameObject* from);
  // The window's pixels as a frame, or own_'s where the window's cannot be drawn into; false without.
  bool WindowFrame(Frame& out);
  // Software: the objects unchanged for a while (the playfield's art, steady labels) drawn
  // once into a layer of their own, kept as runs.
  void UpdateSteady(const SceneLayout& layout, const SDL_Rect& screen);
  // The entry of the picture under everything, which may move under the steady layer (its pixels
  // then in base_), or -1.
  int MovingPicture(const SceneLayout& layout);
  // Writes the pass's pixels of the moving picture with the steady layer over it.
  void Composite(const SDL_Rect& pass);
  // Cuts the steady layer's pixels into runs, keeping only the pixels that show anything.
  void KeepRuns(const std::vector<Uint32>& layer, int w, int h);
  // True when the entry draws nothing that shows in this pass: an opaque object drawn later
  // hides all of it (the backdrop under the logo, the playfield under an open list).
  bool HiddenInPass(const SceneLayout& layout, size_t i) const;

  SDL_Window* window_;
  SDL_Renderer* sdl_;
  Viewport view_;
  PictureStore store_;
  Primitives draw_;
  MoneyShower shower_;
  ChangeTracker changes_;
  Covers covers_;
  long frame_ = 0;
  bool invalid_ = true;
  bool partial_ = false;  // draw only what changed (the window keeps the last frame): software, or asked
  Box dirty_;             // the logical rectangle drawn this pass: the logical screen, or a changed part
  std::vector<SDL_Rect> drawn_;
  bool drewWhole_ = false;
  Frame frame0_;                // the window's pixels this frame
  SDL_Surface* own_ = nullptr;  // where the window's cannot be drawn into: copied at Show
  // The steady layer: each row cut into runs that hide nothing, hide all or lie partly over
  // what is under them; the pixels of the runs that show anything follow one another in overlay_.
  struct Run {
    int from, to;
    enum Kind : uint8_t { kClear, kSolid, kMixed } kind;
    size_t at;  // where its pixels start in overlay_
    static Kind KindOf(Uint32 v) { return v == 0 ? kClear : v >> 24 == 255 ? kSolid : kMixed; }
  };
  std::vector<Run> runs_;
  std::vector<int> rowRuns_;  // the first run of each row, and one past the last row's
  std::vector<Uint32> overlay_;
  std::vector<const platform::GameObject*> bakedObjects_;  // drawn in it
  std::vector<const Stored*> bakedLabels_;                 // kept while it stands
  bool drawingSteady_ = false;
  enum Layer : char { kLive, kSteady, kMoving };
  std::vector<Layer> layerOf_;  // the layer each entry of this frame's layout is drawn in
  const Stored* base_ = nullptr;
  int baseX_ = 0, baseY_ = 0;
  // In output pixels: how far inside a cover's box a box must lie to count as hidden.
  static constexpr double kCoverMargin = 1;
};

}  // namespace desktop
