#pragma once

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "app/desktop/ChangeTracker.h"
#include "app/desktop/MoneyShower.h"
#include "app/desktop/Primitives.h"
#include "app/desktop/RenderCaches.h"
#include "app/desktop/SceneLayout.h"

namespace desktop {

// Draws the laid-out scene with SDL's renderer: images (colour, picture, rounded corners),
// text labels (DejaVu Sans, wrapped inside the object's width), sliders, scroll clips, and the
// particle effects that play. Owns every texture it makes; textures of labels are made again
// only when a label's text, colour, font size or wrap width changes.
class SceneRenderer {
 public:
  explicit SceneRenderer(SDL_Renderer* renderer)
      : sdl_(renderer), textures_(renderer), labels_(renderer), draw_(renderer, view_, textures_) {}
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Opens the fonts and makes the shape textures; false with a one-line reason.
  bool Init(std::string& error);
  // Reads every picture the scene names now; false with "FILE: cannot read the picture (...)"
  // for a picture file that exists but cannot be read. A missing picture is no fault.
  bool CheckScenePictures(const platform::Scene& scene, std::string& error);

  // Fits the logical screen into the renderer's current output.
  void UpdateViewport(int logicalW, int logicalH);
  const Viewport& View() const { return view_; }

  // Moves the particles by dt seconds and draws the frame into the back buffer (no present).
  // Returns false when nothing changed since the last draw (nothing is drawn then), unless
  // full is set. With the software renderer only the part of the screen that changed is drawn
  // again; other renderers draw the whole frame when anything changed.
  bool Draw(const SceneLayout& layout, float dt, bool full = false);
  // The output pixels the last draw touched, and whether it drew the whole window.
  const std::vector<SDL_Rect>& DrawnRects() const { return drawn_; }
  bool DrewWhole() const { return drewWhole_; }
  // The window keeps its pixels from one present to the next on this GPU renderer too (a
  // browser's canvas that keeps its drawing buffer): from now on only what changed is drawn.
  void DrawOnlyChanges() {
    partial_ = true;
    invalid_ = true;
  }
  // The window's pixels were lost (exposed, resized): the next draw is whole.
  void Invalidate() { invalid_ = true; }
  // Frees every cached texture (after a resize the sizes change, after a device reset they
  // are lost).
  void DropCaches();

  // A label as the window sets it: the text as drawn (with the line breaks and the ellipsis of
  // its fit rule), the font size in logical pixels, and where the text lies in the object's
  // own axes (logical pixels from its centre, y up). Empty when the label draws nothing.
  struct SetLabel {
    std::string text;
    double fontSize = 0;
    bool cut = false;
    double left = 0, bottom = 0, right = 0, top = 0;
    SDL_Texture* texture = nullptr;
  };
  std::optional<SetLabel> SetText(const Placed& p);

  // Off: every object is drawn in every pass, none kept in the backdrop or left out under a
  // cover (tests compare the frames with and without).
  bool useBackdrop = true;

  // Counters for tests and the benchmark.
  long labelRenders = 0;
  long wholeDraws = 0, partDraws = 0;
  long backdropDraws = 0;
  size_t CachedLabelCount() const { return labels_.Count(); }
  size_t LiveParticleCount() const { return shower_.Particles().size(); }

 private:
  void DrawEntry(const Placed& p);
  void DrawImage(const Placed& p);
  void DrawSlider(const Placed& p);
  void DrawSwitch(const Placed& p);
  void DrawLabel(const Placed& p);
  // Draws the particles of one emitter, or with null those whose emitter was not drawn.
  void DrawParticles(const platform::GameObject* from);
  // The software renderer keeps the objects that have not changed for a while (the
  // background, the playfield's art, steady labels) drawn once in a texture of the window's
  // format: a pass starts with one copy from it and draws only the others over it.
  void UpdateBackdrop(const SceneLayout& layout, const SDL_Rect& screen);
  // The entry of the picture that lies under everything and may move under the backdrop, or
  // -1 (its pixels are then in base_).
  int MovingPicture(const SceneLayout& layout);
  // Writes the pass's pixels of the moving picture with the backdrop over it.
  void Composite(const SDL_Rect& pass);
  Uint32 WindowFormat() const;
  // The opaque upright objects of this frame's layout and the parts of the screen each hides
  // wholly, found before the changes are tracked.
  void FindCovers(const SceneLayout& layout);
  // True when a cover drawn after the entry at index after hides the whole box.
  bool Covered(size_t after, const Box& box) const;
  // True when the entry draws nothing that shows in this pass: an opaque object drawn later
  // hides all of it (the backdrop under the logo, the playfield under an open list).
  bool Hidden(const SceneLayout& layout, size_t i);

  struct Cover {
    size_t index;
    Box across, down;  // the solid part: wide and tall bands inside the round corners
  };

  SDL_Renderer* sdl_;
  Viewport view_;
  TextureCache textures_;
  LabelCache labels_;
  Primitives draw_;
  MoneyShower shower_;
  ChangeTracker changes_;
  long frame_ = 0;
  float dt_ = 0;
  bool software_ = false;  // SDL's software renderer, into the window's framebuffer
  bool partial_ = false;   // draw only what changed (the window keeps the last frame)
  bool invalid_ = true;
  Box dirty_;  // the logical rectangle drawn this pass: the logical screen, or a changed part
  std::vector<SDL_Rect> drawn_;
  bool drewWhole_ = false;
  SDL_Texture* backdrop_ = nullptr;
  int backdropW_ = 0, backdropH_ = 0;
  std::vector<const platform::GameObject*> bakedObjects_;  // drawn in it
  std::vector<char> baked_;                                // per entry of this frame's layout
  // Software into 32-bit pixels: the backdrop holds premultiplied colours (transparent where
  // it holds nothing) laid over the moving picture (base_ at baseX_, baseY_) by hand.
  bool compositing_ = false;
  Uint32 overlayFormat_ = 0;
  // There the backdrop is read back once (its texture is then given back): each row cut into
  // runs that hide nothing, hide all or lie partly over what is under them, and the pixels
  // of the runs that show anything kept in overlay_, one after another.
  std::vector<Uint32> overlay_;
  struct Run {
    int from, to;
    enum Kind : uint8_t { kClear, kSolid, kMixed } kind;
    size_t at;  // where its pixels start in overlay_
  };
  std::vector<Run> runs_;
  std::vector<int> rowRuns_;   // the first run of each row, and one past the last row's
  std::vector<Uint32> strip_;  // rows of the backdrop as read
  bool overlaid_ = false;      // runs_ and overlay_ hold the backdrop
  // Reads the backdrop's texture into runs_ and overlay_; false when it cannot be read.
  bool KeepOverlay();
  void DropOverlay();
  bool HasBackdrop() const { return backdrop_ || overlaid_; }
  int baseIndex_ = -1;
  SDL_Surface* base_ = nullptr;  // owned by textures_
  int baseX_ = 0, baseY_ = 0;
  std::vector<Cover> covers_;
  // In output pixels: how far inside a cover's box a box must lie to count as hidden.
  static constexpr double kCoverMargin = 1;
};

}  // namespace desktop
