#pragma once

#include <gtest/gtest.h>

#include "economy/BuyLogic.h"
#include "economy/GlobalVariables.h"
#include "platform/Services.h"
#include "support/TestScene.h"

// The smallest scene the economy's start and frame sequences need.
inline void LoadEconomyScene() {
  LoadTestScene(R"json(
    {"name": "Game", "controllers": ["GlobalVariables", "BuyLogic", "StatisticScript"]},
    {"name": "MoneyText", "text": {"text": ""}},
    {"name": "MoneyFullText", "text": {"text": ""}},
    {"name": "MoneyToComeName", "text": {"text": ""}},
    {"name": "FormOfVault", "image": {"color": [0.1, 0.2, 0.3, 1]}},
    {"name": "FormOfVault (1)", "image": {"color": [0.4, 0.5, 0.6, 1]}},
    {"name": "ScrollViewVault"}
  )json");
}

inline BuyLogic& Buyer() { return *platform::TheScene().FindController<BuyLogic>(); }
inline std::string Text(const char* name) { return platform::TheScene().Find(name)->text->text; }
