/*
 * Builds the test advert as a small scene and keeps it in step with a TestAdverts object. Build
 * creates the objects and stores pointers to those that change, so it must come before Update and
 * Draw. Update copies texts, progress and button visibility into the scene and then rebuilds the
 * layout; Draw paints that layout and At looks up clicks in it. Neither sees a change in the
 * advert until the next Update.
 */
#include "app/desktop/AdvertScreen.h"

#include <algorithm>

namespace desktop {

namespace {

// The strings fill AdvertTexts by position, so their order must follow its fields. The countdown
// is glued together from two of them, hence the spaces at their edges: "Reward in " + "5" + " s".
constexpr AdvertTexts kEnglish{"TEST ADVERT",
                               "This is a test advert.\nThe desktop game has no advertising network: watching to the "
                               "end pays the reward, skipping pays nothing.",
                               "Reward in ",
                               " s",
                               "Reward earned!",
                               "Skip",
                               "Close"};
constexpr AdvertTexts kRussian{"ТЕСТОВАЯ РЕКЛАМА",
                               "Это тестовая реклама.\nУ игры на компьютере нет рекламной сети: досмотрите до конца, "
                               "чтобы получить награду, пропуск ничего не даёт.",
                               "Награда через ",
                               " с",
                               "Награда получена!",
                               "Пропустить",
                               "Закрыть"};
// The same advert in the browser, which is not "the desktop".
constexpr AdvertTexts kEnglishBrowser{"TEST ADVERT",
                                      "This is a test advert.\nThe game in the browser has no advertising network: "
                                      "watching to the end pays the reward, skipping pays nothing.",
                                      "Reward in ",
                                      " s",
                                      "Reward earned!",
                                      "Skip",
                                      "Close"};
constexpr AdvertTexts kRussianBrowser{"ТЕСТОВАЯ РЕКЛАМА",
                                      "Это тестовая реклама.\nУ игры в браузере нет рекламной сети: досмотрите до "
                                      "конца, чтобы получить награду, пропуск ничего не даёт.",
                                      "Награда через ",
                                      " с",
                                      "Награда получена!",
                                      "Пропустить",
                                      "Закрыть"};

#ifdef __EMSCRIPTEN__
// Only Update uses this constant; AdvertTextsFor takes the choice as an argument, so both sets of
// texts can be reached in either build.
constexpr bool kInBrowser = true;
#else
constexpr bool kInBrowser = false;
#endif

// Takes a colour as "#rrggbb": the # is skipped and the rest read as one hex number. "#ffd54a"
// gives 255, 213 and 74, or about 1.0, 0.84 and 0.29. Text without hex digits after the first
// character makes std::stoul throw.
platform::TextLabel Label(int size, const char* color, bool bold) {
  platform::TextLabel t;
  t.fontSize = size;
  t.bold = bold;
  unsigned v = static_cast<unsigned>(std::stoul(color + 1, nullptr, 16));
  t.color = {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, 1};
  return t;
}

platform::Image Fill(float r, float g, float b, int radius = 0) {
  platform::Image i;
  i.color = {r, g, b, 1};
  i.cornerRadius = radius;
  return i;
}

}  // namespace

// A language other than "RU" gets English. The reference is to a constant that lives as long as
// the program.
const AdvertTexts& AdvertTextsFor(const std::string& language, bool inBrowser) {
  if (language == "RU") return inBrowser ? kRussianBrowser : kRussian;
  return inBrowser ? kEnglishBrowser : kEnglish;
}

platform::GameObject* AdvertScreen::Add(const std::string& name, platform::GameObject* parent, double x, double y,
                                        double w, double h) {
  platform::GameObject* o = scene_.Create(name, parent);
  // Positions are fractions of the screen for top-level objects, pixels below a parent.
  o->localPosition = parent ? platform::Vec3{x, y, 0} : platform::Vec3{x * width_, y * height_, 0};
  o->width = w;
  o->height = h;
  return o;
}

void AdvertScreen::Build(int width, int height) {
  // Keeps both sides at least one pixel, even for a zero or negative size. This must come before
  // the first Add, which multiplies by them.
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  scene_.SetScreenSize(width_, height_);
  const double w = width_;
  auto* back = Add("AdvertBackdrop", nullptr, 0.5, 0.5, w, height_);
  back->image = Fill(0.06f, 0.07f, 0.11f);
  auto* band = Add("AdvertBand", nullptr, 0.5, 0.93, w, 0.09 * height_);
  band->image = Fill(1.0f, 0.8f, 0.0f);
  title_ = Add("AdvertTitle", band, 0, 0, w * 0.9, 0.09 * height_);
  title_->text = Label(64, "#111111", true);
  auto* panel = Add("AdvertPanel", nullptr, 0.5, 0.56, w * 0.84, 0.42 * height_);
  panel->image = Fill(0.16f, 0.2f, 0.33f, 40);
  // A corner radius of 110 is half the side of 220, which rounds the square into a circle.
  auto* mark = Add("AdvertMark", panel, 0, 0.09 * height_, 220, 220);
  mark->image = Fill(1.0f, 0.8f, 0.0f, 110);
  auto* play = Add("AdvertPlay", mark, 8, 0, 200, 200);
  play->text = Label(130, "#111111", true);
  play->text->text = "▶";
  body_ = Add("AdvertBody", panel, 0, -0.07 * height_, w * 0.74, 0.2 * height_);
  body_->text = Label(40, "#f2f2f2", false);
  countdown_ = Add("AdvertCountdown", nullptr, 0.5, 0.28, w * 0.9, 90);
  countdown_->text = Label(56, "#ffd54a", true);
  bar_ = Add("AdvertProgress", nullptr, 0.5, 0.23, w * 0.7, 36);
  bar_->slider = platform::Slider{};
  bar_->image = Fill(1.0f, 0.8f, 0.0f, 18);
  // Skip and Close share one place and size, so they must not be active together; Close starts
  // hidden and Update switches between them.
  skip_ = Add("AdvertSkip", nullptr, 0.5, 0.11, 420, 120);
  skip_->image = Fill(0.36f, 0.38f, 0.44f, 24);
  // Update finds this label as Child(0), so it must stay the first child of its button. The same
  // goes for Close.
  auto* skipText = Add("Text", skip_, 0, 0, 420, 120);
  skipText->text = Label(44, "#ffffff", true);
  close_ = Add("AdvertClose", nullptr, 0.5, 0.11, 420, 120);
  close_->image = Fill(0.23f, 0.62f, 0.36f, 24);
  auto* closeText = Add("Text", close_, 0, 0, 420, 120);
  closeText->text = Label(44, "#ffffff", true);
  close_->SetActive(false);
}

void AdvertScreen::Update(const TestAdverts& adverts, const std::string& language) {
  const AdvertTexts& t = AdvertTextsFor(language, kInBrowser);
  title_->text->text = t.title;
  body_->text->text = t.body;
  const bool over = adverts.Over();
  countdown_->text->text = over ? t.earned : t.rewardIn + std::to_string(adverts.SecondsLeft()) + t.seconds;
  bar_->slider->value = adverts.Progress();
  // Before an advert is showing, and while it is not over, neither button is active.
  skip_->SetActive(adverts.Showing() && !over);
  close_->SetActive(over);
  skip_->Child(0)->text->text = t.skip;
  close_->Child(0)->text->text = t.close;
  // Has to come last, so the layout takes in the texts and visibility set above.
  layout_.Build(scene_);
}

void AdvertScreen::Draw() {
  renderer_.UpdateViewport(width_, height_);
  renderer_.Draw(layout_, 0, true);
}

AdvertScreen::Hit AdvertScreen::At(double x, double y) const {
  // A click may land on a button's label, so each hit object is followed up through its parents
  // until a button turns up. Hits on the backdrop or panel lead to neither button, and the search
  // moves on to the next hit.
  for (int i : layout_.HitsAt(x, y)) {
    const platform::GameObject* o = layout_.Entries()[i].object;
    for (; o; o = o->Parent()) {
      if (o == skip_) return Hit::Skip;
      if (o == close_) return Hit::Close;
    }
  }
  return Hit::None;
}

}  // namespace desktop
