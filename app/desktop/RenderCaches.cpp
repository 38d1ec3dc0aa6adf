/*
 * Makes and keeps what the desktop renderer draws with: picture textures, smoothed discs and round
 * rectangles, pixels for copying by hand, and text labels with their fonts. A lookup makes its
 * entry only on a miss, and the caches own what they hand out, so callers borrow pointers that a
 * later drop, replacement or clearing may end. A picture's known, missing and opaque marks are
 * shared by the texture and pixel paths and outlive its texture. Frame numbers passed in by the
 * caller decide which labels and blended pixels are old enough to free.
 */
#include "app/desktop/RenderCaches.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string_view>

#include "app/desktop/Spans.h"
#include "platform/Services.h"
#include "platform/TextFit.h"

namespace desktop {

namespace {

// Tried in this order: the first directory holding DejaVuSans.ttf supplies both faces, so a bold
// file in a later one is not looked at.
const char* const kFontDirs[] = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu",
                                 "/usr/local/share/fonts/dejavu"};

// Labels unseen for this many frames give their texture back.
constexpr long kLabelKeepFrames = 180;
// A label without a fit rule takes as many lines as its text needs.
constexpr int kUnlimitedLines = 1000;
// 268,435,456 pixels, still below the INT_MAX that FontMeasure reports for a font it cannot use,
// so a failed measure is taller than even this box.
constexpr int kUnlimitedHeight = 1 << 28;

}  // namespace

// Textures belong to the renderer that made them, so the cache has to go before that renderer is
// destroyed. DropAll leaves the white disc alone, which is why it is freed here.
TextureCache::~TextureCache() {
  DropAll();
  if (disc_) SDL_DestroyTexture(disc_);
}

void TextureCache::UseWindowFormat(Uint32 format) {
  bool bgr =
      format == SDL_PIXELFORMAT_BGR888 || format == SDL_PIXELFORMAT_ABGR8888 || format == SDL_PIXELFORMAT_BGRX8888;
  // Follows the window's red and blue order; either choice has alpha in the top byte, which
  // BlendPixels relies on.
  alphaFormat_ = bgr ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_ARGB8888;
  // The window's own format serves only when it is a packed one of 4 bytes per pixel. A 16-bit
  // RGB565 window, for example, falls back to the alpha format.
  opaqueFormat_ = SDL_BYTESPERPIXEL(format) == 4 && !SDL_ISPIXELFORMAT_FOURCC(format) ? format : alphaFormat_;
}

SDL_Surface* TextureCache::NewSurface(int n) const { return SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, alphaFormat_); }

bool TextureCache::Init(std::string& error) {
  const int n = 128;
  SDL_Surface* s = NewSurface(n);
  if (!s) {
    error = std::string("cannot make a texture: ") + SDL_GetError();
    return false;
  }
  for (int y = 0; y < n; ++y) {
    // The pitch is in bytes and may be more than 4 * n, so rows are found through a byte pointer.
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
    for (int x = 0; x < n; ++x) {
      double d = std::hypot(x + 0.5 - n / 2.0, y + 0.5 - n / 2.0);
      // Coverage falls from 1 to 0 over the last pixel inside radius 64. The pixel at x 0, y 63
      // has its centre 63.502 from the middle, so a is 0.498 and its alpha 127.
      double a = std::clamp(n / 2.0 - d, 0.0, 1.0);
      row[x] = SDL_MapRGBA(s->format, 255, 255, 255, static_cast<Uint8>(std::lround(a * 255)));
    }
  }
  disc_ = SDL_CreateTextureFromSurface(sdl_, s);
  SDL_FreeSurface(s);
  if (!disc_) {
    error = std::string("cannot make a texture: ") + SDL_GetError();
    return false;
  }
  SDL_SetTextureBlendMode(disc_, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(disc_, SDL_ScaleModeLinear);
  return true;
}

// Formats without an alpha channel are answered from the format alone; others are scanned until
// the first alpha below 255. A failed conversion answers false, so the picture is treated as
// having transparency.
bool TextureCache::OpaqueSurface(SDL_Surface* s) {
  if (!SDL_ISPIXELFORMAT_ALPHA(s->format->format)) return true;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return false;
  bool opaque = true;
  for (int y = 0; y < rgba->h && opaque; ++y) {
    // RGBA32 lies as R, G, B, A bytes in memory on either byte order, so byte x * 4 + 3 is the
    // alpha.
    const Uint8* row = static_cast<const Uint8*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x)
      if (row[x * 4 + 3] != 255) {
        opaque = false;
        break;
      }
  }
  SDL_FreeSurface(rgba);
  return opaque;
}

