#include "app/desktop/PictureStore.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include "app/desktop/Spans.h"
#include "platform/Services.h"
#include "platform/TextFit.h"

namespace desktop {

namespace {
const char* const kFontDirs[] = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu",
                                 "/usr/local/share/fonts/dejavu"};
// A label without a fit rule takes as many lines as its text needs.
constexpr int kUnlimitedLines = 1000;
constexpr int kUnlimitedHeight = 1 << 28;
// Nothing larger is made (a picture asked for at a size that would fill memory).
constexpr long kLargest = 4096L * 4096L;

uint32_t Packed(SDL_Color c) {
  return static_cast<uint32_t>(c.r) << 24 | static_cast<uint32_t>(c.g) << 16 | static_cast<uint32_t>(c.b) << 8 | c.a;
}

}  // namespace

PictureStore::PictureStore(SDL_Renderer* sdl, Uint32 format)
    : sdl_(sdl), format_(sdl ? static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888) : format) {}

PictureStore::~PictureStore() { DropAll(); }

bool PictureStore::Init(std::string& error) {
  for (const char* dir : kFontDirs) {
    std::error_code ec;
    std::string regular = std::string(dir) + "/DejaVuSans.ttf";
    if (std::filesystem::is_regular_file(regular, ec)) {
      fontPath_ = regular;
      std::string bold = std::string(dir) + "/DejaVuSans-Bold.ttf";
      boldPath_ = std::filesystem::is_regular_file(bold, ec) ? bold : regular;
      break;
    }
  }
  if (fontPath_.empty()) {
    error = "cannot find the font DejaVuSans.ttf (install fonts-dejavu-core)";
    return false;
  }
  if (!Font(36, false)) {
    error = fontPath_ + ": cannot read the font (" + TTF_GetError() + ")";
    return false;
  }
  return true;
}

TTF_Font* PictureStore::Font(int pixelSize, bool bold) {
  auto key = std::make_pair(pixelSize, bold);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(bold ? boldPath_.c_str() : fontPath_.c_str(), pixelSize);
  if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  fonts_[key] = f;
  return f;
}

std::string PictureStore::CheckPictureFile(SDL_RWops* in) {
  const bool png = IMG_isPNG(in) != 0, bmp = !png && IMG_isBMP(in) != 0;
  if (!png && !bmp) return "neither PNG nor BMP";
  // PNG: the size stands big-endian at bytes 16-23 (the first chunk is always the header);
  // BMP: little-endian at 18-25, the height negative for a picture stored top row first.
  Uint8 head[26] = {};
  const Sint64 start = SDL_RWtell(in);
  const size_t got = SDL_RWread(in, head, 1, sizeof head);
  SDL_RWseek(in, start, RW_SEEK_SET);
  if (got < (png ? 24u : 26u)) return "the file ends in its header";
  auto number = [&](int at) {
    Uint32 v;
    std::memcpy(&v, head + at, 4);
    return png ? static_cast<int64_t>(SDL_SwapBE32(v)) : static_cast<int64_t>(static_cast<Sint32>(SDL_SwapLE32(v)));
  };
  const int64_t w = number(png ? 16 : 18), h = std::abs(number(png ? 20 : 22));
  if (w > kLargest || h > kLargest || w * h > kLargest)
    return std::to_string(w) + " x " + std::to_string(h) + " pixels, more than the " + std::to_string(kLargest) +
           " a picture may have";
  return {};
}

SDL_Surface* PictureStore::ReadPicture(const std::string& file, std::string& wrong) {
  SDL_RWops* in = SDL_RWFromFile(file.c_str(), "rb");
  wrong = in ? CheckPictureFile(in) : SDL_GetError();
  SDL_Surface* s = in && wrong.empty() ? IMG_LoadTyped_RW(in, 0, nullptr) : nullptr;
  if (wrong.empty() && !s) wrong = IMG_GetError();
  if (in) SDL_RWclose(in);
  return s;
}

