// The game in a browser tab: the desktop front end in the page's canvas, its frames run by the
// browser's animation callback, the saved game in the folder the page keeps in IndexedDB, and
// the hooks the page (and its tests) read the game through.
#include <SDL.h>
#include <SDL_ttf.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/desktop/AdvertScreen.h"
#include "app/desktop/DesktopApp.h"
#include "app/desktop/MixerAudio.h"
#include "app/headless/ScriptRunner.h"
#include "app/web/Browser.h"
#include "app/web/PageLayers.h"
#include "economy/GlobalVariables.h"
#include "language/LanguageController.h"
#include "language/TutorialLogic.h"
#include "platform/Registry.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "progression/DiamondLogic.h"
#include "progression/ExperienceLogic.h"
#include "progression/VaultLogic.h"
#include "screens/MenuController.h"
#include "screens/MoneyText.h"

extern "C" void zandorix_link_sdl_helpers();

namespace {

desktop::DesktopApp* app = nullptr;
web::PageLayers* layers = nullptr;
Uint64 previous = 0;
bool firstFrameTold = false;
// How long the last frames' steps took (the game's frame, drawing and pushing it), in ms.
constexpr size_t kTimedSteps = 120;
double stepMs[kTimedSteps] = {};
size_t stepsTimed = 0;

// The panels the menu buttons open, in the menu controller's order.
const char* const kPanels[] = {"Property", "Clicks", "Vault", "VaultMenu"};

void Stop(const std::string& why) {
  emscripten_cancel_main_loop();
  std::cerr << "zandorix: " << why << "\n";
  EM_ASM(
      {
        if (Module.zandorixStopped) Module.zandorixStopped(UTF8ToString($0));
      },
      why.c_str());
}

void OneFrame() {
  if (!app->Running()) {
    Stop("the game has ended");
    return;
  }
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  const Uint64 now = SDL_GetPerformanceCounter();
  const double since = static_cast<double>(now - previous) / freq;
  // At most the desktop's frame rate on screens that refresh faster (a little early is fine:
  // the callbacks come at the screen's beat).
  if (app->presents > 0 && since < 0.9 / desktop::DesktopApp::kFrameCap) return;
  previous = now;
  // The game sees the real time between frames, kept within sane bounds after a stall (a
  // hidden tab gets no callbacks at all).
  const float dt = static_cast<float>(std::clamp(since, 1.0 / 240, 0.25));
  const double began = emscripten_get_now();
  try {
    app->Step(dt, false);
  } catch (const platform::SceneFault& e) {
    Stop(e.what());
    return;
  }
  stepMs[stepsTimed++ % kTimedSteps] = emscripten_get_now() - began;
  if (!firstFrameTold && app->presents > 0) {
    firstFrameTold = true;
    EM_ASM({
      if (Module.zandorixFirstFrame) Module.zandorixFirstFrame();
    });
  }
}

void AddOwned(nlohmann::json& owned, const char* kind, const std::vector<std::string>& names,
              const std::vector<int32_t>& counts) {
  for (size_t i = 0; i < counts.size(); ++i) {
    if (counts[i] == 0) continue;
    std::string name = i < names.size() ? names[i] : std::to_string(i);
    owned[std::string(kind) + "/" + name] = counts[i];
  }
}

std::string& Answer() {
  static std::string text;
  return text;
}

// The code points of a UTF-8 text (a broken sequence counts as U+FFFD).
std::vector<char32_t> CodePoints(const std::string& text) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > text.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

// Every text the game can show now: the interface texts and names (every field the scripts
// can read), the scene's labels, the advert screen's texts and money amounts of every scale.
void GatherTexts(std::vector<std::string>& texts) {
  auto& registry = platform::Registry::Instance();
  for (const std::string& name : registry.FieldNames()) {
    std::string value;
    try {
      if (registry.GetField(name, value)) texts.push_back(value);
    } catch (const platform::SceneFault&) {
      // A field of a controller whose object is gone now (the intro's): nothing on screen.
    }
  }
  platform::TheScene().ForEach([&](platform::GameObject& o) {
    if (o.text) texts.push_back(o.text->text);
  });
}

}  // namespace