SDL_Texture* TextureCache::Picture(const std::string& path) {
  // An unseen path gets an empty entry here, and neither a texture nor the missing mark means it
  // has to be read. That is also the state after Forget gave the texture back, so the picture is
  // loaded again; a missing one stays missing until DropAll.
  Picture_& pic = pictures_[path];
  if (pic.read || pic.missing) return pic.read;
  auto& res = platform::Env().resources;
  // A missing picture leaves the image plain, by design: no texture and no log line.
  if (res.LoadPicture(path).empty()) {
    pic.missing = true;
    return nullptr;
  }
  std::string file = res.FileOf(path);
  SDL_Texture* tex = nullptr;
  bool opaque = false;
  if (SDL_Surface* s = IMG_Load(file.c_str())) {
    opaque = OpaqueSurface(s);
    SDL_Surface* own = SDL_ConvertSurfaceFormat(s, opaque ? opaqueFormat_ : alphaFormat_, 0);
    // When the conversion fails the surface is uploaded as loaded: the picture still shows, only
    // without the matching format.
    tex = SDL_CreateTextureFromSurface(sdl_, own ? own : s);
    if (own) SDL_FreeSurface(own);
    SDL_FreeSurface(s);
  }
  if (!tex) {
    // Logged once: a picture that could not be read is not tried again.
    platform::Env().log.Error(file + ": cannot read the picture (" + IMG_GetError() + ")");
    pic.missing = true;
    return nullptr;
  }
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  pic.known = true;
  pic.opaque = opaque;
  if (opaque) opaque_.insert(tex);
  pic.read = tex;
  return tex;
}

// Answers from the marks where it can. They outlive the texture, so a picture whose texture was
// given back is not loaded again just to answer.
bool TextureCache::HasPicture(const std::string& path) {
  auto it = pictures_.find(path);
  if (it == pictures_.end() || !(it->second.known || it->second.missing)) return Picture(path) != nullptr;
  return !it->second.missing;
}

void TextureCache::Forget(SDL_Texture*& tex) {
  if (!tex) return;
  // Has to go with the texture: a later texture may be given the same address and would then pass
  // for opaque.
  opaque_.erase(tex);
  SDL_DestroyTexture(tex);
  tex = nullptr;
}

SDL_Texture* TextureCache::Stretched(SDL_Texture* from, bool opaque, int w, int h) {
  Uint32 format = 0;
  SDL_QueryTexture(from, &format, nullptr, nullptr, nullptr);
  SDL_Texture* tex = SDL_CreateTexture(sdl_, format, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!tex) return nullptr;
  // The stretch is drawn into the new texture, so the caller's target is remembered and put back;
  // otherwise its next drawing would land in the copy.
  SDL_Texture* before = SDL_GetRenderTarget(sdl_);
  if (SDL_SetRenderTarget(sdl_, tex) != 0) {
    SDL_DestroyTexture(tex);
    return nullptr;
  }
  // Every channel as it is (transparency too), smoothly.
  SDL_SetTextureBlendMode(from, SDL_BLENDMODE_NONE);
  // Tints are state kept on the texture: one left from an earlier draw would be baked into the
  // copy.
  SDL_SetTextureColorMod(from, 255, 255, 255);
  SDL_SetTextureAlphaMod(from, 255);
  SDL_RenderCopy(sdl_, from, nullptr, nullptr);
  // Back to the mode Picture set, since the picture as read may still be drawn directly.
  SDL_SetTextureBlendMode(from, SDL_BLENDMODE_BLEND);
  SDL_SetRenderTarget(sdl_, before);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  if (opaque) opaque_.insert(tex);
  ++sizedMade;
  return tex;
}

