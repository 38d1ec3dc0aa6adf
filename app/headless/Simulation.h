#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "economy/BuyLogic.h"
#include "platform/FrameDriver.h"

// A balancing run: the started game played headless at full speed by a scripted player, and
// what it recorded along the way.
struct SimulationSettings {
  double hours = 1;
  BuyStrategy strategy = BuyStrategy::Cheapest;
  double circlesPerSecond = 2;
  // Frames a second of simulated play. Multiples of 6 tick the income and vault timers (one
  // step every 0.166 s, at most one a frame) exactly six times a second, as 60 frames do.
  int frameRate = 6;
  uint64_t seed = 1;
};

// The four catalogues in the order the game lists them.
using Catalogue = BuyLogic::Catalogue;
inline constexpr int kCatalogueCount = 4;
// The names of the catalogue's items, where the game keeps them.
const std::vector<std::string>& CatalogueItems(Catalogue c);
// The catalogue's name as the game selects it ("Property", "Clicks", "VaultA", "VaultB").
const char* CatalogueName(Catalogue c);
// What the catalogue is to a player ("crew", "tools", ...).
const char* CatalogueRole(Catalogue c);

// The incomes are what the game pays from the next frame on for what is owned at that moment,
// at the run's frame rate: the crew's ticks, the circles at the player's rate, the vault's
// filling while it has any capacity (grabbed whenever it is full, so none is lost).
struct SimulationSample {
  double seconds = 0;
  double money = 0;
  double crewPerSecond = 0;     // per-second income with its restart modifier
  double perCircle = 0;         // one circle's pay with its restart modifier
  double circlesPerSecond = 0;  // perCircle at the player's circle rate
  double vaultPerHour = 0;      // the vault's filling with its restart modifier
  double moneyInVault = 0;
  int32_t level = 1;
  int64_t restartCurrency = 0;
  int32_t diamonds = 0;
  int64_t purchases = 0;
  int32_t restarts = 0;
  // All incomes as money a second: crew, circles and the vault.
  double IncomePerSecond() const { return crewPerSecond + circlesPerSecond + vaultPerHour / 3600.0; }
};

// The first time an item was bought in the whole run (restarts included).
struct FirstPurchase {
  double seconds = 0;
  Catalogue catalogue = Catalogue::Property;
  int item = 1;  // 1-based, as the buy buttons pass it
  std::string name;
  double price = 0;        // what the purchase took from the money
  double moneyBefore = 0;  // the money just before it
  int run = 1;             // 1 before the first restart, 2 after it, ...
  SimulationSample after;  // the game just after it
};

struct RestartRecord {
  double seconds = 0;
  int64_t gained = 0;
  int64_t currencyAfter = 0;
  double moneyBefore = 0;
  int32_t level = 1;
  SimulationSample after;
};

struct LevelRecord {
  double seconds = 0;
  int32_t level = 1;
  SimulationSample after;
};

struct SimulationResult {
  SimulationSettings settings;
  std::vector<SimulationSample> samples;
  std::vector<FirstPurchase> firstPurchases;
  std::vector<RestartRecord> restarts;
  std::vector<LevelRecord> levels;
  double simulatedSeconds = 0;
  double realSeconds = 0;
  int64_t frames = 0;
  int64_t circles = 0;
  int64_t purchases = 0;
  std::string startClock;  // the local date and time the run started at
};

// Plays the started game for settings.hours of frame time. Before every frame the scripted
// player acts through the scene's own bindings and the registry's operations, as a player's
// presses would: it takes level rewards and closes notices, grabs the vault when it is full,
// draws a circle when one is due (finger down on the playfield, then the four zones), buys
// by its strategy and restarts when the strategy says so. progress, when set, is told the
// simulated seconds now and then. A fault of the game or the scene throws.
class Simulation {
 public:
  Simulation(platform::FrameDriver& driver, const SimulationSettings& settings);
  SimulationResult Run(const std::function<void(double done, double total)>& progress = {});

 private:
  platform::FrameDriver& driver_;
  SimulationSettings settings_;
};
