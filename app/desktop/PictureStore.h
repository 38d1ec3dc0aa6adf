#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

namespace desktop {

// Row y of a surface's 32-bit pixels.
inline Uint32* RowOf(const SDL_Surface* s, int y) {
  return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
}

inline bool operator==(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// A scene fit rule in output pixels: the smallest font size, the most lines, the box. With
// lines 0 the label has none and wraps at its wrap width.
struct LabelFit {
  int minPixelSize = 0;
  int lines = 0;
  int boxW = 0, boxH = 0;
  bool operator==(const LabelFit&) const = default;
};

// A label as asked: its text and how it is set.
struct LabelAsk {
  std::string text;
  int pixelSize = 0;
  bool bold = false;
  int wrap = 0;   // in output pixels; 0: one line per line of the text
  int align = 0;  // 0 left, 1 centre, 2 right
  SDL_Color color{255, 255, 255, 255};
  LabelFit fit;
  bool operator==(const LabelAsk&) const = default;
};

// One thing the store keeps: its pixels (premultiplied, alpha in the top byte, the window's
// channel order) or its texture, and for a label how it was set.
struct Stored {
  SDL_Surface* pixels = nullptr;
  SDL_Texture* texture = nullptr;
  int w = 0, h = 0;
  mutable long used = 0;  // the last frame it was drawn or shown in
  LabelAsk asked;         // a label: what it was set from
  std::string setText;    // its text with its line breaks and ellipsis
  int setSize = 0;        // and its font size after the fit rule
  bool cut = false;
  size_t Bytes() const { return static_cast<size_t>(w) * h * 4; }
};

// Every picture the window draws from, under one memory budget, keyed by what it shows, its size
// in pixels and its form: the scene's pictures at the size they show, their labels, and on the
// accelerated path the smoothed round shapes and coloured discs. What goes unused for a while is
// given back; past the budget the least recently used go first, but never one used this frame
// (the budget is then exceeded until the next).
class PictureStore {
 public:
  static constexpr size_t kBudget = 16u << 20;
  static constexpr long kKeepFrames = 180;

  // With a renderer the store makes textures for it, else premultiplied pixels in format
  // (the window's channel order: SDL_PIXELFORMAT_ARGB8888 or ABGR8888).
  PictureStore(SDL_Renderer* sdl, Uint32 format);
  ~PictureStore();
  PictureStore(const PictureStore&) = delete;
  PictureStore& operator=(const PictureStore&) = delete;

  // Finds and opens the fonts; false with a one-line reason.
  bool Init(std::string& error);

  // What is wrong with a picture file, from its header: empty for a PNG or BMP of a size the game
  // can hold, else the reason ("neither PNG nor BMP", "100000 x 100000 pixels, more than ...").
  // A header claiming a vast picture would otherwise have its whole size asked of memory.
  static std::string CheckPictureFile(SDL_RWops* in);
  // The picture in a file once its header has been found sound; null with the reason.
  static SDL_Surface* ReadPicture(const std::string& file, std::string& wrong);
  // The same in format, smoothly stretched to w x h pixels (0 x 0: at its own size).
  static SDL_Surface* ReadPictureAt(const std::string& file, int w, int h, Uint32 format, std::string& wrong);

  // The picture at w x h pixels, smoothly stretched (0 x 0: at its own size); null when it is
  // missing (by design, quietly) or cannot be read (logged once).
  const Stored* Picture(const std::string& path, long frame, int w = 0, int h = 0);
  // Nothing for a picture that cannot be drawn, else whether it has no transparent pixel (read once).
  std::optional<bool> Opaque(const std::string& path);

  // The label of owner (an object) set as asked, made again when anything asked differs (made
  // is then set): each object's label is one, as it is now. Null when nothing shows.
  const Stored* Label(const void* owner, const LabelAsk& ask, long frame, bool& made);
  // Counts what is still shown, though not drawn this frame, as used (a label in the steady
  // layer). Only for what was used last frame (so the store still holds it).
  void Touch(const Stored* s, long frame) { s->used = frame; }

  // Accelerated path only: a w x h rectangle with round corners of radius r (at most half its
  // shorter side) in colour c, its edges smoothed (a disc: the corners of upright ones). When it
  // is not kept yet, paint draws it into clear premultiplied pixels of that size.
  SDL_Texture* Shape(int w, int h, int r, SDL_Color c, long frame, const std::function<void(SDL_Surface*)>& paint);

  // Gives back what has not been used for kKeepFrames, then the oldest past the budget.
  void Forget(long frame);
  // Everything and the fonts (a device reset loses textures; a new scale needs new sizes).
  void DropAll();
  size_t Bytes() const { return bytes_; }
  size_t Count() const { return stored_.size(); }

 private:
  class FontMeasure;
  enum class Kind : uint8_t { Picture, Label, Shape };
  using Key = std::tuple<Kind, std::string, int, int, uint32_t>;
  using KeyView = std::tuple<Kind, std::string_view, int, int, uint32_t>;
  using Map = std::map<Key, Stored, std::less<>>;  // found by a KeyView: a look-up makes no text
  // Keeps what was made (a surface in the store's own format, not premultiplied yet) in the
  // store's form under key; null when it cannot be kept.
  Stored* Keep(Key key, SDL_Surface* made, long frame);
  // Gives back what one holds and forgets it; the one after.
  Map::iterator Drop(Map::iterator it);
  // The font a label of this size is set in (opened once).
  TTF_Font* Font(int pixelSize, bool bold);

  SDL_Renderer* sdl_;
  Uint32 format_;  // pixels with transparency, in the window's channel order
  Map stored_;
  std::unordered_map<std::string, std::optional<bool>> opaque_;  // as Opaque() gives it
  size_t bytes_ = 0;
  std::string fontPath_, boldPath_;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
};

}  // namespace desktop
