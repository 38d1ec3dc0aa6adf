#include <SDL_image.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>

#include "WindowFixture.h"
#include "app/desktop/PictureStore.h"
#include "economy/GlobalVariables.h"
#include "language/LanguageController.h"
#include "language/TutorialLogic.h"
#include "platform/Registry.h"
#include "platform/Services.h"
#include "screens/CameraMotion.h"
#include "screens/MenuController.h"

using platform::TheScene;

namespace {
// The colours the scene gives the labels and the playfield's rotating object.
constexpr uint32_t kFullMoneyColour = 0xe8ecf5;

}  // namespace

TEST_F(WindowTest, FirstFramesShowTheMoneyAndThePlayfieldWhereTheSceneHasThem) {
  Frames(10);
  Capture();
  ASSERT_EQ(frameW, desktop::DesktopApp::kFirstWidth);
  ASSERT_EQ(frameH, desktop::DesktopApp::kFirstHeight);

  // The full money label: its light text lies inside its rectangle, not in empty space
  // the same size further down the screen.
  auto& full = Object("MoneyFullText");
  platform::Vec3 at = full.Position();
  ASSERT_FALSE(Text("MoneyFullText").empty());
  EXPECT_GT(CountNear(at.x, at.y, full.width, full.height, kFullMoneyColour, 40), 20);
  EXPECT_EQ(CountNear(at.x, 300, full.width, full.height, kFullMoneyColour, 40), 0);

  // The playfield: where its rotating object's spokes cross (its centre, whatever the turn)
  // the gold tint shows; far outside it the backdrop is dark.
  platform::Vec3 field = Object("Recycler").Position();
  uint32_t centre = Pixel(field.x, field.y), outside = Pixel(field.x, 200);
  int red = (centre >> 16) & 255, blue = centre & 255;
  EXPECT_GT(red, blue + 30) << std::hex << centre;
  EXPECT_GT(red, static_cast<int>((outside >> 16) & 255) + 40) << std::hex << centre << " vs " << outside;
}

TEST_F(WindowTest, ScreenshotIsAPngOfTheWindow) {
  Frames(5);
  std::string file = OutputDir() + "/window-screenshot.png";
  std::filesystem::remove(file);
  platform::Status shot = app.Screenshot(file);
  ASSERT_TRUE(shot) << shot.Error();
  SDL_Surface* s = IMG_Load(file.c_str());
  ASSERT_NE(s, nullptr) << IMG_GetError();
  EXPECT_EQ(s->w, desktop::DesktopApp::kFirstWidth);
  EXPECT_EQ(s->h, desktop::DesktopApp::kFirstHeight);
  SDL_FreeSurface(s);

  shot = app.Screenshot(OutputDir() + "/no-such-folder/x.png");
  EXPECT_FALSE(shot);
  EXPECT_NE(shot.Error().find("cannot write the screenshot"), std::string::npos) << shot.Error();
}

TEST_F(WindowTest, CircleDrawnWithTheMousePaysMoneyAndRewritesTheMoneyLabels) {
  GlobalVariables::Money = 999;
  Frames(20);
  std::string shortBefore = Text("MoneyText"), fullBefore = Text("MoneyFullText");
  DrawCircleOnPlayfield(false);
  EXPECT_GT(app.Renderer().Shower().Particles().size(), 0u) << "the money shower plays after a circle";
  ReleaseCircleOnPlayfield();
  Frames(3);

  EXPECT_EQ(GlobalVariables::Money, 1000);
  EXPECT_NE(Text("MoneyText"), shortBefore);
  EXPECT_FALSE(Text("MoneyText").empty());
  EXPECT_NE(Text("MoneyFullText"), fullBefore);
}

