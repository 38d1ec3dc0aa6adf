#include "app/headless/Simulation.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "economy/GlobalVariables.h"
#include "economy/StatisticScript.h"
#include "platform/Clock.h"
#include "platform/GameObject.h"
#include "platform/NumberText.h"
#include "platform/Registry.h"
#include "platform/Services.h"
#include "progression/DiamondLogic.h"
#include "progression/ExperienceLogic.h"
#include "progression/RestartLogic.h"
#include "progression/VaultLogic.h"

using G = GlobalVariables;
using platform::GameObject;

const char* CatalogueName(Catalogue c) {
  switch (c) {
    case Catalogue::Clicks:
      return "Clicks";
    case Catalogue::VaultA:
      return "VaultA";
    case Catalogue::VaultB:
      return "VaultB";
    case Catalogue::Property:
      break;
  }
  return "Property";
}

const char* CatalogueRole(Catalogue c) {
  switch (c) {
    case Catalogue::Clicks:
      return "tools";
    case Catalogue::VaultA:
      return "vault income";
    case Catalogue::VaultB:
      return "vault capacity";
    case Catalogue::Property:
      break;
  }
  return "crew";
}

namespace {

// The arrays of one catalogue, read where the game keeps them.
struct CatalogueView {
  const std::vector<std::string>& names;
  const std::vector<float>& price;
  const std::vector<int32_t>& own;
  const std::vector<float>& yield;
  const char* buyOperation;
  // What the buy operation would sell with the money for it.
  bool CanBuy(size_t i) const { return i < price.size() && BuyLogic::OnSale(which, static_cast<int>(i)); }
  Catalogue which;
};

// Income ticks (and vault filling steps) a second at the run's frame rate, as the game's own
// timer counts them: 6 at every multiple of 6 frames a second.
double TicksPerSecond(int frameRate) {
  const int frames = G::FramesPerTick(1.0f / static_cast<float>(frameRate));
  return frames > 0 ? static_cast<double>(frameRate) / frames : 0.0;
}

// What a crew yield and an hourly vault income bring a second, through the game's own pay
// rules at `ticks` a second.
double CrewPerSecond(double crewYield, double ticks) { return G::TickPay(G::IncomePerTick(crewYield)) * ticks; }
double VaultPerSecond(double hourlyIncome, double ticks) {
  return VaultLogic::FillStep(VaultLogic::FillingPerSecond(hourlyIncome)) * ticks;
}

CatalogueView View(Catalogue c) {
  switch (c) {
    case Catalogue::Clicks:
      return {G::ClicksNames, G::ClicksCostNew, G::ClicksOwn, G::ClicksIncome, "BuyLogic.BuyClicks", c};
    case Catalogue::VaultA:
      return {G::VaultANames, G::VaultACostNew, G::VaultAOwn, G::VaultAIncome, "BuyLogic.BuyAVault", c};
    case Catalogue::VaultB:
      return {G::VaultBNames, G::VaultBCostNew, G::VaultBOwn, G::VaultBIncome, "BuyLogic.BuyBVault", c};
    case Catalogue::Property:
      break;
  }
  return {G::PropertyNames, G::PropertyCostNew, G::PropertyOwn, G::PropertyIncome, "BuyLogic.BuyProperty", c};
}

}  // namespace

const std::vector<std::string>& CatalogueItems(Catalogue c) { return View(c).names; }