// Four asks in a row for 100 x 100 of a larger picture: the first returns it as read, the second
// finds the size steady and makes the copy, the third is served by the copy, and the fourth brings
// served to 2 and frees the picture as read.
SDL_Texture* TextureCache::PictureAt(const std::string& path, int w, int h) {
  // Copies the picture serves this many times before the picture as read is given back.
  constexpr int kServedBeforeDrop = 2;
  Picture_& pic = pictures_[path];
  if (pic.missing) return nullptr;
  if (pic.sized && pic.sizedW == w && pic.sizedH == h) {
    if (++pic.served >= kServedBeforeDrop) Forget(pic.read);
    return pic.sized;
  }
  const bool steady = pic.askedW == w && pic.askedH == h;
  pic.askedW = w;
  pic.askedH = h;
  SDL_Texture* read = Picture(path);
  if (!read) return nullptr;
  int rw = 0, rh = 0;
  SDL_QueryTexture(read, nullptr, nullptr, &rw, &rh);
  // A size that changes from one ask to the next (a picture growing or shrinking) is drawn
  // from the picture as read; so is one at its own size or too large to keep.
  if (!steady || (rw == w && rh == h) || w < 1 || h < 1 || static_cast<long>(w) * h > 4096L * 4096L) return read;
  SDL_Texture* sized = Stretched(read, pictures_[path].opaque, w, h);
  Picture_& now = pictures_[path];
  // The picture as read still serves without a copy, and as the asked size is unchanged the next
  // ask tries the stretch again.
  if (!sized) return read;
  Forget(now.sized);
  now.sized = sized;
  now.sizedW = w;
  now.sizedH = h;
  now.served = 0;
  return sized;
}

SDL_Texture* TextureCache::Disc(int radius, SDL_Color c) {
  // Keeps the texture within 4096 x 4096 pixels; a larger radius gets the disc of 2048.
  radius = std::min(radius, 2048);
  // Coloured when made: copies without tinting take the renderers' fastest paths.
  uint64_t key = (static_cast<uint64_t>(radius) << 32) | (static_cast<uint64_t>(c.r) << 24) |
                 (static_cast<uint64_t>(c.g) << 16) | (static_cast<uint64_t>(c.b) << 8) | c.a;
  auto it = discs_.find(key);
  if (it != discs_.end()) return it->second;
  SDL_Texture* tex = nullptr;
  const int n = radius * 2;
  if (SDL_Surface* s = NewSurface(n)) {
    for (int y = 0; y < n; ++y) {
      auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
      for (int x = 0; x < n; ++x) {
        double d = std::hypot(x + 0.5 - radius, y + 0.5 - radius);
        // Here the ramp is centred on the radius, so coverage is one half exactly at it. With
        // radius 10, a pixel centre 9.513 from the middle gets 0.987, or alpha 252 in an opaque
        // colour.
        double a = std::clamp(radius - d + 0.5, 0.0, 1.0);
        row[x] = SDL_MapRGBA(s->format, c.r, c.g, c.b, static_cast<Uint8>(std::lround(a * c.a)));
      }
    }
    tex = SDL_CreateTextureFromSurface(sdl_, s);
    SDL_FreeSurface(s);
    if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  }
  // Many colours (a fading shape) would fill memory: start again past a few hundred.
  if (discs_.size() > 256) {
    // Clearing destroys discs handed out earlier, so a caller should draw with a disc before
    // asking for the next. The new one is stored afterwards and survives.
    for (auto& [k, t] : discs_)
      if (t) SDL_DestroyTexture(t);
    discs_.clear();
  }
  // A null is stored too: a disc that could not be made is not tried again until the map is
  // cleared.
  discs_[key] = tex;
  return tex;
}

