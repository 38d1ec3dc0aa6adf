/*
 * Keeps the diamond balance on screen and sells offers for it. Each Update writes the balance to
 * its label and, while the offer list is active, refills the rows with texts, picture, cost and
 * button colour. A purchase takes the diamonds first; ConfirmOffer then turns the offer into money
 * and shows a notice. Balance and offer tables are static, so ExperienceLogic adds reward diamonds
 * without an instance.
 */
#include "progression/DiamondLogic.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "audio/SoundController.h"
#include "economy/GlobalVariables.h"
#include "economy/StatisticScript.h"
#include "language/LanguageController.h"
#include "platform/Registry.h"
#include "platform/Services.h"
#include "progression/VaultLogic.h"

using platform::TheScene;

void DiamondLogic::Start() {
  // The list may start switched off (the menus switch it on with the diamond page); the
  // object is kept either way so that the frame step can follow its active flag.
  ScrollViewDiamond = TheScene().Find("ScrollViewDiamond");
  if (!ScrollViewDiamond) ScrollViewDiamond = TheScene().FindAny("ScrollViewDiamond");
  // When NeedChangeLanguage is not 0 the first fill is left to Update, which does not look at that
  // flag.
  if (ScrollViewDiamond && ScrollViewDiamond->ActiveInHierarchy() && LanguageController::NeedChangeLanguage == 0)
    SetDiamondName();
}

// Code that changes Diamond or the language need not refresh anything: the next Update rewrites
// the texts.
void DiamondLogic::Update() {
  DiamondAppear();
  if (ScrollViewDiamond && ScrollViewDiamond->ActiveInHierarchy()) SetDiamondName();
}

// A negative Number takes diamonds away and may leave the balance below zero. The sum is formed in
// 64 bits before the clamp, so 2147483647 + 1 stays 2147483647.
void DiamondLogic::DiamondAdd(int Number) {
  // The balance saturates at the ends of the 32-bit range (a stored balance may sit there).
  Diamond = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(Diamond) + Number,
                                                     std::numeric_limits<int32_t>::min(),
                                                     std::numeric_limits<int32_t>::max()));
}

void DiamondLogic::DiamondAppear() {
  const char* who = "DiamondLogic.DiamondAppear";
  TheScene().Get("DiamondText", who)->GetLabel(who).text = std::to_string(Diamond);
}

void DiamondLogic::SetDiamondName() {
  const char* who = "DiamondLogic.SetDiamondName";
  using LC = LanguageController;
  auto& scene = TheScene();
  const platform::Color canBuy = scene.Get("CanBuy", who)->GetImage(who).color;
  const platform::Color cantBuy = scene.Get("CantBuy", who)->GetImage(who).color;
  // A negative count becomes 0 before the cast, which would otherwise make it huge. The shortest
  // table then bounds the loop: a count of 7 with five offers fills five rows.
  const size_t count = std::min({static_cast<size_t>(std::max(DiamondOfferCount, 0)), DiamondOfferNames.size(),
                                 DiamondOfferDescription.size(), DiamondOfferCost.size()});
  for (size_t i = 0; i < count; ++i) {
    platform::GameObject* row = scene.Get(platform::RowName("FormOfDiamond", static_cast<int>(i)), who);
    platform::TextLabel& name = row->GetChild("PropertyName", who)->GetLabel(who);
    platform::TextLabel& description = row->GetChild("Description", who)->GetLabel(who);
    if (LC::PrefferedLanguage == "EN") {
      name.text = DiamondOfferNames[i];
      description.text = DiamondOfferDescription[i];
    } else if (LC::PrefferedLanguage == "RU") {
      // A missing translation leaves the label's former text, as does a language other than EN and
      // RU.
      if (i < LC::DiamondOfferNamesRU.size()) name.text = LC::DiamondOfferNamesRU[i];
      if (i < LC::DiamondOfferDescriptionRU.size()) description.text = LC::DiamondOfferDescriptionRU[i];
    }
    // The picture is named after the English offer name, whatever the language.
    row->GetChild("PropertyPic", who)->GetImage(who).picture =
        platform::Env().resources.LoadPicture("OwnGraphics/ICONSDiamondOffer/" + DiamondOfferNames[i]);
    platform::GameObject* button = row->GetChild("BuyButton", who);
    button->GetChild("Text", who)->GetLabel(who).text = std::to_string(DiamondOfferCost[i]);
    // The same test as in BuyForDiamonds: a balance equal to the cost is enough.
    button->GetImage(who).color = Diamond >= DiamondOfferCost[i] ? canBuy : cantBuy;
  }
}