namespace {

struct Offer {
  Catalogue catalogue = Catalogue::Property;
  size_t index = 0;
  double price = std::numeric_limits<double>::infinity();
  bool Valid() const { return std::isfinite(price); }
};

// Runs the bindings of a scene event as the front ends do; a binding the registry refuses
// is a fault of the game.
void RunBindings(const std::vector<platform::Binding>& bindings) {
  for (const auto& b : bindings) {
    platform::Status done = platform::Registry::Instance().Call(b.call, b.arg, b.hasArg);
    if (!done) throw std::runtime_error("the scripted player's " + b.call + ": " + done.Error());
  }
}

void Call(const std::string& operation, const std::string& arg) {
  platform::Status done = platform::Registry::Instance().Call(operation, arg, !arg.empty());
  if (!done) throw std::runtime_error("the scripted player's " + operation + ": " + done.Error());
}

GameObject& Needed(GameObject* o, const std::string& name) {
  if (!o) throw platform::SceneFault("scene has no object \"" + name + "\" (needed by the scripted player)");
  return *o;
}

SimulationSample Sample(double now, const SimulationSettings& s, int64_t purchases, int32_t restarts);

// The scripted player: what a player who keeps playing does, through the same operations
// that the scene's buttons and zones call.
class ScriptedPlayer {
 public:
  ScriptedPlayer(const SimulationSettings& s, SimulationResult& record)
      : s_(s), record_(record), ticks_(TicksPerSecond(s.frameRate)) {}

  void Begin();
  void Act(double now, int64_t frame);
  int Run() const { return run_; }

 private:
  void ClosePopups();
  void GrabVaultWhenFull();
  void CircleWhenDue(int64_t frame);
  void Buy(double now);
  Offer Choose() const;
  Offer Cheapest(bool includeTools, bool onlyTools) const;
  Offer BestReturn() const;
  void BuyOne(const Offer& o, double now);
  void RestartWhenWorth(double now);
  void BuyModifier();
  int PreferredModifier() const;
  SimulationSample Now(double now) const {
    return Sample(now, s_, record_.purchases, static_cast<int32_t>(record_.restarts.size()));
  }