TEST_F(WindowTest, SettingsButtonOpensThePopupAndALanguageButtonSwitchesTheTexts) {
  Frames(5);
  ASSERT_EQ(TheScene().Find("PopupSettings(Clone)"), nullptr);
  ClickObject("ButtonSettings");
  platform::GameObject* popup = TheScene().Find("PopupSettings(Clone)");
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(Object("POPUpLayer").ChildCount(), 1);

  platform::GameObject* ru = popup->FindDescendant("ButtonRU");
  ASSERT_NE(ru, nullptr);
  platform::Vec3 at = ru->Position();
  Click(at.x, at.y);
  Frames(3);
  EXPECT_EQ(LanguageController::PrefferedLanguage, "RU");
  platform::GameObject* header = TheScene().Find("PopupSettings(Clone)")->FindDescendant("NoticeSettingsHeader");
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->text->text, "Настройки");
  EXPECT_NE(Text("MoneyToComeName").find(LanguageController::PerSecRU), std::string::npos) << Text("MoneyToComeName");

  // Russian labels are drawn: the frame still renders every label.
  Capture();
  EXPECT_GT(app.Renderer().Store().Count(), 5u);
}

TEST_F(WindowTest, AnOpenPopupBlocksTheGameBeneath) {
  auto circle = [&] {
    TurnRoundThePlayfield();
    Frames(3);
  };
  Frames(5);
  ClickObject("ButtonSettings");
  ASSERT_NE(TheScene().Find("PopupSettings(Clone)"), nullptr);
  double money = GlobalVariables::Money;
  circle();
  EXPECT_EQ(GlobalVariables::Money, money) << "the popup takes the gesture";
  ASSERT_NE(TheScene().Find("PopupSettings(Clone)"), nullptr) << "and stays open";

  platform::GameObject* close = TheScene().Find("PopupSettings(Clone)")->FindDescendant("ButtonClose");
  ASSERT_NE(close, nullptr);
  platform::Vec3 at = close->Position();
  Click(at.x, at.y);
  ASSERT_EQ(Object("POPUpLayer").ChildCount(), 0);
  circle();
  EXPECT_GT(GlobalVariables::Money, money) << "with no popup open the same gesture pays";
}

TEST_F(WindowTest, ClicksFindTheirObjectInALetterboxedWindow) {
  // Landscape: the portrait screen sits between black bars.
  SDL_SetWindowSize(app.Window(), 1000, 500);
  Frames(3);
  Capture();
  ASSERT_EQ(frameW, 1000);
  ASSERT_EQ(frameH, 500);
  EXPECT_EQ(frame[250 * 1000 + 5] & 0xffffff, 0u) << "letterbox bar";
  ClickObject("ButtonSettings");
  EXPECT_NE(TheScene().Find("PopupSettings(Clone)"), nullptr);
  // A press in the bar beside the screen reaches nothing.
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 5;
  e.button.y = 250;
  SDL_PushEvent(&e);
  e.type = SDL_MOUSEBUTTONUP;
  SDL_PushEvent(&e);
  Frames(2);
  EXPECT_NE(TheScene().Find("PopupSettings(Clone)"), nullptr);
}

TEST_F(WindowTest, TinyAndHugeWindowsKeepDrawing) {
  for (auto [w, h] : {std::pair{1, 1}, std::pair{3, 700}, std::pair{2400, 4000}, std::pair{540, 960}}) {
    SDL_SetWindowSize(app.Window(), w, h);
    Frames(3);
    Capture();
    EXPECT_EQ(frameW, w);
    EXPECT_EQ(frameH, h);
    EXPECT_GT(app.Renderer().View().scale, 0);
  }
  ClickObject("ButtonSettings");
  EXPECT_NE(TheScene().Find("PopupSettings(Clone)"), nullptr);
}

TEST_F(WindowTest, LabelTexturesAreMadeAgainOnlyWhenTheirTextOrColourChanges) {
  Frames(10);
  long made = app.Renderer().labelRenders;
  Frames(30);
  EXPECT_EQ(app.Renderer().labelRenders, made) << "nothing on screen changed";
  // The settings button's label: the game never rewrites it.
  platform::GameObject& holder = *Object("ButtonSettings").FindChild("Text");
  auto& label = *holder.text;
  label.color = platform::Color{1, 0, 0, 1};
  Frames(2);
  EXPECT_EQ(app.Renderer().labelRenders, made + 1) << "a new colour: the label is made once more";
  Capture();
  platform::Vec3 at = holder.Position();
  EXPECT_GT(CountNear(at.x, at.y, holder.width, holder.height, 0xff0000, 60), 10);
  label.text = "+";
  Frames(2);
  EXPECT_EQ(app.Renderer().labelRenders, made + 2);
  Frames(30);
  EXPECT_EQ(app.Renderer().labelRenders, made + 2);
}