extern "C" {

// The game as the page's hooks show it: money, diamonds, level, frames run, the open panels
// and popups, and the owned count of every bought row (as JSON).
EMSCRIPTEN_KEEPALIVE const char* zandorix_state() {
  nlohmann::json s;
  s["money"] = GlobalVariables::Money;
  s["diamonds"] = DiamondLogic::Diamond;
  s["level"] = ExperienceLogic::CurrentLevel;
  s["frame"] = platform::Env().time.frameCount;
  nlohmann::json open = nlohmann::json::array();
  const auto& flags = *MenuController::OpenedMenuGlobFlags;
  for (size_t i = 0; i < std::size(kPanels) && i < flags.size(); ++i)
    if (flags[i]) open.push_back(kPanels[i]);
  if (auto* popups = platform::TheScene().Find("POPUpLayer"))
    for (const auto& p : popups->Children())
      if (p->ActiveInHierarchy()) open.push_back(p->Name());
  s["openPanels"] = std::move(open);
  nlohmann::json owned = nlohmann::json::object();
  AddOwned(owned, "Property", GlobalVariables::PropertyNames, GlobalVariables::PropertyOwn);
  AddOwned(owned, "Clicks", GlobalVariables::ClicksNames, GlobalVariables::ClicksOwn);
  AddOwned(owned, "VaultA", GlobalVariables::VaultANames, GlobalVariables::VaultAOwn);
  AddOwned(owned, "VaultB", GlobalVariables::VaultBNames, GlobalVariables::VaultBOwn);
  s["owned"] = std::move(owned);
  s["tutorialDone"] = TutorialLogic::TutorialDone;
  s["language"] = LanguageController::PrefferedLanguage;
  // The vault, and what the last return after a time away found and credited.
  s["vault"] = VaultLogic::MoneyInVault;
  s["awaySeconds"] = VaultLogic::PastSecondsFromQuit;
  s["awayCredit"] = VaultLogic::MoneyAddFromQuitTime;
  // The frame step's cost over the last frames (the first frame, which loads the pictures
  // and fonts, is left out).
  const size_t n = std::min(stepsTimed > 0 ? stepsTimed - 1 : 0, kTimedSteps);
  double sum = 0, worst = 0;
  for (size_t i = 0; i < n; ++i) {
    const double ms = stepMs[(stepsTimed - 1 - i) % kTimedSteps];
    sum += ms;
    worst = std::max(worst, ms);
  }
  s["stepMs"] = n ? sum / static_cast<double>(n) : 0.0;
  s["stepMsWorst"] = worst;
  // Frames drawn whole, frames drawn in part (only what changed) and frames put on the canvas.
  if (app) {
    s["wholeDraws"] = app->Renderer().wholeDraws;
    s["partDraws"] = app->Renderer().partDraws;
    s["presents"] = app->presents;
    s["particles"] = app->Renderer().Shower().Particles().size();
    s["advertShown"] = app->Covered();
    // What the page shows itself: the backdrop behind the canvas, the objects lifted over it.
    if (layers) s["layers"] = nlohmann::json::parse(layers->StateJson(app->Layout()));
  }
  Answer() = s.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return Answer().c_str();
}

// Where an object is on the page: its rectangle in CSS pixels of the canvas, as JSON, or
// "null" when no such object is visible. The name is an active object's or a script's path
// (A/B/C below the active object A). Cut to the screen unless whole is set (the swaying
// backdrop reaches past the screen's edges).
EMSCRIPTEN_KEEPALIVE const char* zandorix_rect_of(const char* name, int whole) {
  Answer() = "null";
  if (!app || !name) return Answer().c_str();
  platform::GameObject* o = ScriptRunner::Resolve(name);
  if (!o || !o->ActiveInHierarchy()) return Answer().c_str();
  const desktop::SceneLayout& layout = app->Layout();
  int i = layout.IndexOf(o);
  if (i < 0) return Answer().c_str();
  const desktop::Placed& p = layout.Entries()[static_cast<size_t>(i)];
  desktop::Box b = p.Bounds();
  if (p.clipped) b = b.Intersect(p.clip);
  auto& scene = platform::TheScene();
  if (!whole)
    b = b.Intersect(
        desktop::Box{0, 0, static_cast<double>(scene.ScreenWidth()), static_cast<double>(scene.ScreenHeight())});
  if (b.Empty()) return Answer().c_str();
  int ww = 1, wh = 1;
  SDL_GetWindowSize(app->Window(), &ww, &wh);
  const desktop::Viewport& v = app->Renderer().View();
  float left, top, right, bottom;
  v.ToPixel(b.left, b.top, left, top);
  v.ToPixel(b.right, b.bottom, right, bottom);
  const double sx = static_cast<double>(std::max(ww, 1)) / v.outW, sy = static_cast<double>(std::max(wh, 1)) / v.outH;
  nlohmann::json r;
  r["x"] = std::min(left, right) * sx;
  r["y"] = std::min(top, bottom) * sy;
  r["width"] = std::abs(right - left) * sx;
  r["height"] = std::abs(bottom - top) * sy;
  Answer() = r.dump();
  return Answer().c_str();
}

// Draws the last frame again, whole, at once (no game frame runs): a test compares it with
// what the canvas kept from the frames drawn in part.
EMSCRIPTEN_KEEPALIVE void zandorix_redraw_whole() {
  if (app && app->Running()) app->Render();
}

// The page's switch for its own layers (tests and comparisons): off, the canvas draws
// everything again. Either way the frame is drawn again at once, whole.
EMSCRIPTEN_KEEPALIVE void zandorix_layers(int on) {
  if (!app || !app->Running() || !layers) return;
  layers->Switch(on != 0);
  app->Render();
}

// The page is being hidden or left: the game saves now, as the desktop does when its window
// closes (a tab in the background may never come back).
EMSCRIPTEN_KEEPALIVE void zandorix_save_now() {
  if (!app || !app->Running()) return;
  try {
    app->Driver().Quit();
  } catch (const platform::SceneFault& e) {
    Stop(e.what());
  }
  web::KeepSaveFiles();
}

// The tunes the page fetched after the first frame are in the game's files now: whatever asked
// for them before finds them at its next try.
EMSCRIPTEN_KEEPALIVE void zandorix_clips_arrived() {
  auto& env = platform::Env();
  env.resources.SetRoot(env.resources.Root());
  if (auto* mixer = dynamic_cast<desktop::MixerAudio*>(env.audio.get())) mixer->ForgetMissing();
}

// The characters of the game's texts, in both languages, that the packed fonts have no glyph
// for, as JSON [{"code": "U+20AC", "text": "the first text with it"}]. EXTRA is a JSON array of
// more texts to check.
EMSCRIPTEN_KEEPALIVE const char* zandorix_missing_glyphs(const char* extra) {
  nlohmann::json missing = nlohmann::json::array();
  Answer() = missing.dump();
  if (!app) return Answer().c_str();
  std::vector<std::string> texts;
  if (extra) {
    auto more = nlohmann::json::parse(extra, nullptr, false);
    if (more.is_array())
      for (const auto& t : more)
        if (t.is_string()) texts.push_back(t.get<std::string>());
  }
  const std::string language = LanguageController::PrefferedLanguage;
  try {
    for (const char* code : {"EN", "RU"}) {
      LanguageController::PrefferedLanguage = code;
      LanguageController::UpdateSettings();
      GatherTexts(texts);
    }
    LanguageController::PrefferedLanguage = language;
    LanguageController::UpdateSettings();
  } catch (const platform::SceneFault& e) {
    Stop(e.what());
    return Answer().c_str();
  }
  for (const char* code : {"EN", "RU"})
    for (bool inBrowser : {true, false}) {
      const desktop::AdvertTexts& a = desktop::AdvertTextsFor(code, inBrowser);
      for (const char* t : {a.title, a.body, a.rewardIn, a.seconds, a.earned, a.skip, a.close}) texts.emplace_back(t);
    }
  texts.emplace_back("0123456789▶");
  for (double amount = 1; amount < 1e300; amount *= 7.3) {
    texts.push_back(ShortMoneyText(amount, true));
    texts.push_back(NumberText(amount));
  }
  const char* dir = "/usr/share/fonts/truetype/dejavu/";
  TTF_Font* fonts[] = {TTF_OpenFont((std::string(dir) + "DejaVuSans.ttf").c_str(), 20),
                       TTF_OpenFont((std::string(dir) + "DejaVuSans-Bold.ttf").c_str(), 20)};
  std::vector<char32_t> told;
  for (const std::string& t : texts) {
    for (char32_t cp : CodePoints(t)) {
      if (cp < 0x20 || std::find(told.begin(), told.end(), cp) != told.end()) continue;
      bool inAll = true;
      for (TTF_Font* f : fonts) inAll = inAll && f && TTF_GlyphIsProvided32(f, static_cast<Uint32>(cp));
      if (inAll) continue;
      told.push_back(cp);
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
      missing.push_back({{"code", code}, {"text", t.substr(0, 80)}});
    }
  }
  for (TTF_Font* f : fonts)
    if (f) TTF_CloseFont(f);
  Answer() = missing.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return Answer().c_str();
}

}  // extern "C"