SDL_Texture* TextureCache::Shape(int w, int h, int r, SDL_Color c) {
  if (w < 1 || h < 1 || static_cast<long>(w) * h > 1024L * 1024L) return nullptr;
  // The radius is held to half the shorter side, before the key is made, so asks that look the
  // same share one texture: 20 x 10 with radius 99 becomes radius 5, a pill.
  r = std::clamp(r, 0, std::min(w, h) / 2);
  auto key = std::make_tuple(w, h, r,
                             (static_cast<uint32_t>(c.r) << 24) | (static_cast<uint32_t>(c.g) << 16) |
                                 (static_cast<uint32_t>(c.b) << 8) | c.a);
  if (auto it = shapes_.find(key); it != shapes_.end()) return it->second;
  if (shapes_.size() > 64) {
    // As with discs, clearing ends the shapes handed out before it.
    for (auto& [k, t] : shapes_)
      if (t) SDL_DestroyTexture(t);
    shapes_.clear();
  }
  SDL_Texture* tex = nullptr;
  if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, alphaFormat_)) {
    // Coverage from the distance to the shape's edge: inside the rectangle shrunk by the
    // radius, then out by the radius.
    const double hx = w / 2.0 - r, hy = h / 2.0 - r;
    for (int y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
      for (int x = 0; x < w; ++x) {
        // For 20 x 10 with radius 5, hx is 5 and hy is 0. The corner pixel has dx and dy of 4.5,
        // so d is 6.364 - 5 = 1.364 and it is empty; the pixel at x 0, y 5 has d of about -0.472
        // and coverage 0.972.
        double dx = std::max(std::abs(x + 0.5 - w / 2.0) - hx, 0.0);
        double dy = std::max(std::abs(y + 0.5 - h / 2.0) - hy, 0.0);
        double d = r > 0 ? std::hypot(dx, dy) - r : std::max(dx, dy);
        double a = std::clamp(0.5 - d, 0.0, 1.0);
        row[x] = SDL_MapRGBA(s->format, c.r, c.g, c.b, static_cast<Uint8>(std::lround(a * c.a)));
      }
    }
    tex = SDL_CreateTextureFromSurface(sdl_, s);
    SDL_FreeSurface(s);
    if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  }
  shapes_[key] = tex;
  return tex;
}

// The surface stays the cache's and lasts until another picture or size replaces it or DropAll
// runs. An ask refused for its size or for transparency returns null but leaves the kept pixels in
// place.
SDL_Surface* TextureCache::OpaquePixelsAt(const std::string& path, int w, int h) {
  if (pixels_ && pixelsPath_ == path && pixels_->w == w && pixels_->h == h) return pixels_;
  if (w < 1 || h < 1 || static_cast<long>(w) * h > 4096L * 4096L || !OpaquePicture(path)) return nullptr;
  SDL_FreeSurface(pixels_);
  // Cleared before the steps that can fail, so a failed read or stretch returns null and not the
  // surface just freed.
  pixels_ = nullptr;
  SDL_Surface* read = IMG_Load(platform::Env().resources.FileOf(path).c_str());
  SDL_Surface* own = read ? SDL_ConvertSurfaceFormat(read, opaqueFormat_, 0) : nullptr;
  SDL_FreeSurface(read);
  // Drawn from these pixels only: the picture's texture is read again if ever wanted.
  Forget(pictures_[path].read);
  // SDL_SoftStretchLinear takes only 32-bit surfaces of one format, so source and target are both
  // in the opaque format.
  SDL_Surface* sized = own ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, opaqueFormat_) : nullptr;
  if (sized && SDL_SoftStretchLinear(own, nullptr, sized, nullptr) == 0) {
    pixels_ = sized;
    pixelsPath_ = path;
  } else {
    SDL_FreeSurface(sized);
  }
  SDL_FreeSurface(own);
  return pixels_;
}

