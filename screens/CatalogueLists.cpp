// The catalogue lists: every visible row is rewritten from the game state each frame.

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "economy/BuyLogic.h"
#include "economy/GlobalVariables.h"
#include "language/LanguageController.h"
#include "platform/Services.h"
#include "screens/BuyAmount.h"

using G = GlobalVariables;
using L = LanguageController;
using platform::GameObject;
using platform::TextLabel;

namespace {

// One catalogue as a list row shows it.
struct Catalogue {
  const std::vector<std::string>& names;
  const std::vector<std::string>& namesRU;
  const std::vector<float>& costNew;
  const std::vector<float>& income;
  const std::vector<int32_t>& own;
  const char* pictureFolder;  // "OwnGraphics/ICONSproperty/": the English name follows
  const std::string& postfix;
  bool tools;
  int panel;     // BuyAmount's panel: how many units a press buys
  float factor;  // price growth per unit
};

// The children of a row that the refresh writes.
struct RowParts {
  TextLabel* name;
  platform::Image* picture;
  platform::Image* buyButton;
  TextLabel* price;
  TextLabel* owned;
  TextLabel* income;
  TextLabel* incomePer;
};

RowParts PartsOf(GameObject* row, std::string_view who) {
  GameObject* buy = row->GetChild("BuyButton", who);
  return RowParts{&row->GetChild("PropertyName", who)->GetLabel(who),
                  &row->GetChild("PropertyPic", who)->GetImage(who),
                  &buy->GetImage(who),
                  &buy->GetChild("Text", who)->GetLabel(who),
                  &row->GetChild("OwnName", who)->GetLabel(who),
                  &row->GetChild("IncomeName", who)->GetLabel(who),
                  &row->GetChild("IncomePerName", who)->GetLabel(who)};
}

void SetText(TextLabel* label, const std::string& text) {
  if (label->text != text) label->text = text;
}
void SetText(TextLabel* label, const char* text) {
  if (label->text != text) label->text = text;
}

// The colour of a swatch image ("CanBuy", "CantBuy"), read afresh for every row.
platform::Color Swatch(const std::string& name, std::string_view who) {
  return platform::TheScene().Get(name, who)->GetImage(who).color;
}

// Writes item i of the catalogue into a row. Returns false when the catalogue's arrays do not
// hold item i (the row is left as it is).
// path is the caller's scratch text, whose buffer the rows of one refresh share.
bool ShowItem(GameObject* row, const Catalogue& c, int i, bool revealed, std::string_view who, std::string& path) {
  if (i < 0 || i >= static_cast<int>(c.names.size()) || i >= static_cast<int>(c.costNew.size()) ||
      i >= static_cast<int>(c.income.size()) || i >= static_cast<int>(c.own.size()))
    return false;
  static const std::string kCanBuy = "CanBuy", kCantBuy = "CantBuy", kQuestionMark = "OwnGraphics/ICONS/QuestionMark";
  RowParts p = PartsOf(row, who);
  const float price = c.costNew[i];
  const float perUnit = c.income[i];
  const int32_t owned = c.own[i];
  auto& resources = platform::Env().resources;

  if (revealed) {
    if (L::PrefferedLanguage == "EN")
      SetText(p.name, c.names[i]);
    else if (L::PrefferedLanguage == "RU" && i < static_cast<int>(c.namesRU.size()))
      SetText(p.name, c.namesRU[i]);
    // The English name names the picture whatever the language.
    path.assign(c.pictureFolder);
    path += c.names[i];
    p.picture->picture = resources.LoadPicture(path);
  } else {
    SetText(p.name, "???");
    p.picture->picture = resources.LoadPicture(kQuestionMark);
  }

  // The price of what a press buys: one unit, or the panel's batch of them.
  constexpr int32_t kMost = BuyLogic::kMostToolUnits;
  const int left = c.tools ? (owned < kMost ? kMost - owned : 0) : std::numeric_limits<int32_t>::max();
  const double pressPrice = BuyAmount::PlanFor(c.panel, price, c.factor, left).total;
  if (revealed || c.tools) G::GUIMoneyTextOutput(p.price, pressPrice, "", "");
  if (!revealed) SetText(p.price, "?");

  if (revealed) {
    // The total is taken in single precision, as the incomes are summed.
    G::GUIMoneyTextOutput(p.income, static_cast<double>(perUnit * static_cast<float>(owned)), "", c.postfix);
    G::GUIMoneyTextOutput(p.incomePer, perUnit, "+", "");
  } else {
    path.assign("?$");
    path += c.postfix;
    SetText(p.income, path);
    SetText(p.incomePer, "+?$");
  }

  path.assign(L::Own);
  path += std::to_string(owned);
  if (c.tools) {
    path += '/';
    path += std::to_string(BuyLogic::kMostToolUnits);
  }
  SetText(p.owned, path);

  p.buyButton->color = G::Money >= pressPrice ? Swatch(kCanBuy, who) : Swatch(kCantBuy, who);
  if (!revealed) p.buyButton->color = Swatch(kCantBuy, who);
  // At most kMostToolUnits of a tool: the last word, over the hidden state too.
  if (c.tools && owned >= BuyLogic::kMostToolUnits) {
    p.buyButton->color = Swatch(kCantBuy, who);
    SetText(p.price, L::Max);
  }
  return true;
}

// A crew or tools row. A row that exists but whose list is switched off this frame (the
// menu has just been opened) is left for the next frame; a row the scene lacks is a fault.
GameObject* ListRow(const std::string& name, std::string_view who) {
  auto& scene = platform::TheScene();
  if (GameObject* row = scene.Find(name)) return row;
  if (scene.FindAny(name)) return nullptr;
  return scene.Get(name, who);
}

template <class Flag>
bool Revealed(const std::vector<Flag>& flags, int i) {
  return i >= 0 && i < static_cast<int>(flags.size()) && flags[i] == Flag(1);
}

}  // namespace