TEST_F(WindowTest, ClosingTheWindowSavesTheGame) {
  Frames(5);
  GlobalVariables::Money = 4321;
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  Frames(1);
  EXPECT_FALSE(app.Running());
  EXPECT_EQ(platform::Env().prefs->GetDouble("Money"), 4321);
}

namespace {
// A copy of the game's scene where the picture named in the scene file (under scene/) is
// "OwnGraphics/Broken" instead, with a picture folder of its own; bytes, when given, are
// written as that picture's file.
Options SceneWithBrokenPicture(const std::string& name, const std::string& sceneFile, const std::string& picture,
                               const char* bytes, std::filesystem::path& pictures) {
  std::filesystem::path root = std::filesystem::path(WindowTest::OutputDir()) / name;
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root);
  std::filesystem::copy(GameSession::AssetsDir(), root / "assets", std::filesystem::copy_options::recursive);
  std::filesystem::path file = root / "assets" / "scene" / sceneFile;
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t at = text.find(picture);
  EXPECT_NE(at, std::string::npos);
  text.replace(at, picture.size(), "OwnGraphics/Broken");
  std::ofstream(file) << text;
  pictures = root / "pictures";
  std::filesystem::create_directories(pictures / "OwnGraphics");
  if (bytes) std::ofstream(pictures / "OwnGraphics" / "Broken.png") << bytes;
  setenv("ZANDORIX_GENERATED_ASSETS", pictures.c_str(), 1);
  Options o;
  o.scene = (root / "assets" / "scene.json").string();
  o.dataDir = (root / "data").string();
  return o;
}

// The same with the backdrop's picture broken.
Options SceneWithBackdrop(const std::string& name, const char* bytes, std::filesystem::path& pictures) {
  return SceneWithBrokenPicture(name, "hud.json", "OwnGraphics/Backgrounds/Main", bytes, pictures);
}
}  // namespace

