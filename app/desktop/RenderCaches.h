#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "app/desktop/SceneLayout.h"

namespace desktop {

// The textures that are not labels: the scene's pictures (read when first drawn), the white
// disc that plain fills and turned round shapes sample, and coloured discs whose quarters
// are the corners of round rectangles. Owns all of them.
class TextureCache {
 public:
  explicit TextureCache(SDL_Renderer* sdl) : sdl_(sdl) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // Pictures and discs are made in the window's own pixel format (copies need no conversion);
  // call before Init.
  void UseWindowFormat(Uint32 format);
  // Makes the white disc; false with a one-line reason.
  bool Init(std::string& error);
  SDL_Texture* WhiteDisc() const { return disc_; }
  // The picture's texture, null when the picture is missing or unreadable (logged once).
  SDL_Texture* Picture(const std::string& path);
  // The picture at w x h pixels. A picture asked for at the same size again is stretched
  // once into a copy of that size, which is then copied as it is (stretching on every pass
  // is slow in software); once the copy has served twice the picture as read is given back
  // (it is read again if ever wanted at another size).
  SDL_Texture* PictureAt(const std::string& path, int w, int h);
  // The pixels of an opaque picture at w x h, in the window's format, for drawing it by hand
  // (one at a time: a new size or picture replaces the last); null when it cannot be made.
  SDL_Surface* OpaquePixelsAt(const std::string& path, int w, int h);
  // The picture's pixels weighed by their transparency (premultiplied, alpha in the top byte,
  // the window's channel order) at w x h, or at its own size when w or h is 0, smoothly
  // stretched: for copying by hand into the window. Kept while used: past a budget the least
  // recently used go, but never one used this frame (null then, and for a picture that
  // cannot be read: the caller draws it the usual way).
  const SDL_Surface* BlendPixels(const std::string& path, int w, int h, long frame);
  size_t BlendPixelsBytes() const { return blendBytes_; }
  // Gives back the pixels of pictures not copied by hand for a while (the logo once it has
  // faded, an icon now kept in the backdrop).
  void ForgetBlendPixels(long frame);
  // True for a picture that can be drawn, and for one without any transparent pixel (each
  // read when not known yet).
  bool HasPicture(const std::string& path);
  bool OpaquePicture(const std::string& path) { return HasPicture(path) && pictures_[path].opaque; }
  // The same without reading the picture: false while it is not known yet.
  bool KnownOpaque(const std::string& path) const {
    auto it = pictures_.find(path);
    return it != pictures_.end() && it->second.known && it->second.opaque;
  }
  // True for a texture of a picture without any transparent pixel.
  bool Opaque(SDL_Texture* tex) const { return opaque_.count(tex) > 0; }
  // Sized copies made so far (for tests).
  long sizedMade = 0;
  // A disc of this radius in pixels and this colour, made once (and again after a resize).
  SDL_Texture* Disc(int radius, SDL_Color c);
  // A w x h pixel rectangle with round corners of radius r pixels in this colour, its edges
  // smoothed, made once; null past a size that would fill memory.
  SDL_Texture* Shape(int w, int h, int r, SDL_Color c);
  // Discs and shapes are made at the output's pixel size: a new scale needs new ones.
  void DropDiscs();
  void DropAll();

 private:
  static bool OpaqueSurface(SDL_Surface* s);
  // A new surface of n x n pixels in the format of pictures with transparency.
  SDL_Surface* NewSurface(int n) const;

  struct Picture_ {
    SDL_Texture* read = nullptr;  // as read, at its own size
    bool known = false;           // read once (opaque is then known)
    bool missing = false;         // absent or unreadable
    bool opaque = false;
    SDL_Texture* sized = nullptr;  // stretched to sizedW x sizedH
    int sizedW = 0, sizedH = 0;
    int askedW = -1, askedH = -1;  // the size of the last ask
    int served = 0;                // asks the sized copy has served since it was made
  };
  void Forget(SDL_Texture*& tex);
  SDL_Texture* Stretched(SDL_Texture* from, bool opaque, int w, int h);

  SDL_Renderer* sdl_;
  Uint32 opaqueFormat_ = SDL_PIXELFORMAT_RGB888, alphaFormat_ = SDL_PIXELFORMAT_ARGB8888;
  SDL_Texture* disc_ = nullptr;  // white anti-aliased disc: corners, dots, plain fills
  std::unordered_map<std::string, Picture_> pictures_;
  std::string pixelsPath_;
  SDL_Surface* pixels_ = nullptr;
  struct Blend {
    SDL_Surface* pixels = nullptr;
    long used = 0;
  };
  // Found by a key that borrows the name: a frame's look-ups make no text.
  using BlendKey = std::tuple<std::string, int, int>;
  std::map<BlendKey, Blend, std::less<>> blends_;
  std::set<BlendKey, std::less<>> blendFailed_;  // not tried again
  size_t blendBytes_ = 0;
  std::unordered_set<SDL_Texture*> opaque_;           // pictures without any transparent pixel
  std::unordered_map<uint64_t, SDL_Texture*> discs_;  // by radius and colour
  std::map<std::tuple<int, int, int, uint32_t>, SDL_Texture*> shapes_;
};

// A scene fit rule in output pixels: the smallest font size, the most lines, the box. With
// lines 0 the label has none and wraps at its wrap width.
struct LabelFit {
  int minPixelSize = 0;
  int lines = 0;
  int boxW = 0, boxH = 0;
  bool operator==(const LabelFit&) const = default;
};

// The textures of text labels, one per object, made again only when the label's text,
// colour, font size, wrap width, alignment or fit changes; and the fonts they are set in.
class LabelCache {
 public:
  using Fit = LabelFit;
  struct Label {
    std::string text;
    int pixelSize = 0;
    bool bold = false;
    int wrap = 0;
    int align = 0;
    SDL_Color color{};
    Fit fit;
    // As set: the text with its line breaks and the font size after the fit rule.
    std::string setText;
    int setSize = 0;
    bool cut = false;
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    long lastUsed = 0;
  };

  explicit LabelCache(SDL_Renderer* sdl) : sdl_(sdl) {}
  ~LabelCache();
  LabelCache(const LabelCache&) = delete;
  LabelCache& operator=(const LabelCache&) = delete;

  // Finds and opens the fonts; false with a one-line reason.
  bool Init(std::string& error);
  // The object's label as asked, made again when any of it differs from the cached one
  // (made is then set). The texture is null when the font could not set the text.
  const Label& Get(const platform::GameObject* o, const std::string& text, int pixelSize, bool bold, int wrap,
                   int align, SDL_Color color, long frame, bool& made, const Fit& fit = Fit{});
  // The label is still on the screen, only not drawn this time: its texture stays.
  void Touch(const platform::GameObject* o, long frame);
  void Erase(const platform::GameObject* o);
  // Gives back the textures of labels unseen for a while or no longer laid out.
  void Forget(const SceneLayout& layout, long frame);
  // Label textures and fonts are made at the output's pixel size.
  void DropAll();
  void DropFonts();
  size_t Count() const { return labels_.size(); }

 private:
  friend class FontMeasure;
  TTF_Font* Font(int pixelSize, bool bold);
  void Release(Label& l);

  SDL_Renderer* sdl_;
  std::string fontPath_, boldPath_;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
  std::unordered_map<const platform::GameObject*, Label> labels_;
};

}  // namespace desktop