void GlobalVariables::SetPropertyName() {
  constexpr std::string_view who = "GlobalVariables.SetPropertyName";
  const Catalogue crew{PropertyNames,        L::PropertyNamesRU,
                       PropertyCostNew,      PropertyIncome,
                       PropertyOwn,          "OwnGraphics/ICONSproperty/",
                       L::PostfixForSecound, false,
                       BuyAmount::Crew,      RateToPropertyRise};
  std::string name, text;
  for (int i = 0; i < PropertyCount; ++i) {
    platform::RowNameInto(name, "FormOfProperty", i);
    if (GameObject* row = ListRow(name, who)) ShowItem(row, crew, i, Revealed(PropertyCanBuy, i), who, text);
  }
}

void GlobalVariables::SetClickUpgradeName() {
  constexpr std::string_view who = "GlobalVariables.SetClickUpgradeName";
  const Catalogue tools{ClicksNames,         L::ClicksNamesRU,
                        ClicksCostNew,       ClicksIncome,
                        ClicksOwn,           "OwnGraphics/ICONSclicks/",
                        L::PostfixForRounds, true,
                        BuyAmount::Tools,    RateToClicksRise};
  std::string name, text;
  for (int i = 0; i < ClicksCount; ++i) {
    platform::RowNameInto(name, "FormOfClicks", i);
    if (GameObject* row = ListRow(name, who)) ShowItem(row, tools, i, Revealed(ClicksCanBuy, i), who, text);
  }
}

void GlobalVariables::SetVaultName() {
  constexpr std::string_view who = "GlobalVariables.SetVaultName";
  const Catalogue vaultA{VaultANames,       L::VaultANamesRU,
                         VaultACostNew,     VaultAIncome,
                         VaultAOwn,         "OwnGraphics/ICONSvaultA/",
                         L::PostfixForHour, false,
                         BuyAmount::Vault,  RateToVaultRise};
  const Catalogue vaultB{VaultBNames,      L::VaultBNamesRU,
                         VaultBCostNew,    VaultBIncome,
                         VaultBOwn,        "OwnGraphics/ICONSvaultB/",
                         L::PostfixForMax, false,
                         BuyAmount::Vault, RateToVaultRise};
  auto& scene = platform::TheScene();

  AorB.assign(1, 'A');
  ACount = 0;
  BCount = 0;
  const int total = VaultACount + VaultBCount;
  int first, last;
  if (scene.Find("ScrollViewVault")) {
    first = 0;
    last = total / 2 - 1;
    ACount = BCount = 0;
  } else {
    // The second page starts at half of each vault catalogue.
    first = total / 2;
    last = total - 1;
    ACount = BCount = 15;
  }
  std::string name, text;
  for (int r = first; r <= last; ++r) {
    // A row that is not found does not advance the alternation.
    if (r >= 0) platform::RowNameInto(name, "FormOfVault", r);
    GameObject* row = r >= 0 ? scene.Find(name) : nullptr;
    if (!row) continue;
    if (AorB == "A") {
      AorB.assign(1, 'B');
      ShowItem(row, vaultA, r - BCount, Revealed(VaultACanBuy, r - BCount), who, text);
      row->GetImage(who).color = CVaultA;
      ACount += 1;
    } else {
      AorB.assign(1, 'A');
      ShowItem(row, vaultB, r - ACount, Revealed(VaultBCanBuy, r - ACount), who, text);
      row->GetImage(who).color = CVaultB;
      BCount += 1;
    }
  }
  AorB.assign(1, 'A');
  ACount = 0;
  BCount = 0;
}