SDL_Surface* PictureStore::ReadPictureAt(const std::string& file, int w, int h, Uint32 format, std::string& wrong) {
  SDL_Surface* read = ReadPicture(file, wrong);
  SDL_Surface* own = read ? SDL_ConvertSurfaceFormat(read, format, 0) : nullptr;
  SDL_FreeSurface(read);
  if (own && w > 0 && h > 0 && (own->w != w || own->h != h)) {
    SDL_Surface* sized = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
    if (sized && SDL_SoftStretchLinear(own, nullptr, sized, nullptr) != 0) {
      SDL_FreeSurface(sized);
      sized = nullptr;
    }
    SDL_FreeSurface(own);
    own = sized;
  }
  if (!own && wrong.empty()) wrong = SDL_GetError();
  return own;
}

std::optional<bool> PictureStore::Opaque(const std::string& path) {
  if (auto it = opaque_.find(path); it != opaque_.end()) return it->second;
  std::optional<bool>& known = opaque_[path];
  auto& res = platform::Env().resources;
  // A missing picture leaves the image plain, by design: no log line.
  if (res.LoadPicture(path).empty()) return known;
  const std::string file = res.FileOf(path);
  std::string wrong;
  SDL_Surface* rgba = ReadPictureAt(file, 0, 0, SDL_PIXELFORMAT_ARGB8888, wrong);
  // Logged once: a picture that could not be read is not tried again.
  if (!rgba) {
    platform::Env().log.Error(file + ": cannot read the picture (" + wrong + ")");
    return known;
  }
  bool opaque = true;  // every pixel's alpha full (a format without alpha gets a full one)
  for (int y = 0; opaque && y < rgba->h; ++y)
    opaque = std::all_of(RowOf(rgba, y), RowOf(rgba, y) + rgba->w, [](Uint32 v) { return v >> 24 == 255; });
  SDL_FreeSurface(rgba);
  return known = opaque;
}

Stored* PictureStore::Keep(Key key, SDL_Surface* made, long frame) {
  if (!made) return nullptr;
  Stored s;
  s.w = made->w;
  s.h = made->h;
  if (sdl_) {
    s.texture = SDL_CreateTextureFromSurface(sdl_, made);
    SDL_FreeSurface(made);
    if (!s.texture) return nullptr;
    SDL_SetTextureBlendMode(s.texture, SDL_BLENDMODE_BLEND);
  } else {
    // Weighed by their transparency once: every copy after is a plain sum.
    for (int y = 0; y < made->h; ++y) {
      Uint32* row = RowOf(made, y);
      for (int x = 0; x < made->w; ++x) {
        const Uint32 v = row[x], a = v >> 24;
        row[x] = a << 24 | Weigh(v & 255, a) | Weigh((v >> 8) & 255, a) << 8 | Weigh((v >> 16) & 255, a) << 16;
      }
    }
    s.pixels = made;
  }
  s.used = frame;
  bytes_ += s.Bytes();
  return &stored_.insert_or_assign(std::move(key), s).first->second;
}

const Stored* PictureStore::Picture(const std::string& path, long frame, int w, int h) {
  if (auto it = stored_.find(KeyView(Kind::Picture, path, w, h, 0)); it != stored_.end()) {
    it->second.used = frame;
    return &it->second;
  }
  if (w < 0 || h < 0 || static_cast<long>(w) * h > kLargest || !Opaque(path).has_value()) return nullptr;
  std::string wrong;
  return Keep(Key(Kind::Picture, path, w, h, 0),
              ReadPictureAt(platform::Env().resources.FileOf(path), w, h, format_, wrong), frame);
}

// Measures with the fonts the labels are set in, so a fitted text is drawn as it was measured.
class PictureStore::FontMeasure : public platform::TextMeasure {
 public:
  FontMeasure(PictureStore& store, bool bold) : store_(store), bold_(bold) {}
  int Width(const std::string& line, int pixelSize) override {
    int w = 0, h = 0;
    TTF_Font* f = store_.Font(pixelSize, bold_);
    if (!f || TTF_SizeUTF8(f, line.c_str(), &w, &h) != 0) return std::numeric_limits<int>::max();
    return w;
  }
  int Height(int lines, int pixelSize) override {
    TTF_Font* f = store_.Font(pixelSize, bold_);
    if (!f) return std::numeric_limits<int>::max();
    return TTF_FontHeight(f) + (lines - 1) * TTF_FontLineSkip(f);
  }