TEST(WindowStart, AnUnreadablePictureStopsTheStartNamingItsFile) {
  std::filesystem::path pictures;
  Options o = SceneWithBackdrop("broken-picture", "this is not a PNG", pictures);
  desktop::DesktopApp app;
  ASSERT_TRUE(app.Open().Ok());
  platform::Status booted = app.Boot(o);
  EXPECT_FALSE(booted);
  const std::string& error = booted.Error();
  std::string file = (pictures / "OwnGraphics" / "Broken.png").string();
  EXPECT_EQ(error.rfind(file + ": cannot read the picture (", 0), 0u) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

namespace {
// The first bytes of a PNG or a BMP file whose header gives w x h pixels, and no pixels.
std::string PngHeader(uint32_t w, uint32_t h) {
  std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  for (uint32_t v : {w, h})
    for (int shift = 24; shift >= 0; shift -= 8) b += static_cast<char>((v >> shift) & 255);
  return b + std::string("\x08\x06\0\0\0", 5);
}
std::string BmpHeader(int32_t w, int32_t h) {
  std::string b("BM", 2);
  b.resize(18, '\0');
  for (int32_t v : {w, h})
    for (int shift = 0; shift < 32; shift += 8) b += static_cast<char>((static_cast<uint32_t>(v) >> shift) & 255);
  return b + std::string(28, '\0');
}
}  // namespace

// The size a picture's header claims is checked before anything is asked of memory: a file
// that says it holds 100 000 x 100 000 pixels would otherwise have 40 GB allocated for it.
TEST(WindowStart, APictureIsMeasuredByItsHeaderBeforeItsPixelsAreRead) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;  // empty: taken
  };
  const Case cases[] = {
      {"a PNG of the game's size", PngHeader(1080, 1920), ""},
      {"a PNG at the largest size", PngHeader(4096, 4096), ""},
      {"a vast PNG", PngHeader(100000, 100000), "100000 x 100000 pixels, more than"},
      {"a PNG one row too tall", PngHeader(4096, 4097), "4096 x 4097 pixels"},
      {"a PNG whose size needs all 32 bits", PngHeader(0xffffffffu, 0xffffffffu), "4294967295 x 4294967295"},
      {"a vast BMP stored top row first", BmpHeader(50000, -50000), "50000 x 50000 pixels"},
      {"a BMP of a usual size", BmpHeader(512, 512), ""},
      {"a PNG cut inside its header", PngHeader(10, 10).substr(0, 20), "the file ends in its header"},
      {"no picture at all", "GIF89a and more", "neither PNG nor BMP"},
  };
  for (const Case& c : cases) {
    SDL_RWops* in = SDL_RWFromConstMem(c.bytes.data(), static_cast<int>(c.bytes.size()));
    ASSERT_NE(in, nullptr);
    const std::string wrong = desktop::PictureStore::CheckPictureFile(in);
    EXPECT_EQ(SDL_RWtell(in), 0) << c.what << ": the file is read from its start afterwards";
    SDL_RWclose(in);
    if (*c.reason == '\0')
      EXPECT_EQ(wrong, "") << c.what;
    else
      EXPECT_NE(wrong.find(c.reason), std::string::npos) << c.what << ": " << wrong;
  }

  // In the game: the start refuses a backdrop that claims a vast size, naming it.
  std::filesystem::path pictures;
  Options o = SceneWithBackdrop("vast-picture", nullptr, pictures);
  const std::string vast = PngHeader(100000, 100000);
  std::ofstream(pictures / "OwnGraphics" / "Broken.png", std::ios::binary).write(vast.data(), vast.size());
  desktop::DesktopApp app;
  ASSERT_TRUE(app.Open().Ok());
  platform::Status booted = app.Boot(o);
  EXPECT_FALSE(booted);
  EXPECT_EQ(booted.Error(), (pictures / "OwnGraphics" / "Broken.png").string() +
                                ": cannot read the picture (100000 x 100000 pixels, more than the 16777216 a "
                                "picture may have)");
}

