#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "economy/GlobalVariables.h"
#include "language/LanguageController.h"
#include "platform/Clock.h"
#include "platform/Services.h"
#include "progression/DiamondLogic.h"
#include "progression/ExperienceLogic.h"
#include "progression/RestartLogic.h"
#include "progression/VaultLogic.h"
#include "support/TestScene.h"

// The progression controllers with the game's own progression objects (level bar, diamonds,
// vault and level popups, restart screen), the vault panel and the diamond rows, a popup
// layer and the two notice templates. No GlobalVariables controller: the economy's fields
// keep what a test sets.
// Objects in extra (JSON entries, comma first) join the scene.
inline void LoadProgressionScene(bool diamondListOn = true, const std::string& extra = "") {
  LoadTestScene(std::string(R"json(
    {"include": "scene/progression.json"},
    {"name": "VaultMenu", "children": [{"include": "scene/vault_panel.json"}]},
    {"name": "ScrollViewDiamond", "active": )json") +
                (diamondListOn ? "true" : "false") + R"json(, "scroll": {},
     "children": [{"name": "Content", "children": [{"include": "scene/diamond_rows.json"}]}]},
    {"name": "CanBuy", "image": {"color": "#00ff00"}},
    {"name": "CantBuy", "image": {"color": "#ff0000"}},
    {"name": "PopupAdjText", "children": [
      {"name": "NoticeATHeader", "text": {}}, {"name": "NoticeAT", "text": {}},
      {"name": "ButtonOK", "image": {}, "children": [{"name": "Text", "text": {}}]}]},
    {"name": "PopupAdjForAll", "children": [
      {"name": "NoticeAdjAHeader", "text": {}}, {"name": "NoticeAdjA", "text": {}},
      {"name": "ButtonOK", "image": {}, "children": [{"name": "Text", "text": {}}]}]},
    {"name": "MoneyText", "text": {}},
    {"name": "MoneyFullText", "text": {}},
    {"name": "NumbersSkyLayer"},
    {"name": "NumberSky", "text": {}},
    {"name": "POPUpLayer", "pos": [0, 0]}
  )json" + extra);
}

// The English texts that the progression labels and messages use.
inline void UseEnglishTexts() {
  using LC = LanguageController;
  LC::PrefferedLanguage = "EN";
  LC::NeedChangeLanguage = 0;
  LC::Max = "MAX";
  LC::PostfixForHour = "/hour";
  LC::Own = "Own: ";
  LC::DiamondSkl1 = "Diamond";
  LC::DiamondSkl2 = "Diamonds";
  LC::DiamondSkl3 = "Diamonds";
  LC::BuyOfferText1 = "You buy \"";
  LC::BuyOfferText2 = " Thank you! Enjoy!";
  LC::BuyOfferText3 = " You get ";
  LC::OfferHeader = "Boost";
  LC::RestartCurrency = " Credit Cards";
  LC::RestartInfoNotice1 = "You have: ";
  LC::RestartInfoNotice2 = "Do you want to reset your progress? You will get: ";
  LC::RestartInfoNoticeNotReach = "To make reset your money account you must reach 57 B$";
  LC::RestartInfoButton = "Reset";
  LC::RestartPopupHeader = "Reset";
  LC::RestartPopupNotice = "Are you sure that you want reset game and get ";
  LC::Yes = "YES";
  LC::RestartPopupButtonNo = "No, thanks";
  LC::RestartSorryHeader = "Sorry";
  LC::RestartSorryText = "You won't get anything if you make reset now. You can't make reset.";
}

// Replaces the local clock with a settable one standing at the given time.
inline void SetClock(int year, int month, int day, int hour, int minute, double second) {
  platform::Env().clock =
      std::make_unique<platform::SettableClock>(platform::DateTime{year, month, day, hour, minute, second});
}

// Stores a save time as the saved game writes it.
inline void StoreSaveTime(int year, int month, int day, int hour, int minute, int second) {
  auto& p = *platform::Env().prefs;
  p.SetInt("RYear", year);
  p.SetInt("RMonth", month);
  p.SetInt("RDay", day);
  p.SetInt("RHour", hour);
  p.SetInt("RMinute", minute);
  p.SetInt("RSecond", second);
}

inline platform::GameObject* Obj(const std::string& name) { return platform::TheScene().Find(name); }
inline std::string TextOf(const std::string& name) {
  auto* o = Obj(name);
  return o && o->text ? o->text->text : "<no label " + name + ">";
}
// The first label in or below a child of an active object ("RestartMenu(Clone)", "FormOfTitle/RestartTitle").
inline std::string TextBelow(const std::string& root, const std::string& path) {
  platform::GameObject* o = Obj(root);
  size_t at = 0;
  while (o && at <= path.size()) {
    size_t slash = path.find('/', at);
    o = o->FindDescendant(path.substr(at, slash == std::string::npos ? std::string::npos : slash - at));
    if (slash == std::string::npos) break;
    at = slash + 1;
  }
  platform::TextLabel* label = o ? o->LabelInOrBelow() : nullptr;
  return label ? label->text : "<no label " + root + "/" + path + ">";
}
inline int OpenPopups() { return Obj("POPUpLayer")->ChildCount(); }
inline platform::Color ColourOfImage(const std::string& name) { return Obj(name)->image->color; }