 private:
  PictureStore& store_;
  bool bold_;
};

const Stored* PictureStore::Label(const void* owner, const LabelAsk& ask, long frame, bool& made) {
  made = false;
  Key key(Kind::Label, std::to_string(reinterpret_cast<uintptr_t>(owner)), 0, 0, 0);
  if (auto it = stored_.find(key); it != stored_.end()) {
    if (it->second.asked == ask) {
      it->second.used = frame;
      return &it->second;
    }
    // The text or its look changed: the one before goes now.
    Drop(it);
  }
  made = true;
  // Set line by line as measured, the font breaking only where the fit did: the label is as
  // wide as its widest line. Without a rule the text wraps at the width, however many lines
  // it takes.
  const LabelFit& f = ask.fit;
  platform::FittedText fitted;
  std::string text = ask.text;
  int size = ask.pixelSize;
  if (f.lines > 0 || ask.wrap > 0) {
    FontMeasure measure(*this, ask.bold);
    fitted = f.lines > 0
                 ? platform::FitText(ask.text, size, f.minPixelSize, f.lines, f.boxW, f.boxH, measure)
                 : platform::FitText(ask.text, size, size, kUnlimitedLines, ask.wrap, kUnlimitedHeight, measure);
    text = fitted.Joined();
    size = fitted.pixelSize;
  }
  TTF_Font* font = Font(size, ask.bold);
  if (!font) return nullptr;
  TTF_SetFontWrappedAlign(font, ask.align == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                : ask.align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                 : TTF_WRAPPED_ALIGN_CENTER);
  SDL_Surface* set = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), ask.color, 0);
  SDL_Surface* own = set ? SDL_ConvertSurfaceFormat(set, format_, 0) : nullptr;
  SDL_FreeSurface(set);
  Stored* kept = Keep(std::move(key), own, frame);
  if (!kept) return nullptr;
  kept->asked = ask;
  kept->setText = text;
  kept->setSize = size;
  kept->cut = fitted.cut;
  return kept;
}

SDL_Texture* PictureStore::Shape(int w, int h, int r, SDL_Color c, long frame,
                                 const std::function<void(SDL_Surface*)>& paint) {
  if (!sdl_ || w < 1 || h < 1 || static_cast<long>(w) * h > 1024L * 1024L) return nullptr;
  Key key(Kind::Shape, std::string(), w, h * 4096 + r, Packed(c));
  if (auto it = stored_.find(key); it != stored_.end()) {
    it->second.used = frame;
    return it->second.texture;
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format_);
  if (!s) return nullptr;
  paint(s);
  // A texture's colour is not weighed by its alpha: the colour as it is, the coverage painted.
  const Uint32 rgb = SDL_MapRGBA(s->format, c.r, c.g, c.b, 0);
  for (int y = 0; y < h; ++y)
    for (Uint32* px = RowOf(s, y); px < RowOf(s, y) + w; ++px) *px = (*px & s->format->Amask) | rgb;
  const Stored* kept = Keep(std::move(key), s, frame);
  return kept ? kept->texture : nullptr;
}

PictureStore::Map::iterator PictureStore::Drop(Map::iterator it) {
  if (it->second.texture) SDL_DestroyTexture(it->second.texture);
  SDL_FreeSurface(it->second.pixels);
  bytes_ -= it->second.Bytes();
  return stored_.erase(it);
}

void PictureStore::Forget(long frame) {
  // The oldest first, while it has gone unused for long or the store is past its budget.
  while (!stored_.empty()) {
    auto oldest = std::min_element(stored_.begin(), stored_.end(),
                                   [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
    const long unused = frame - oldest->second.used;
    if (unused <= kKeepFrames && (bytes_ <= kBudget || unused <= 0)) break;
    Drop(oldest);
  }
}

void PictureStore::DropAll() {
  while (!stored_.empty()) Drop(stored_.begin());
  for (auto& [size, font] : fonts_)
    if (font) TTF_CloseFont(font);
  fonts_.clear();
}

}  // namespace desktop
