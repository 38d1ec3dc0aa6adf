#include "screens/ShopEffects.h"

#include <cmath>
#include <numbers>
#include <string_view>

#include "economy/GlobalVariables.h"
#include "economy/StatisticScript.h"
#include "platform/Registry.h"
#include "platform/Services.h"

using G = GlobalVariables;
using platform::GameObject;

namespace {

constexpr std::string_view kWho = "ShopEffects";

// Every catalogue's owned counts in one list: crew, tools, vault A, vault B.
void OwnedNow(std::vector<int32_t>& out) {
  out.clear();
  for (const auto* own : {&G::PropertyOwn, &G::ClicksOwn, &G::VaultAOwn, &G::VaultBOwn})
    out.insert(out.end(), own->begin(), own->end());
}

// The list row that shows entry k of OwnedNow's list (vault rows interleave A and B items).
std::string RowOf(size_t k) {
  const size_t crew = G::PropertyOwn.size(), tools = G::ClicksOwn.size(), vaultA = G::VaultAOwn.size();
  if (k < crew) return platform::RowName("FormOfProperty", static_cast<int>(k));
  k -= crew;
  if (k < tools) return platform::RowName("FormOfClicks", static_cast<int>(k));
  k -= tools;
  if (k < vaultA) return platform::RowName("FormOfVault", static_cast<int>(2 * k));
  k -= vaultA;
  return platform::RowName("FormOfVault", static_cast<int>(2 * k + 1));
}

// Puts a row's pop at `elapsed` seconds: the button grows and shrinks back once, the flash
// fades; at the end both are as the scene has them.
void ShowPop(GameObject& row, float elapsed) {
  const float t = std::min(elapsed / ShopEffects::kPopSeconds, 1.0f);
  if (GameObject* button = row.FindChild("BuyButton")) {
    const double s = 1 + ShopEffects::kBounce * std::sin(std::numbers::pi * t);
    button->localScale = {s, s, 1};
  }
  if (GameObject* flash = row.FindChild("RowFlash"); flash && flash->image)
    flash->image->color.a = ShopEffects::kFlashAlpha * (1 - t);
}

}  // namespace

void ShopEffects::Start() {
  OwnedNow(owned_);
  bought_ = StatisticScript::StatForBuyAllTypes;
}

void ShopEffects::Update() {
  static std::vector<int32_t> now;
  OwnedNow(now);
  // Only purchases pop: a count that rose with the purchase counter (not a load or a restart).
  const bool bought = StatisticScript::StatForBuyAllTypes != bought_;
  bought_ = StatisticScript::StatForBuyAllTypes;
  if (bought && now.size() == owned_.size()) {
    for (size_t k = 0; k < now.size(); ++k) {
      if (now[k] <= owned_[k]) continue;
      std::string row = RowOf(k);
      bool running = false;
      for (Pop& p : pops_)
        if (p.row == row) p.elapsed = 0, running = true;
      if (!running) pops_.push_back(Pop{std::move(row), 0});
    }
  }
  owned_.swap(now);

  auto& scene = platform::TheScene();
  const float dt = platform::Env().time.deltaTime;
  for (size_t i = 0; i < pops_.size();) {
    Pop& p = pops_[i];
    // Found inactive too: a list closed during the pop still gets its row put back.
    GameObject* row = scene.FindAny(p.row);
    if (row) ShowPop(*row, p.elapsed);
    if (!row || p.elapsed >= kPopSeconds) {
      pops_.erase(pops_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    p.elapsed += dt;
    ++i;
  }
}

void ShopEffects::MoneyTravels(double amount) {
  auto& scene = platform::TheScene();
  GameObject* templ = scene.Find("MoneyTravelInst");
  GameObject* layer = scene.Find("EffectsLayer");
  GameObject* source = scene.Find("MoneyVault");
  GameObject* target = scene.Find("MoneyText");
  if (!templ || !layer || !source || !target) return;
  GameObject* copy = scene.Instantiate(*templ, source->Position(), {}, layer);
  copy->localScale = {1, 1, 1};
  G::GUIMoneyTextOutput(&copy->GetLabel(kWho), amount, "+", "");
  if (auto* travel = copy->GetController<MoneyTravel>()) {
    travel->flying = true;
    travel->from = source->Position();
    travel->to = target->Position();
  }
}

void MoneyTravel::Update() {
  if (!flying) return;
  elapsed += platform::Env().time.deltaTime;
  const float t = std::min(elapsed / kSeconds, 1.0f);
  // Quick at first, slowing as it reaches the account; it fades over the last third.
  const double k = 1 - (1 - t) * (1 - t);
  const platform::Vec3 d = to - from;
  gameObject->SetPosition({from.x + d.x * k, from.y + d.y * k, from.z});
  if (gameObject->text) gameObject->text->color.a = t < 2.0f / 3 ? 1.0f : 3 * (1 - t);
  if (t >= 1) platform::TheScene().Destroy(gameObject);
}

void ShopEffects::Register() {
  auto& r = platform::Registry::Instance();
  r.ControllerClass<ShopEffects>();
}

void MoneyTravel::Register() {
  auto& r = platform::Registry::Instance();
  r.ControllerClass<MoneyTravel>();
}