const SDL_Surface* TextureCache::BlendPixels(const std::string& path, int w, int h, long frame) {
  // About two screens' worth of 540 x 960 pixels.
  constexpr size_t kBudget = 4u << 20;
  const std::tuple<std::string_view, int, int> key{path, w, h};
  if (auto it = blends_.find(key); it != blends_.end()) {
    it->second.used = frame;
    return it->second.pixels;
  }
  // Zero is allowed and means the picture's own size; only negative sizes, oversized ones and
  // earlier failures are turned away.
  if (w < 0 || h < 0 || static_cast<long>(w) * h > 4096L * 4096L || blendFailed_.count(key)) return nullptr;
  Picture_& pic = pictures_[path];
  if (pic.missing || platform::Env().resources.LoadPicture(path).empty()) return nullptr;
  // Room is made from the least recently used, never from one this frame still draws; with
  // no room the picture is not even read (the caller draws it the usual way).
  auto makeRoom = [&](size_t bytes) {
    // A 540 x 960 picture takes 2,073,600 bytes, so two fit in the 4,194,304 and a third pushes
    // out the oldest, unless that one was used this frame.
    while (blendBytes_ + bytes > kBudget && !blends_.empty()) {
      auto oldest = std::min_element(blends_.begin(), blends_.end(),
                                     [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
      // The oldest is from this frame, so the others are too and nothing more can go.
      if (oldest->second.used >= frame) break;
      blendBytes_ -= static_cast<size_t>(oldest->second.pixels->pitch) * oldest->second.pixels->h;
      SDL_FreeSurface(oldest->second.pixels);
      blends_.erase(oldest);
    }
    // A picture larger than the whole budget is still accepted when it would be the only one held;
    // otherwise it could never be kept.
    return blendBytes_ + bytes <= kBudget || blends_.empty();
  };
  // With a size given, the room is checked before the costly read. At the picture's own size the
  // bytes are known only afterwards, so the check below decides.
  if (w > 0 && h > 0 && !makeRoom(static_cast<size_t>(w) * h * 4)) return nullptr;
  SDL_Surface* read = IMG_Load(platform::Env().resources.FileOf(path).c_str());
  SDL_Surface* own = read ? SDL_ConvertSurfaceFormat(read, alphaFormat_, 0) : nullptr;
  SDL_FreeSurface(read);
  if (own && w > 0 && h > 0 && (own->w != w || own->h != h)) {
    SDL_Surface* sized = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, alphaFormat_);
    if (!sized || SDL_SoftStretchLinear(own, nullptr, sized, nullptr) != 0) {
      SDL_FreeSurface(sized);
      sized = nullptr;
    }
    SDL_FreeSurface(own);
    own = sized;
  }
  if (!own) {
    // Drawn the usual way from now on (which says once why the picture cannot be read).
    blendFailed_.emplace(path, w, h);
    return nullptr;
  }
  // Lets HasPicture and KnownOpaque answer for this picture without a texture being made. It has
  // to come before the weighing below, though that leaves alpha as it is.
  if (!pic.known) {
    pictures_[path].known = true;
    pictures_[path].opaque = OpaqueSurface(own);
  }
  const size_t bytes = static_cast<size_t>(own->pitch) * own->h;
  if (!makeRoom(bytes)) {
    SDL_FreeSurface(own);
    return nullptr;
  }
  // Both formats of pictures with transparency keep the alpha in the top byte.
  for (int y = 0; y < own->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(own->pixels) + static_cast<ptrdiff_t>(y) * own->pitch);
    for (int x = 0; x < own->w; ++x) {
      const Uint32 v = row[x], a = v >> 24;
      // Takes one 8-bit channel out, weighs it by alpha and puts it back in its place, so the same
      // code serves both channel orders.
      auto pre = [&](int shift) { return Weigh((v >> shift) & 255, a) << shift; };
      row[x] = a << 24 | pre(0) | pre(8) | pre(16);
    }
  }
  // Counted as pitch times height, the same sum that is taken off when the entry goes; the two
  // must agree or the budget drifts.
  blendBytes_ += bytes;
  blends_.emplace(BlendKey{path, w, h}, Blend{own, frame});
  return own;
}

void TextureCache::ForgetBlendPixels(long frame) {
  constexpr long kKeepFrames = 120;
  for (auto it = blends_.begin(); it != blends_.end();) {
    // Pixels last used on frame 100 are kept through frame 220 and freed on 221.
    if (frame - it->second.used > kKeepFrames) {
      blendBytes_ -= static_cast<size_t>(it->second.pixels->pitch) * it->second.pixels->h;
      SDL_FreeSurface(it->second.pixels);
      it = blends_.erase(it);
    } else {
      ++it;
    }
  }
}