  const SimulationSettings& s_;
  SimulationResult& record_;
  const double ticks_;
  GameObject* zones_[4] = {};
  GameObject* layer_ = nullptr;
  int64_t circlesDrawn_ = 0;
  int64_t currencyEarned_ = 0;
  int run_ = 1;
  std::vector<bool> bought_[kCatalogueCount];
};

void ScriptedPlayer::Begin() {
  auto& scene = platform::TheScene();
  GameObject& field = Needed(scene.Find("Playfield"), "Playfield");
  const char* names[4] = {"RU", "RD", "LD", "LU"};
  for (int i = 0; i < 4; ++i) {
    zones_[i] = &Needed(field.FindChild(names[i]), std::string("Playfield/") + names[i]);
    if (!zones_[i]->pointer)
      throw platform::SceneFault(std::string("zone \"") + names[i] + "\" has no pointer handlers");
  }
  layer_ = &Needed(scene.Find("POPUpLayer"), "POPUpLayer");
  // The finger goes down on the playfield and stays: circles are drawn in one hold.
  if (!field.pointer) throw platform::SceneFault("\"Playfield\" has no pointer handlers");
  RunBindings(field.pointer->onDown);
  for (int c = 0; c < kCatalogueCount; ++c) bought_[c].assign(View(static_cast<Catalogue>(c)).names.size(), false);
}

void ScriptedPlayer::Act(double now, int64_t frame) {
  ClosePopups();
  GrabVaultWhenFull();
  // A restart that is worth it comes before spending the money it is measured on.
  RestartWhenWorth(now);
  Buy(now);
  BuyModifier();
  CircleWhenDue(frame);
}

// Level rewards are taken, notices acknowledged, offers declined: the first of these
// buttons that the popup has is pressed.
void ScriptedPlayer::ClosePopups() {
  static const char* const kAnswers[] = {"ButtonOK", "ButtonNoThanks", "ButtonResumeSkip", "ButtonSkipTraning",
                                         "ButtonClose"};
  std::vector<GameObject*> open;
  for (const auto& child : layer_->Children())
    if (!child->destroyed) open.push_back(child.get());
  for (GameObject* popup : open) {
    if (popup->destroyed) continue;
    GameObject* answer = nullptr;
    for (const char* name : kAnswers) {
      GameObject* b = popup->FindDescendant(name);
      if (b && b->button && !b->button->onClick.empty()) {
        answer = b;
        break;
      }
    }
    if (answer) {
      RunBindings(answer->button->onClick);
    } else {
      std::string name = popup->Name();
      const std::string clone = "(Clone)";
      if (name.size() > clone.size() && name.compare(name.size() - clone.size(), clone.size(), clone) == 0)
        name.resize(name.size() - clone.size());
      G::StaticClosePopupWindow(name);
    }
  }
}

void ScriptedPlayer::GrabVaultWhenFull() {
  if (VaultLogic::Full() && VaultLogic::MoneyInVault >= 1) Call("VaultLogic.GrabMoney", "true");
}

void ScriptedPlayer::CircleWhenDue(int64_t frame) {
  // Circles due after this many frames, counted in whole numbers so none is lost to
  // rounding; the zones are entered now and the gesture pays in the coming frame.
  auto due = static_cast<int64_t>(std::floor(static_cast<double>(frame) * s_.circlesPerSecond / s_.frameRate + 1e-9));
  if (circlesDrawn_ >= due) return;
  for (GameObject* zone : zones_) RunBindings(zone->pointer->onEnter);
  ++circlesDrawn_;
  ++record_.circles;
}

Offer ScriptedPlayer::Cheapest(bool includeTools, bool onlyTools) const {
  Offer best;
  for (int c = 0; c < kCatalogueCount; ++c) {
    auto cat = static_cast<Catalogue>(c);
    bool tools = cat == Catalogue::Clicks;
    if ((tools && !includeTools) || (!tools && onlyTools)) continue;
    CatalogueView v = View(cat);
    for (size_t i = 0; i < v.price.size(); ++i) {
      if (!v.CanBuy(i)) continue;
      double p = v.price[i];
      if (p < best.price) best = {cat, i, p};
    }
  }
  return best;
}

// Income a second that each unit brings now, per unit of price. The vault pays only once it
// has room: without any capacity the first capacity item is bought before the income item.
Offer ScriptedPlayer::BestReturn() const {
  const bool vaultHasRoom = VaultLogic::CapacityOfOwned() > 0;
  Offer firstRoom = vaultHasRoom ? Offer{} : [&] {
    Offer o;
    CatalogueView v = View(Catalogue::VaultB);
    for (size_t i = 0; i < v.price.size(); ++i)
      if (v.CanBuy(i) && v.price[i] < o.price) o = {Catalogue::VaultB, i, v.price[i]};
    return o;
  }();
  Offer best;
  double bestRatio = 0;
  for (int c = 0; c < kCatalogueCount; ++c) {
    auto cat = static_cast<Catalogue>(c);
    if (cat == Catalogue::VaultB) continue;
    CatalogueView v = View(cat);
    for (size_t i = 0; i < v.price.size() && i < v.yield.size(); ++i) {
      if (!v.CanBuy(i)) continue;
      double gain = 0;
      double price = v.price[i];
      if (cat == Catalogue::Property) gain = CrewPerSecond(v.yield[i], ticks_);
      if (cat == Catalogue::Clicks) gain = G::CirclePay(v.yield[i]) * s_.circlesPerSecond;
      if (cat == Catalogue::VaultA) {
        if (!vaultHasRoom && !firstRoom.Valid()) continue;
        gain = VaultPerSecond(v.yield[i], ticks_);
        if (!vaultHasRoom) price += firstRoom.price;
      }
      if (!(price > 0) || !(gain > 0)) continue;
      double ratio = gain / price;
      if (ratio > bestRatio) {
        bestRatio = ratio;
        best = {cat, i, v.price[i]};
        if (cat == Catalogue::VaultA && !vaultHasRoom) best = firstRoom;
      }
    }
  }
  return best;
}

Offer ScriptedPlayer::Choose() const {
  switch (s_.strategy) {
    case BuyStrategy::BestReturn:
      return BestReturn();
    case BuyStrategy::ToolsFirst: {
      // The next tool is saved for; other items are bought only with what is left above
      // its price.
      Offer tool = Cheapest(true, true);
      if (!tool.Valid()) return Cheapest(false, false);
      if (G::Money >= tool.price) return tool;
      Offer other = Cheapest(false, false);
      if (other.Valid() && G::Money - other.price >= tool.price) return other;
      return tool;
    }
    case BuyStrategy::Cheapest:
      break;
  }
  return Cheapest(true, false);
}

void ScriptedPlayer::BuyOne(const Offer& o, double now) {
  CatalogueView v = View(o.catalogue);
  int32_t ownedBefore = v.own[o.index];
  double moneyBefore = G::Money;
  Call(v.buyOperation, std::to_string(o.index + 1));
  if (v.own[o.index] != ownedBefore + 1) return;
  ++record_.purchases;
  auto& seen = bought_[static_cast<int>(o.catalogue)];
  if (o.index < seen.size() && !seen[o.index]) {
    seen[o.index] = true;
    record_.firstPurchases.push_back({now, o.catalogue, static_cast<int>(o.index) + 1, v.names[o.index],
                                      moneyBefore - G::Money, moneyBefore, run_, Now(now)});
  }
}

void ScriptedPlayer::Buy(double now) {
  // Everything the strategy wants and the money allows, one purchase after another; a
  // refused purchase ends the round.
  for (int n = 0; n < 100000; ++n) {
    Offer o = Choose();
    if (!o.Valid() || !BuyLogic::WouldSell(o.catalogue, static_cast<int>(o.index))) return;
    int64_t before = record_.purchases;
    BuyOne(o, now);
    if (record_.purchases == before) return;
  }
}

int ScriptedPlayer::PreferredModifier() const {
  const auto& cost = RestartLogic::RestartPropertyNewCost;
  int n = static_cast<int>(std::min<size_t>(cost.size(), 4));
  if (n == 0) return -1;
  switch (s_.strategy) {
    case BuyStrategy::ToolsFirst:
      return 0;
    case BuyStrategy::BestReturn: {
      // Ten per cent more of each income, per credit card. The incomes of the last frame: in
      // the frame of a restart, those of the run just given up.
      double gains[4] = {G::MoneyToCome * s_.circlesPerSecond, G::MoneyToComeInSec * ticks_,
                         VaultLogic::ValueMoneyToVault, 0.0};
      int best = 0;
      double bestRatio = -1;
      for (int i = 0; i < n; ++i) {
        double ratio = cost[i] > 0 ? gains[i] / cost[i] : 0;
        if (ratio > bestRatio) {
          bestRatio = ratio;
          best = i;
        }
      }
      return best;
    }
    case BuyStrategy::Cheapest:
      break;
  }
  int best = 0;
  for (int i = 1; i < n; ++i)
    if (cost[i] < cost[best]) best = i;
  return best;
}

void ScriptedPlayer::BuyModifier() {
  // One level a frame: the prices of the levels are recounted by the next frame step.
  int k = PreferredModifier();
  if (k < 0) return;
  // A level that costs nothing is not taken: its price would never grow.
  if (RestartLogic::RestartPropertyNewCost[k] > 0 && RestartLogic::LevelOnSale(k))
    Call("RestartLogic.BuyLevel", std::to_string(k));
}

void ScriptedPlayer::RestartWhenWorth(double now) {
  // A restart is worth it once it gives at least as much currency as all restarts before
  // it together, and at least one level of a modifier.
  int64_t offered = RestartLogic::RestartCurrencyCanGet;
  if (offered <= 0) return;
  int64_t cheapest = std::numeric_limits<int64_t>::max();
  for (int32_t c : RestartLogic::RestartPropertyNewCost) cheapest = std::min<int64_t>(cheapest, c);
  if (offered < cheapest || offered < currencyEarned_) return;
  // Through the restart screen and its confirmation, as the buttons do; both need the
  // popup layer empty.
  if (layer_->ChildCount() > 0) return;
  double moneyBefore = G::Money;
  int64_t currencyBefore = G::RestartCurrency;
  Call("GlobalVariables.ShowPopup", "RestartMenu");
  Call("RestartLogic.ResetPreapare", "");
  GameObject* sure = platform::TheScene().Find("PopupSureForReset(Clone)");
  GameObject* yes = sure ? sure->FindDescendant("ButtonYES") : nullptr;
  if (!yes || !yes->button) {
    Call("GlobalVariables.ClosePopupWindow", "PopupSureForReset");
    Call("GlobalVariables.ClosePopupWindow", "RestartMenu");
    return;
  }
  RunBindings(yes->button->onClick);
  int64_t gained = G::RestartCurrency - currencyBefore;
  if (gained <= 0) return;
  currencyEarned_ += gained;
  ++run_;
  record_.restarts.push_back({now, gained, G::RestartCurrency, moneyBefore, ExperienceLogic::CurrentLevel, Now(now)});
}

SimulationSample Sample(double now, const SimulationSettings& s, int64_t purchases, int32_t restarts) {
  SimulationSample x;
  x.seconds = now;
  x.money = G::Money;
  // Asked of the owned items rather than of the last frame's figures: a purchase pays from
  // the next frame on, and a sample just after one shows what it brings.
  const double ticks = TicksPerSecond(s.frameRate);
  x.crewPerSecond = G::TickPay(G::IncomePerTickOfOwned()) * ticks;
  x.perCircle = G::CirclePay(G::IncomePerCircleOfOwned());
  x.circlesPerSecond = x.perCircle * s.circlesPerSecond;
  // A vault without capacity fills nothing, whatever its hourly income.
  x.vaultPerHour =
      VaultLogic::CapacityOfOwned() > 0 ? VaultPerSecond(VaultLogic::HourlyIncomeOfOwned(), ticks) * 3600.0 : 0.0;
  x.moneyInVault = VaultLogic::MoneyInVault;
  x.level = ExperienceLogic::CurrentLevel;
  x.restartCurrency = G::RestartCurrency;
  x.diamonds = DiamondLogic::Diamond;
  x.purchases = purchases;
  x.restarts = restarts;
  return x;
}

std::string ClockText(const platform::DateTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                static_cast<int>(t.second));
  return buf;
}

}  // namespace