int main(int argc, char** argv) {
  zandorix_link_sdl_helpers();
  // The page's own flag: start as a player who has finished the first-run guide (for tests).
  bool guideDone = false, pageLayers = true;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--guide-done") == 0)
      guideDone = true;
    else if (std::strcmp(argv[i], "--no-page-layers") == 0)
      pageLayers = false;
    else
      args.push_back(argv[i]);
  }
  Options options;
  if (platform::Status parsed = ParseOptions(static_cast<int>(args.size()), args.data(), options); !parsed) {
    Stop(parsed.Error());
    return 1;
  }
  if (options.dataDir.empty()) options.dataDir = web::kSaveDir;
  // Lives as long as the page: the browser calls the frames after main has returned.
  app = new desktop::DesktopApp();
  // The page's ?renderer= asks for a path as --renderer does on the desktop.
  app->AskForPath(desktop::ParsePath(options.renderer));
  platform::Status started = app->Open();
  if (started) {
    // The page moves the backdrop and what keeps changing itself where the canvas is WebGL's,
    // keeps its pixels and is see-through (the page asks for both).
    layers = new web::PageLayers();
    layers->Allow(app->Path() == desktop::RenderPath::Accelerated && web::CanvasKeepsItsPixels() &&
                  web::CanvasSeeThrough());
    layers->Switch(pageLayers);
    app->beforeDraw = [](desktop::SceneRenderer& renderer, const desktop::SceneLayout* layout) {
      layers->BeforeDraw(renderer, layout);
    };
  }
  if (started) started = app->Boot(options);
  if (!started) {
    Stop(started.Error());
    return 1;
  }
  if (guideDone) TutorialLogic::TutorialDone = true;
  // A store set aside or recovered at the start is kept as it is now.
  web::KeepSaveFiles();
  previous = SDL_GetPerformanceCounter();
  emscripten_set_main_loop(OneFrame, 0, false);
  return 0;
}
