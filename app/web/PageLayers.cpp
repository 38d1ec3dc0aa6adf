#include "app/web/PageLayers.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "app/desktop/PictureStore.h"
#include "app/desktop/Primitives.h"
#include "platform/Services.h"

namespace web {

using desktop::Box;
using desktop::Placed;
using platform::GameObject;

namespace {
// How far past its money's place a particle may fly before the next frame is chosen (a frame
// lasts at most a quarter of a second).
constexpr double kParticleFrame = 0.25;

// The whole device pixels the canvas puts an upright object on.
SDL_Rect PixelRect(const desktop::Viewport& view, const Placed& p) {
  const double hw = p.object->width / 2, hh = p.object->height / 2;
  return view.PixelRect(p, -hw, -hh, hw, hh);
}

// Where the page puts a lifted object, in the canvas's pixels: as the canvas would draw it
// (upright ones on whole pixels, a disc upright however it is turned, turned ones about their
// centre).
nlohmann::json Element(const desktop::Viewport& view, const Placed& p, bool picture) {
  const GameObject& o = *p.object;
  const auto& im = *o.image;
  const double hw = o.width / 2, hh = o.height / 2;
  const double sx = p.scaleX * view.scale, sy = p.scaleY * view.scale;
  const bool disc = !picture && hw == hh && static_cast<double>(im.cornerRadius) >= hw && p.scaleX == p.scaleY;
  nlohmann::json e;
  e["i"] = static_cast<double>(reinterpret_cast<uintptr_t>(p.object));
  double x, y, w, h, ownW = 0, ownH = 0, radius = 0, turn = 0;
  if (p.Upright() || disc) {
    // On the whole pixels the canvas puts it on. The canvas's rounding of both edges makes a
    // moving one a pixel narrower now and then: the element keeps its own size and is scaled
    // to that (a new size would have the browser paint it again, a scale only moves it).
    Placed upright = p;
    upright.rotation = 0;
    const SDL_Rect at = PixelRect(view, upright);
    x = at.x;
    y = at.y;
    w = at.w;
    h = at.h;
    ownW = std::max(1.0, std::round(o.width * sx));
    ownH = std::max(1.0, std::round(o.height * sy));
    const double r = std::min({static_cast<double>(im.cornerRadius), hw, hh});
    radius = std::floor(std::min({r * std::min(p.scaleX, p.scaleY) * view.scale, ownW / 2, ownH / 2}));
  } else {
    double cx, cy;
    p.ToWorld(0, 0, cx, cy);
    float px, py;
    view.ToPixel(cx, cy, px, py);
    w = o.width * sx;
    h = o.height * sy;
    x = px - w / 2;
    y = py - h / 2;
    radius = std::min({static_cast<double>(im.cornerRadius), hw, hh}) * std::min(sx, sy);
    turn = p.rotation;
    ownW = w;
    ownH = h;
  }
  e["x"] = x;
  e["y"] = y;
  e["w"] = w;
  e["h"] = h;
  e["ow"] = ownW;
  e["oh"] = ownH;
  e["t"] = turn;
  const SDL_Color c = desktop::ToSdl(im.color);
  if (picture) {
    e["s"] = platform::Env().resources.FileOf(im.picture);
    e["a"] = c.a / 255.0;
  } else {
    e["r"] = radius;
    e["c"] = "rgba(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
             std::to_string(c.a / 255.0) + ")";
  }
  return e;
}
}  // namespace

void PageLayers::TurnOff(desktop::SceneRenderer& renderer) {
  if (!active_) return;
  active_ = false;
  choice_.Reset();
  renderer.byPage.clear();
  renderer.clearGround = false;
  renderer.Invalidate();
  backdropKey_.clear();
  sent_ = R"({"off":true})";
  EM_ASM(
      {
        if (Module.zandorixLayers) Module.zandorixLayers(UTF8ToString($0));
      },
      sent_.c_str());
}

void PageLayers::SendBackdrop(const desktop::SceneRenderer& renderer, const Placed& p) {
  // The page gets the very pixels the canvas would copy: the picture stretched once to the
  // size it shows, as the picture store does.
  const SDL_Rect at = PixelRect(renderer.View(), p);
  const std::string& picture = p.object->image->picture;
  const std::string key = picture + "@" + std::to_string(at.w) + "x" + std::to_string(at.h);
  if (key == backdropKey_ || at.w <= 0 || at.h <= 0) return;
  std::string wrong;
  // Bytes in the order red, green, blue, alpha for the page's ImageData.
  SDL_Surface* bytes = desktop::PictureStore::ReadPictureAt(platform::Env().resources.FileOf(picture), at.w, at.h,
                                                            SDL_PIXELFORMAT_ABGR8888, wrong);
  if (!bytes) return;
  backdropKey_ = key;
  EM_ASM(
      {
        if (Module.zandorixBackdrop)
          Module.zandorixBackdrop(UTF8ToString($0), HEAPU8.subarray($1, $1 + $3 * $4), $2, $3, $4);
      },
      key.c_str(), bytes->pixels, bytes->w, bytes->h, bytes->pitch);
  SDL_FreeSurface(bytes);
}

void PageLayers::BeforeDraw(desktop::SceneRenderer& renderer, const desktop::SceneLayout* layout) {
  if (!layout) {
    // The test advert is drawn over the whole canvas: nothing of the page may show over it.
    if (active_ && !hidden_)
      EM_ASM({
        if (Module.zandorixLayers) Module.zandorixLayers('{"hidden":true}');
      });
    hidden_ = true;
    sent_.clear();
    return;
  }
  hidden_ = false;
  if (!allowed_ || !on_) {
    TurnOff(renderer);
    return;
  }
  if (!active_) {
    // The screen's own colour comes from the page from now on: the canvas is drawn whole again.
    active_ = true;
    renderer.clearGround = true;
    renderer.Invalidate();
  }
  const desktop::Viewport& view = renderer.View();
  const Box logical{0, 0, static_cast<double>(view.logicalW), static_cast<double>(view.logicalH)};
  // Money falls over whatever lies under it: where it is, and where it may be at the next frame.
  std::vector<Box> money;
  for (const auto& q : renderer.Shower().Particles()) {
    const double rx = q.size + std::abs(q.vx) * kParticleFrame, ry = q.size + std::abs(q.vy) * kParticleFrame;
    money.push_back(Box{q.x - rx, q.y - ry, q.x + rx, q.y + ry});
  }
  // As the canvas sees them: a picture that cannot be drawn leaves its object a plain shape.
  desktop::PictureStore& store = renderer.Store();
  const LayerChoice::Pictures pictures{[&](const std::string& path) { return store.Opaque(path).has_value(); },
                                       [&](const std::string& path) { return store.Opaque(path).value_or(false); }};
  choice_.Choose(*layout, logical, 2 / view.scale, platform::Env().time.frameCount, money, pictures);
  renderer.byPage = choice_.byPage;

  const auto& entries = layout->Entries();
  nlohmann::json m;
  const SDL_Rect screen{static_cast<int>(std::lround(view.offsetX)), static_cast<int>(std::lround(view.offsetY)),
                        static_cast<int>(std::lround(view.logicalW * view.scale)),
                        static_cast<int>(std::lround(view.logicalH * view.scale))};
  m["canvas"] = {view.outW, view.outH};
  m["screen"] = {screen.x, screen.y, screen.w, screen.h};
  if (choice_.backdrop >= 0) {
    const Placed& p = entries[static_cast<size_t>(choice_.backdrop)];
    SendBackdrop(renderer, p);
    const SDL_Rect at = PixelRect(view, p);
    m["backdrop"] = {{"x", at.x}, {"y", at.y}, {"w", at.w}, {"h", at.h}, {"key", backdropKey_}};
  } else {
    m["backdrop"] = nullptr;
  }
  nlohmann::json lifted = nlohmann::json::array();
  for (int i : choice_.lifted) {
    const Placed& p = entries[static_cast<size_t>(i)];
    const std::string& picture = p.object->image->picture;
    lifted.push_back(Element(view, p, !picture.empty() && pictures.has(picture)));
  }
  m["lifted"] = std::move(lifted);
  std::string text = m.dump();
  if (text == sent_) return;
  sent_ = std::move(text);
  EM_ASM(
      {
        if (Module.zandorixLayers) Module.zandorixLayers(UTF8ToString($0));
      },
      sent_.c_str());
}

std::string PageLayers::StateJson(const desktop::SceneLayout& layout) const {
  nlohmann::json s;
  // Under the test advert the page shows none of them.
  s["on"] = active_ && !hidden_;
  const auto& entries = layout.Entries();
  auto name = [&](int i) -> nlohmann::json {
    if (i < 0 || static_cast<size_t>(i) >= entries.size()) return nullptr;
    return entries[static_cast<size_t>(i)].object->Name();
  };
  const bool current = active_ && !hidden_ && choice_.byPage.size() == entries.size();
  s["backdrop"] = current ? name(choice_.backdrop) : nullptr;
  nlohmann::json lifted = nlohmann::json::array();
  if (current)
    for (int i : choice_.lifted) lifted.push_back(name(i));
  s["lifted"] = std::move(lifted);
  return s.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace web