TEST(WindowStart, AMissingPictureLeavesThePlainImageAndLogsNothing) {
  std::filesystem::path pictures;
  Options o = SceneWithBackdrop("missing-picture", nullptr, pictures);
  desktop::DesktopApp app;
  platform::Status started = app.Open();
  if (started) started = app.Boot(o);
  ASSERT_TRUE(started) << started.Error();
  TutorialLogic::TutorialDone = true;  // the guide's backdrop would hide the picture
  WindowTest::PassTheLogo(app);
  for (const auto& line : platform::Env().log.Lines())
    EXPECT_EQ(line.text.find("Broken"), std::string::npos) << line.text;
  // The backdrop shows its own colour (white) where the picture would have been.
  app.Render();
  const desktop::Viewport& v = app.Renderer().View();
  SDL_Surface* shown = SDL_CreateRGBSurfaceWithFormat(0, v.outW, v.outH, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(shown, nullptr);
  ASSERT_TRUE(app.Renderer().Read(shown)) << SDL_GetError();
  EXPECT_EQ(static_cast<const Uint32*>(shown->pixels)[700 * shown->pitch / 4 + 270] & 0xffffff, 0xffffffu);
  SDL_FreeSurface(shown);
}

// A picture that starts as a PNG and then breaks off passes the start's check; the logo is
// copied by hand into the window as it fades. The picture is told of once, in one line naming
// its file, the logo's place stays as it is, and the game goes on.
TEST(WindowStart, APictureThatBreaksOffIsToldOfOnceAndTheGameGoesOn) {
  std::ifstream logo(std::filesystem::path(ZANDORIX_TEST_GENERATED_ASSETS) / "OwnGraphics" / "LOGO" / "LogoGame.png",
                     std::ios::binary);
  std::string head(200, '\0');
  logo.read(head.data(), static_cast<std::streamsize>(head.size()));
  ASSERT_EQ(logo.gcount(), 200);
  std::filesystem::path pictures;
  Options o = SceneWithBrokenPicture("broken-off-picture", "logo.json", "OwnGraphics/LOGO/LogoGame", nullptr, pictures);
  std::ofstream(pictures / "OwnGraphics" / "Broken.png", std::ios::binary) << head;
  desktop::DesktopApp app;
  platform::Status started = app.Open();
  if (started) started = app.Boot(o);
  ASSERT_TRUE(started) << started.Error();
  TutorialLogic::TutorialDone = true;
  WindowTest::PassTheLogo(app);
  for (int i = 0; i < 60; ++i) app.Step(1.0f / 60, false);
  EXPECT_TRUE(app.Running());
  int told = 0;
  const std::string file = (pictures / "OwnGraphics" / "Broken.png").string();
  for (const auto& line : platform::Env().log.Lines())
    if (line.text.find("Broken") != std::string::npos) {
      ++told;
      EXPECT_EQ(line.text.rfind(file + ": cannot read the picture (", 0), 0u) << line.text;
      EXPECT_EQ(line.text.find('\n'), std::string::npos) << line.text;
    }
  EXPECT_EQ(told, 1);
}

TEST_F(WindowTest, TheCrewListScrollsUnderTheWheelAndWithADrag) {
  Frames(5);
  ASSERT_EQ(platform::Registry::Instance().Call("MenuController.OpenMenu", "1", true).Error(), "");
  Frames(120);
  auto& list = Object("ScrollViewProperty");
  ASSERT_TRUE(list.scroll);
  platform::Vec3 at = list.Position();
  ASSERT_EQ(list.scroll->offset, 0);

  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.windowID = SDL_GetWindowID(app.Window());
  e.wheel.y = e.wheel.preciseY = -2;  // towards the end of the list
  app.LogicalToWindow(at.x, at.y, e.wheel.mouseX, e.wheel.mouseY);
  SDL_PushEvent(&e);
  Frames(1);
  EXPECT_EQ(list.scroll->offset, 2 * desktop::PointerRouter::kWheelStep);

  // A drag downwards moves the list back; the row under the finger is not bought.
  double money = GlobalVariables::Money;
  MouseDown(at.x, at.y);
  for (int k = 1; k <= 10; ++k) MouseMove(at.x, at.y - 20 * k);
  MouseUp(at.x, at.y - 200);
  Frames(2);
  EXPECT_EQ(list.scroll->offset, 40);
  EXPECT_EQ(GlobalVariables::Money, money);
}

// Only what changed is drawn again (the software path) and a frame where nothing changed
// pushes nothing (both paths); what the window then shows must be what a whole drawing of the
// same moment shows.
long WindowOnPath::PixelsUnlikeAWholeDrawing(int tolerance) {
  auto& r = app.Renderer();
  CaptureAsShown();
  std::vector<uint32_t> shown = frame;
  r.useBackdrop = false;
  Capture();
  r.useBackdrop = true;
  EXPECT_EQ(shown.size(), frame.size());
  long off = 0;
  for (size_t i = 0; i < frame.size() && i < shown.size(); ++i) {
    uint32_t a = shown[i], b = frame[i];
    for (int sh = 0; sh < 24; sh += 8)
      if (std::abs(static_cast<int>((a >> sh) & 255) - static_cast<int>((b >> sh) & 255)) > tolerance) {
        ++off;
        break;
      }
  }
  return off;
}

TEST_P(WindowOnPath, WhatTheWindowShowsIsTheSameFrameAsDrawingItWhole) {
  auto& r = app.Renderer();
  auto compare = [&](const char* when) {
    const long off = PixelsUnlikeAWholeDrawing();
    EXPECT_EQ(off, 0) << when << ": " << off << " pixels differ";
  };
  // Frames that end with a few drawn in part or not drawn at all, the cases under test.
  auto framesEndingUnwhole = [&](int n) {
    Frames(n);
    long whole = r.wholeDraws, part = r.partDraws;
    Frames(3);
    if (GetParam() == desktop::RenderPath::Software)
      EXPECT_EQ(r.wholeDraws, whole) << "the last frames were drawn in part or not at all";
    else
      EXPECT_EQ(r.partDraws, part) << "the accelerated path draws whole frames";
  };
  framesEndingUnwhole(150);  // the first shower has fallen; the playfield turns
  compare("while the playfield turns");
  TurnRoundThePlayfield();
  for (int k = 0; k < 8; ++k) {
    Frames(15);
    compare("while the money falls");  // over objects drawn after the shower's own place
  }
  framesEndingUnwhole(150);
  compare("after a circle's shower");
  ClickObject("ButtonSettings");
  ASSERT_NE(TheScene().Find("PopupSettings(Clone)"), nullptr);
  framesEndingUnwhole(10);
  compare("with the settings popup open");
  platform::GameObject* ok = TheScene().Find("PopupSettings(Clone)")->FindDescendant("ButtonClose");
  ASSERT_NE(ok, nullptr);
  platform::Vec3 at = ok->Position();
  Click(at.x, at.y);
  ASSERT_EQ(TheScene().Find("PopupSettings(Clone)"), nullptr);
  framesEndingUnwhole(5);
  compare("after the popup closed");
  ASSERT_EQ(platform::Registry::Instance().Call("MenuController.OpenMenu", "1", true).Error(), "");
  framesEndingUnwhole(60);
  compare("with the crew list open");
}

// With the camera swaying the backdrop picture slides under everything: in software the
// cached backdrop is laid over it where it now lies, and the frame must still be the one a
// whole drawing makes, on the frames it moved and on those only the spokes turned.
TEST_P(WindowOnPath, WhatTheWindowShowsWhileTheCameraSwaysIsTheSameFrameAsDrawingItWhole) {
  auto& r = app.Renderer();
  // Closer than the other comparisons: the picture is smooth, a few pixels off shows little.
  constexpr int kClose = 3;
  TheScene().FindController<CameraMotion>()->speed = 0.5f;  // as the scene has it
  Frames(150);  // the first shower has fallen; the HUD has stood long enough to be cached
  const double startX = app.Layout().Entries()[app.Layout().IndexOf(&Object("Background"))].x;
  bool moved = false, turnedOnly = false;
  for (int k = 0; k < 12 && !(moved && turnedOnly); ++k) {
    const double before = app.Layout().Entries()[app.Layout().IndexOf(&Object("Background"))].x;
    const long whole = r.wholeDraws;
    Frames(1);
    const double now = app.Layout().Entries()[app.Layout().IndexOf(&Object("Background"))].x;
    (now != before ? moved : turnedOnly) = true;
    if (GetParam() == desktop::RenderPath::Software && now == before) {
      EXPECT_EQ(r.wholeDraws, whole) << "only the spokes' part is drawn again";
    }
    const long off = PixelsUnlikeAWholeDrawing(kClose);
    EXPECT_EQ(off, 0) << (now != before ? "the picture moved" : "the spokes turned") << ": " << off << " pixels differ";
  }
  EXPECT_TRUE(moved && turnedOnly) << "both kinds of frame were seen";
  // A screen's width of sway later, over an open list.
  ASSERT_EQ(platform::Registry::Instance().Call("MenuController.OpenMenu", "1", true).Error(), "");
  Frames(90);
  EXPECT_NE(app.Layout().Entries()[app.Layout().IndexOf(&Object("Background"))].x, startX);
  const long off = PixelsUnlikeAWholeDrawing(kClose);
  EXPECT_EQ(off, 0) << "with the crew list open: " << off << " pixels differ";
}

// In software a picture shown at one size is stretched to it once and, after serving a
// while, the picture as read is given back; shown at another size it is read again.
TEST_F(WindowTest, APictureShownAtANewSizeIsReadAgain) {
  platform::GameObject& button = Object("ButtonSettings");
  button.image->picture = "OwnGraphics/Bonus/MoneyBag";
  button.image->color = platform::Color{1, 1, 1, 1};
  for (int i = 0; i < 5; ++i) Capture();  // each a whole drawing
  const platform::Vec3 at = button.Position();
  const uint32_t small = Pixel(at.x, at.y);
  EXPECT_NE(small, 0x3b4466u) << "the picture shows, not the button's own colour";
  button.width = button.height = 200;
  Frames(2);
  Capture();
  EXPECT_EQ(Pixel(at.x, at.y), small) << "the same picture, larger";
  EXPECT_NE(Pixel(at.x - 80, at.y - 80), Pixel(at.x - 80, at.y - 130)) << "it reaches further out";
}

// Frames where nothing visible changed push nothing to the display, while the game's frames
// run on: the turning spokes under the open side panel change no pixel anyone can see.
TEST_P(WindowOnPath, NothingIsPushedWhileNothingVisibleChanges) {
  Frames(200);  // the first shower has fallen
  ASSERT_EQ(platform::Registry::Instance().Call("MenuController.OpenMenu", "4", true).Error(), "");
  Frames(120);  // the panel has slid open
  long presents = app.presents, frames = platform::Env().time.frameCount;
  double turn = Object("RecyclerSpoke").WorldRotationZ();
  Frames(30);
  EXPECT_EQ(platform::Env().time.frameCount, frames + 30);
  EXPECT_NE(Object("RecyclerSpoke").WorldRotationZ(), turn) << "the spokes turned beneath";
  EXPECT_EQ(app.presents, presents) << "nothing visible changed";
  // A visible change is pushed.
  platform::Vec3 at = Object("VaultMenuFrame").Position();
  CaptureAsShown();
  ASSERT_EQ(Pixel(at.x - 450, at.y), 0x1f2f4du) << "the panel's frame shows there";
  Object("VaultMenuFrame").image->color = platform::Color{1, 0, 0, 1};
  Frames(1);
  EXPECT_EQ(app.presents, presents + 1);
  CaptureAsShown();
  EXPECT_EQ(Pixel(at.x - 450, at.y), 0xff0000u);
}

// A change under an opaque cover is left out only where the cover's own pixels hide all it
// draws. Drawn at whole pixels, a cover's edge may stand up to half a pixel inside its box,
// and a turned shape under it draws into every pixel its box reaches (its smoothed edge):
// here the cover's box starts 0.6 of a pixel into a column it does not draw, and a turned
// shape whose box starts a twentieth of a pixel further in shows in that column.
TEST_P(WindowOnPath, AChangeUnderACoverIsDrawnWhereTheCoverLeavesAPixelShowing) {
  Frames(150);
  const desktop::Viewport& v = app.Renderer().View();
  platform::GameObject& cover = Object("MoneyPanel");
  platform::GameObject& under = Object("TopBarEdge");  // drawn before it
  const double y = cover.Position().y, left = (100.6 - v.offsetX) / v.scale;
  cover.image->color = platform::Color{0.1f, 0.2f, 0.3f, 1};
  cover.image->cornerRadius = 0;
  cover.width = 200 / v.scale;
  cover.height = 120 / v.scale;
  cover.SetPosition(platform::Vec3{left + cover.width / 2, y, 0});
  under.width = 80 / v.scale;  // turned a quarter: 40 pixels wide, 80 tall
  under.height = 40 / v.scale;
  under.localRotation.z = 90;
  auto flicker = [&](double inside, const char* where) {
    under.SetPosition(platform::Vec3{left + (inside + 20) / v.scale, y, 0});
    for (int k = 0; k < 4; ++k) {
      under.image->color = k % 2 ? platform::Color{1, 1, 1, 1} : platform::Color{0, 0, 0, 1};
      Frames(1);
      const long off = PixelsUnlikeAWholeDrawing();
      EXPECT_EQ(off, 0) << where << ", frame " << k << ": " << off << " pixels differ";
    }
  };
  flicker(0.05, "a twentieth of a pixel inside the cover's box");
  // Wholly under the cover's pixels its changes are not drawn at all.
  flicker(3, "three pixels inside");
  if (GetParam() != desktop::RenderPath::Software) return;  // which draws whole frames
  under.image->color = platform::Color{1, 0, 0, 1};
  Frames(1);
  const SDL_Rect coverPixels{101, static_cast<int>(v.offsetY + (v.logicalH - y) * v.scale) - 60, 200, 120};
  for (const SDL_Rect& drawn : app.Renderer().DrawnRects())
    EXPECT_FALSE(SDL_HasIntersection(&drawn, &coverPixels)) << "a change the cover hides is not drawn";
}

INSTANTIATE_TEST_SUITE_P(BothPaths, WindowOnPath,
                         ::testing::Values(desktop::RenderPath::Software, desktop::RenderPath::Accelerated),
                         PathTestName);

TEST_F(WindowTest, FocusReachesTheGameAndAMinimisedWindowRunsNoFrames) {
  Frames(3);
  auto window = [&](Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(app.Window());
    e.window.event = what;
    SDL_PushEvent(&e);
  };
  auto& log = platform::Env().log;
  log.Clear();
  window(SDL_WINDOWEVENT_FOCUS_LOST);
  window(SDL_WINDOWEVENT_MINIMIZED);
  Frames(1);
  EXPECT_TRUE(log.Has(platform::LogLevel::Info, "Focus: False"));
  EXPECT_TRUE(app.Minimised());
  long frames = platform::Env().time.frameCount;
  Frames(3);
  EXPECT_EQ(platform::Env().time.frameCount, frames) << "no frame runs in the background";
  window(SDL_WINDOWEVENT_RESTORED);
  window(SDL_WINDOWEVENT_FOCUS_GAINED);
  Frames(4);
  EXPECT_TRUE(log.Has(platform::LogLevel::Info, "Focus: True"));
  EXPECT_FALSE(app.Minimised());
  EXPECT_GT(platform::Env().time.frameCount, frames);
}

namespace {

void PushKey(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  e.key.state = SDL_PRESSED;
  SDL_PushEvent(&e);
}

}  // namespace

// Escape closes only the popup on top, as its close button would, and with no popup open it
// leaves everything as it is (an open panel stays open).
TEST_F(WindowTest, EscapeClosesThePopupOnTopAndOtherwiseDoesNothing) {
  Frames(5);
  // The reset question opens over the restart menu.
  GlobalVariables::StaticShowPopup("RestartMenu");
  GlobalVariables::StaticShowPopup("PopupSureForReset");
  Frames(2);
  ASSERT_EQ(Object("POPUpLayer").ChildCount(), 2);
  const double money = GlobalVariables::Money;
  PushKey(SDLK_ESCAPE);
  Frames(3);
  EXPECT_EQ(TheScene().Find("PopupSureForReset(Clone)"), nullptr) << "the question was on top";
  EXPECT_NE(TheScene().Find("RestartMenu(Clone)"), nullptr);
  EXPECT_EQ(GlobalVariables::Money, money) << "closed as \"No, thanks\" does, not reset";
  PushKey(SDLK_ESCAPE);
  Frames(3);
  EXPECT_EQ(Object("POPUpLayer").ChildCount(), 0);

  ClickObject("ButtonCrew");
  const bool crewOpen = (*MenuController::OpenedMenuGlobFlags)[0];
  PushKey(SDLK_ESCAPE);
  Frames(3);
  EXPECT_EQ((*MenuController::OpenedMenuGlobFlags)[0], crewOpen);
  EXPECT_EQ(GlobalVariables::Money, money);
  EXPECT_TRUE(app.Running());
}

TEST_F(WindowTest, F11AndAltEnterToggleFullScreen) {
  Frames(2);
  auto full = [&] { return (SDL_GetWindowFlags(app.Window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; };
  ASSERT_FALSE(full());
  PushKey(SDLK_F11);
  Frames(2);
  EXPECT_TRUE(full());
  PushKey(SDLK_RETURN, KMOD_LALT);
  Frames(2);
  EXPECT_FALSE(full());
  PushKey(SDLK_RETURN);
  Frames(2);
  EXPECT_FALSE(full()) << "Enter alone is no shortcut";
}