void TextureCache::DropDiscs() {
  for (auto& [r, t] : discs_)
    if (t) SDL_DestroyTexture(t);
  discs_.clear();
  for (auto& [k, t] : shapes_)
    if (t) SDL_DestroyTexture(t);
  shapes_.clear();
}

// Also forgets which pictures were missing or failed, so all are tried afresh. The white disc
// stays usable, since only Init makes it.
void TextureCache::DropAll() {
  for (auto& [p, pic] : pictures_) {
    Forget(pic.read);
    Forget(pic.sized);
  }
  pictures_.clear();
  opaque_.clear();
  SDL_FreeSurface(pixels_);
  pixels_ = nullptr;
  for (auto& [k, b] : blends_) SDL_FreeSurface(b.pixels);
  blends_.clear();
  blendFailed_.clear();
  blendBytes_ = 0;
  DropDiscs();
}

// Has to run before the renderer is destroyed and before TTF_Quit, as it frees textures and closes
// fonts.
LabelCache::~LabelCache() {
  DropAll();
  DropFonts();
}

bool LabelCache::Init(std::string& error) {
  for (const char* dir : kFontDirs) {
    std::error_code ec;
    std::string regular = std::string(dir) + "/DejaVuSans.ttf";
    if (std::filesystem::is_regular_file(regular, ec)) {
      fontPath_ = regular;
      std::string bold = std::string(dir) + "/DejaVuSans-Bold.ttf";
      // Without a bold file, bold labels are set in the regular face.
      boldPath_ = std::filesystem::is_regular_file(bold, ec) ? bold : regular;
      break;
    }
  }
  if (fontPath_.empty()) {
    error = "cannot find the font DejaVuSans.ttf (install fonts-dejavu-core)";
    return false;
  }
  // Opening one size proves the file readable at startup; the font stays cached for labels of 36
  // pixels.
  if (!Font(36, false)) {
    error = fontPath_ + ": cannot read the font (" + TTF_GetError() + ")";
    return false;
  }
  return true;
}

TTF_Font* LabelCache::Font(int pixelSize, bool bold) {
  auto key = std::make_pair(pixelSize, bold);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(bold ? boldPath_.c_str() : fontPath_.c_str(), pixelSize);
  if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  // A failed open is stored as null and not tried again until DropFonts, so callers have to check
  // for null.
  fonts_[key] = f;
  return f;
}

void LabelCache::Release(Label& l) {
  if (l.texture) SDL_DestroyTexture(l.texture);
  l.texture = nullptr;
}

// Measures with the fonts the labels are set in, so a fitted text is drawn as it was measured.
class FontMeasure : public platform::TextMeasure {
 public:
  // Borrows the cache for the length of one fit and reaches its private Font as a friend, which is
  // why the class stands in the namespace the friend declaration names.
  FontMeasure(LabelCache& cache, bool bold) : cache_(cache), bold_(bold) {}
  int Width(const std::string& line, int pixelSize) override {
    int w = 0, h = 0;
    TTF_Font* f = cache_.Font(pixelSize, bold_);
    // A font that cannot be opened or measured reports the largest width, so the text never seems
    // to fit by mistake.
    if (!f || TTF_SizeUTF8(f, line.c_str(), &w, &h) != 0) return std::numeric_limits<int>::max();
    return w;
  }
  int Height(int lines, int pixelSize) override {
    TTF_Font* f = cache_.Font(pixelSize, bold_);
    if (!f) return std::numeric_limits<int>::max();
    // The first line takes the font's height and each further one a line skip: with a height of 40
    // and a skip of 44, three lines take 40 + 2 * 44 = 128.
    return TTF_FontHeight(f) + (lines - 1) * TTF_FontLineSkip(f);
  }

 private:
  LabelCache& cache_;
  bool bold_;
};

