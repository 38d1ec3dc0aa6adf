/*
 * Builds the smallest scene in which the economy controllers can start and run, and gives tests
 * short access to it. LoadEconomyScene joins two catalogue rows with the controllers and the
 * labels they write. Buyer and Text look things up in the current scene at each call, so the scene
 * has to be loaded first and must contain the named object.
 */
#pragma once

#include <gtest/gtest.h>

#include "economy/BuyLogic.h"
#include "economy/GlobalVariables.h"
#include "platform/Services.h"
#include "support/TestScene.h"

// The children every catalogue row has.
inline const char* kRowChildren =
    R"json([{"name": "PropertyName", "text": {}}, {"name": "PropertyPic", "image": {}},
            {"name": "BuyButton", "image": {}, "children": [{"name": "Text", "text": {}}]},
            {"name": "OwnName", "text": {}}, {"name": "IncomeName", "text": {}},
            {"name": "IncomePerName", "text": {}}])json";

// The smallest scene the economy's start and frame sequences need.
inline void LoadEconomyScene() {
  // The rows differ only in name and colour. The different colours let a test tell which row
  // CVaultA and CVaultB were taken from.
  std::string rows = std::string(R"json(
    {"name": "FormOfVault", "image": {"color": [0.1, 0.2, 0.3, 1]}, "children": )json") +
                     kRowChildren +
                     R"json(},
    {"name": "FormOfVault (1)", "image": {"color": [0.4, 0.5, 0.6, 1]}, "children": )json" +
                     kRowChildren + "}";
  LoadTestScene(R"json(
    {"name": "Game", "controllers": ["GlobalVariables", "BuyLogic", "StatisticScript"]},
    {"name": "MoneyText", "text": {"text": ""}},
    {"name": "MoneyFullText", "text": {"text": ""}},
    {"name": "MoneyToComeName", "text": {"text": ""}},
    {"name": "ScrollViewVault"},
    {"name": "CanBuy", "image": {"color": [0, 1, 0, 1]}},
    {"name": "CantBuy", "image": {"color": [1, 0, 0, 1]}},
    {"name": "NumbersSkyLayer"},
    {"name": "NumberSky", "text": {}},
  )json" + rows);
}

inline BuyLogic& Buyer() { return *platform::TheScene().FindController<BuyLogic>(); }
inline std::string Text(const char* name) { return platform::TheScene().Find(name)->text->text; }