Simulation::Simulation(platform::FrameDriver& driver, const SimulationSettings& settings)
    : driver_(driver), settings_(settings) {}

SimulationResult Simulation::Run(const std::function<void(double, double)>& progress) {
  SimulationResult r;
  r.settings = settings_;
  r.startClock = ClockText(platform::Env().clock->Now());
  const auto t0 = std::chrono::steady_clock::now();
  const double total = settings_.hours * 3600.0;
  const auto frames = static_cast<int64_t>(std::ceil(total * settings_.frameRate - 1e-9));
  const float dt = 1.0f / static_cast<float>(settings_.frameRate);
  // About 2000 points a series, never closer than a second.
  const double every = std::max(1.0, total / 2000.0);

  ScriptedPlayer player(settings_, r);
  player.Begin();
  r.samples.push_back(Sample(0, settings_, 0, 0));
  r.levels.push_back({0, ExperienceLogic::CurrentLevel, r.samples.back()});
  double nextSample = every;
  int32_t level = ExperienceLogic::CurrentLevel;
  const int64_t progressEvery = std::max<int64_t>(1, int64_t{settings_.frameRate} * 600);
  for (int64_t f = 0; f < frames; ++f) {
    // Time counted from the frame number, so a long run does not drift.
    double now = static_cast<double>(f) / settings_.frameRate;
    // The player acts from the second frame on: the first frame step sets up what the
    // screens show (prices of the restart levels among them).
    if (f > 0) player.Act(now, f);
    driver_.Frame(dt);
    now = static_cast<double>(f + 1) / settings_.frameRate;
    if (ExperienceLogic::CurrentLevel != level) {
      level = ExperienceLogic::CurrentLevel;
      r.levels.push_back({now, level, Sample(now, settings_, r.purchases, static_cast<int32_t>(r.restarts.size()))});
    }
    if (now + 1e-9 >= nextSample || f + 1 == frames) {
      r.samples.push_back(Sample(now, settings_, r.purchases, static_cast<int32_t>(r.restarts.size())));
      while (nextSample <= now + 1e-9) nextSample += every;
    }
    if (progress && (f + 1) % progressEvery == 0) progress(now, total);
  }
  r.frames = frames;
  r.simulatedSeconds = static_cast<double>(frames) / settings_.frameRate;
  r.realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (progress) progress(r.simulatedSeconds, total);
  return r;
}