// A label without a texture is tried again on every ask, with made set each time even if it fails
// again. The returned reference lasts until the object's entry is erased.
const LabelCache::Label& LabelCache::Get(const platform::GameObject* o, const std::string& text, int pixelSize,
                                         bool bold, int wrap, int align, SDL_Color color, long frame, bool& made,
                                         const Fit& fit) {
  Label& l = labels_[o];
  made = false;
  if (!l.texture || l.text != text || l.pixelSize != pixelSize || l.bold != bold || l.wrap != wrap ||
      l.align != align || l.color.r != color.r || l.color.g != color.g || l.color.b != color.b ||
      l.color.a != color.a || !(l.fit == fit)) {
    Release(l);
    l.text = text;
    l.pixelSize = pixelSize;
    l.bold = bold;
    l.wrap = wrap;
    l.align = align;
    l.color = color;
    l.fit = fit;
    // The asked values are kept apart from the values as set, and only the asked ones are
    // compared. A label asked for at 36 and fitted down to 28 therefore still matches the next ask
    // at 36.
    l.setText = text;
    l.setSize = pixelSize;
    l.cut = false;
    made = true;
    if (fit.lines > 0 || wrap > 0) {
      // Set line by line as measured, the font breaking only where the fit did: the texture
      // is as wide as the widest line. Without a rule the text wraps at the width, however
      // many lines it takes.
      FontMeasure measure(*this, bold);
      // A fit rule goes before the wrap width. The wrap case passes the same size as largest and
      // smallest, so the text is broken into lines but not shrunk.
      platform::FittedText f =
          fit.lines > 0
              ? platform::FitText(text, pixelSize, fit.minPixelSize, fit.lines, fit.boxW, fit.boxH, measure)
              : platform::FitText(text, pixelSize, pixelSize, kUnlimitedLines, wrap, kUnlimitedHeight, measure);
      l.setText = f.Joined();
      l.setSize = f.pixelSize;
      l.cut = f.cut;
    }
    if (TTF_Font* font = Font(l.setSize, bold)) {
      // Alignment is state on the font, which labels of the same size and weight share, so it is
      // set before each rendering. Any value but 0 and 2 centres.
      TTF_SetFontWrappedAlign(font, align == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                    : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                 : TTF_WRAPPED_ALIGN_CENTER);
      // In its own colour: an untinted copy is the renderers' fastest way to draw it.
      if (SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, l.setText.c_str(), color, 0)) {
        l.texture = SDL_CreateTextureFromSurface(sdl_, s);
        l.w = s->w;
        l.h = s->h;
        SDL_FreeSurface(s);
        if (l.texture) {
          SDL_SetTextureBlendMode(l.texture, SDL_BLENDMODE_BLEND);
          SDL_SetTextureScaleMode(l.texture, SDL_ScaleModeLinear);
        }
      }
    }
  }
  // Set on hits as well as remakes, or Forget would drop a label that is drawn on every frame
  // without changing.
  l.lastUsed = frame;
  return l;
}

// Makes no entry for an unknown object, so it is harmless for one that has no label yet.
void LabelCache::Touch(const platform::GameObject* o, long frame) {
  if (auto it = labels_.find(o); it != labels_.end()) it->second.lastUsed = frame;
}

void LabelCache::Erase(const platform::GameObject* o) {
  auto it = labels_.find(o);
  if (it == labels_.end()) return;
  Release(it->second);
  labels_.erase(it);
}

void LabelCache::Forget(const SceneLayout& layout, long frame) {
  for (auto it = labels_.begin(); it != labels_.end();) {
    // A label last used on frame 100 stays through frame 280 and goes on 281; one whose object has
    // left the layout goes at once.
    if (frame - it->second.lastUsed > kLabelKeepFrames || layout.IndexOf(it->first) < 0) {
      Release(it->second);
      it = labels_.erase(it);
    } else {
      ++it;
    }
  }
}

void LabelCache::DropAll() {
  for (auto& [o, l] : labels_) Release(l);
  labels_.clear();
}

// The font paths stay, so Font opens a size again when next asked. Finished label textures do not
// need their font and are not touched.
void LabelCache::DropFonts() {
  for (auto& [k, f] : fonts_)
    if (f) TTF_CloseFont(f);
  fonts_.clear();
}

}  // namespace desktop