// Num counts from 1, while the tables and ConfirmOffer count from 0. Nothing is sold while
// POPUpLayer has a child.
void DiamondLogic::BuyForDiamonds(int Num) {
  if (TheScene().Get("POPUpLayer", "DiamondLogic.BuyForDiamonds")->ChildCount() > 0) return;
  if (Num < 1 || static_cast<size_t>(Num) > DiamondOfferCost.size()) return;
  const int i = Num - 1;
  if (Diamond < DiamondOfferCost[i]) return;
  Diamond -= DiamondOfferCost[i];
  SoundController::PlaySound(SoundController::BuyAny);
  ConfirmOffer(i);
  StatisticScript::StatForDiamondsBuy += 1;
}

// Pays out offer Num without charging for it. In a language other than EN and RU the head stays
// empty, but the money is still paid.
void DiamondLogic::ConfirmOffer(int Num) {
  using LC = LanguageController;
  using G = GlobalVariables;
  if (Num < 0 || Num > 4 || static_cast<size_t>(Num) >= DiamondOfferNames.size()) return;
  std::string head;
  if (LC::PrefferedLanguage == "EN")
    head = LC::BuyOfferText1 + DiamondOfferNames[Num] + "\".";
  else if (LC::PrefferedLanguage == "RU" && static_cast<size_t>(Num) < LC::DiamondOfferNamesRU.size())
    head = LC::BuyOfferText1 + LC::DiamondOfferNamesRU[Num] + "\".";
  // One hour of the vault's rate capped at its capacity, plus one hour of the per-second
  // income at six ticks a second without the restart multiplier.
  const double B =
      std::min(VaultLogic::ValueMoneyToVault * 60 * 60, VaultLogic::SizeOfVault) + G::MoneyToComeInSec * 6 * 60 * 60;
  // With a vault rate of 2, a capacity of 5000 and an income of 10, the vault part is 7200 capped
  // to 5000 and the income part 216000, so B is 221000 and offer 1 pays 1326000. The cap applies
  // to one hour, before the multiplication.
  double A = 0;
  switch (Num) {
    case 0:
      A = B;
      break;
    case 1:
      A = 6 * B;
      break;
    case 2:
      A = 12 * B;
      break;
    case 3:
      A = 24 * B;
      break;
    // Only offer 4 gets here, given the check at the top; adding the present money to itself
    // doubles it.
    default:
      A = G::Money;
      break;
  }
  const std::string message = head + LC::BuyOfferText3 + G::RoundMoneyText(A) + "." + LC::BuyOfferText2;
  G::Money += A;
  G::ShowAdjPopup("PopupAdjText", "NoticeATHeader", "NoticeAT", "ButtonOK", LC::OfferHeader, message, "OK");
}

void DiamondLogic::Register() {
  auto& r = platform::Registry::Instance();
  r.ControllerClass<DiamondLogic>();
  REGISTER_FIELD(DiamondLogic::Diamond);
  REGISTER_FIELD(DiamondLogic::DiamondOfferCount);
  REGISTER_FIELD(DiamondLogic::DiamondOfferNames);
  REGISTER_FIELD(DiamondLogic::DiamondOfferDescription);
  REGISTER_FIELD(DiamondLogic::DiamondOfferCost);

  REGISTER_OP(DiamondLogic::DiamondAdd);
  REGISTER_OP(DiamondLogic::DiamondAppear);
  REGISTER_OP(DiamondLogic::SetDiamondName);
  REGISTER_OP(DiamondLogic::BuyForDiamonds);
  REGISTER_OP(DiamondLogic::ConfirmOffer);
  REGISTER_OP(DiamondLogic::DiamondSave);
  REGISTER_OP(DiamondLogic::DiamondLoad);

  // Update writes this label even when the offer list is hidden, so the scene must have it.
  r.Require("DiamondText", "DiamondLogic");
}
