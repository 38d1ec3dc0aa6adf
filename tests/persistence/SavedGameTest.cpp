/*
 * Exercises saving and loading of the game's static state through a key-value store. A typical
 * test sets up a scene, puts a fresh memory store and sometimes a fixed clock into Env(), changes
 * the static fields, then calls SaveGame or LoadGame and checks the store or the fields. Two store
 * subclasses log the traffic, one the writes and one the reads, so order can be checked as well as
 * values. The fields and Env() are global, so each test sets up its scene before it swaps the
 * store, and the order of those calls matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

#include "audio/MusicController.h"
#include "audio/SoundController.h"
#include "economy/GlobalVariables.h"
#include "economy/StatisticScript.h"
#include "language/LanguageController.h"
#include "language/TutorialLogic.h"
#include "persistence/PackedPrefs.h"
#include "platform/Services.h"
#include "progression/DiamondLogic.h"
#include "progression/ExperienceLogic.h"
#include "progression/RestartLogic.h"
#include "progression/VaultLogic.h"
#include "support/TestScene.h"

using G = GlobalVariables;
using platform::Env;

namespace {

// A memory store that remembers the order of the writes.
class RecordingPrefs : public platform::MemoryPrefs {
 public:
  // The comma operator runs Note first and the real write second, so the store still holds the
  // value and a later GetInt or LoadGame sees it. The kind is logged beside the key, so saving a
  // key under another type fails the comparison with kTable even when its name and place are
  // right.
  void SetInt(const std::string& k, int32_t v) override { Note(k, "int"), MemoryPrefs::SetInt(k, v); }
  void SetFloat(const std::string& k, float v) override { Note(k, "float"), MemoryPrefs::SetFloat(k, v); }
  void SetString(const std::string& k, const std::string& v) override {
    Note(k, "string"), MemoryPrefs::SetString(k, v);
  }
  void SetDouble(const std::string& k, double v) override { Note(k, "double"), MemoryPrefs::SetDouble(k, v); }
  // Public so that tests can compare the log as a whole or clear it between steps.
  std::vector<std::string> writes;

 private:
  // Nothing is merged here: a key written twice gives two entries, which makes a duplicate write
  // visible.
  void Note(const std::string& k, const char* kind) { writes.push_back(k + ":" + kind); }
};

// The whole key table, in the order of the save, with the kind each key is stored as.
const std::vector<std::string> kTable = {"Money:double",
                                         "PropertyCostNew:string",
                                         "PropertyOwn:string",
                                         "PropertyCanBuy:string",
                                         "ClicksCostNew:string",
                                         "ClicksOwn:string",
                                         "ClicksCanBuy:string",
                                         "VaultACostNew:string",
                                         "VaultAOwn:string",
                                         "VaultACanBuy:string",
                                         "VaultBCostNew:string",
                                         "VaultBOwn:string",
                                         "VaultBCanBuy:string",
                                         "RYear:int",
                                         "RMonth:int",
                                         "RDay:int",
                                         "RHour:int",
                                         "RMinute:int",
                                         "RSecond:int",
                                         "YesOnReview:int",
                                         "RestartCurrency:float",
                                         "RestartPropertyOwn:string",
                                         "Diamond:int",
                                         "MoneyInVault:float",
                                         "SizeOfVault:float",
                                         "Experience:int",
                                         "TutorialDone:int",
                                         "TasksDone:string",
                                         "TutorialStart:int",
                                         "ShownPopups:int",
                                         "BeforeDone:int",
                                         "BeforeDoneDone:int",
                                         "BeforeStart:int",
                                         "StatFingerCircles:int",
                                         "StatForDiamondsBuy:int",
                                         "StatForBuyAllTypes:int",
                                         "MusicMuted:int",
                                         "TutorialDOne:int",
                                         "PrefferedLanguage:string",
                                         "SoundMuted:int"};

// The reference is taken before the move. Moving a unique_ptr hands over ownership but leaves the
// object where it is, so the reference holds until Env().prefs is replaced again. Call this after
// the scene is set up, and whatever the setup wrote to the earlier store stays out of the log.
RecordingPrefs& UseRecordingStore() {
  auto p = std::make_unique<RecordingPrefs>();
  auto& ref = *p;
  Env().prefs = std::move(p);
  return ref;
}

// The text must be a date that ParseDateTime accepts, such as "2031-07-09 18:45:59", because the
// result is dereferenced without a check. The clock stands still unless a test advances it.
void UseClock(const char* when) {
  Env().clock = std::make_unique<platform::SettableClock>(*platform::ParseDateTime(when));
}

// Gives 30 values in steps of one half: Floats(1.5f) runs 1.5, 2.0, up to 16.0. Halves of this
// size are exact in binary, so a saved row can be compared with plain equality. Different starting
// values keep the rows apart, so a row loaded from the wrong key shows up.
std::vector<float> Floats(float first) {
  std::vector<float> v(30);
  for (int i = 0; i < 30; ++i) v[i] = first + static_cast<float>(i) * 0.5f;
  return v;
}
// The whole-number counterpart: Ints(100) runs from 100 to 129.
std::vector<int32_t> Ints(int32_t first) {
  std::vector<int32_t> v(30);
  for (int i = 0; i < 30; ++i) v[i] = first + i;
  return v;
}

// Every saved field set to a value that differs from its initial one.
void FillEverySavedField() {
  // Carries more digits than a float can hold, so a detour through single precision would change
  // it.
  G::Money = 123456789.123456789;
  G::PropertyCostNew = Floats(1.5f);
  G::PropertyOwn = Ints(1);
  G::PropertyCanBuy = Ints(100);
  G::ClicksCostNew = Floats(2.5f);
  G::ClicksOwn = Ints(3);
  // This row holds floats, while the other CanBuy rows hold whole numbers.
  G::ClicksCanBuy = std::vector<float>(30, 1.0f);
  G::VaultACostNew = Floats(3.5f);
  G::VaultAOwn = Ints(5);
  G::VaultACanBuy = Ints(200);
  G::VaultBCostNew = Floats(4.5f);
  G::VaultBOwn = Ints(7);
  G::VaultBCanBuy = Ints(300);
  G::YesOnReview = true;
  // Stored as a float, so the value stays small enough to survive exactly; whole numbers are exact
  // up to 16777216.
  G::RestartCurrency = 4242;
  RestartLogic::RestartPropertyOwn = {1, 2, 3, 4};
  DiamondLogic::Diamond = 77;
  // Both vault values are stored as floats as well. A quarter and a half are exact in binary, so
  // they come back unchanged.
  VaultLogic::MoneyInVault = 1500.25;
  VaultLogic::SizeOfVault = 9000.5;
  ExperienceLogic::Experience = 3456;
  TutorialLogic::TutorialDone = false;
  // The flags are uneven on purpose of the check: entry 3 is set after an unset entry 2, so a
  // shifted or shortened list is noticed.
  TutorialLogic::TasksDone = {true, true, false, true, false, false, false, false, false, false, false};
  TutorialLogic::TutorialStart = true;
  TutorialLogic::ShownPopups = 9;
  TutorialLogic::BeforeDone = true;
  TutorialLogic::BeforeDoneDone = true;
  TutorialLogic::BeforeStart = true;
  StatisticScript::StatFingerCircles = 11;
  StatisticScript::StatForDiamondsBuy = 12;
  StatisticScript::StatForBuyAllTypes = 80;
  MusicController::MusicMuted = true;
  MusicController::TutorialDone = true;
  LanguageController::PrefferedLanguage = "RU";
  SoundController::SoundMuted = true;
}

// The log must equal kTable entry for entry, so a missing, extra, repeated or moved write fails. A
// newly saved field therefore needs its "key:kind" entry in kTable at the place where SaveGame
// writes it. The clock reading is split over six whole-number keys, each checked on its own.
TEST(SavedGame, SaveWritesTheWholeTableInOrder) {
  LoadGameScene();
  auto& store = UseRecordingStore();
  UseClock("2031-07-09 18:45:59");
  G::SaveGame();
  EXPECT_EQ(store.writes, kTable);
  EXPECT_EQ(store.GetInt("RYear"), 2031);
  EXPECT_EQ(store.GetInt("RMonth"), 7);
  EXPECT_EQ(store.GetInt("RDay"), 9);
  EXPECT_EQ(store.GetInt("RHour"), 18);
  EXPECT_EQ(store.GetInt("RMinute"), 45);
  EXPECT_EQ(store.GetInt("RSecond"), 59);
}

// The clock's fraction of a second is cut off, never rounded into the next second: a save
// at 10:00:59.9 is a save of 10:00:59.
TEST(SavedGame, TheSaveTimeKeepsTheWholeSecondsGone) {
  LoadGameScene();
  auto& store = UseRecordingStore();
  // The second case is the hardest: rounding 23:59:59.999 on 31 December up would carry through
  // every field, to midnight on 1 January 2032.
  for (auto [when, fraction] : {std::pair{"2031-07-09 10:00:59", 0.9}, std::pair{"2031-12-31 23:59:59", 0.999},
                                std::pair{"2031-07-09 10:00:00", 0.5}}) {
    UseClock(when);
    Env().clock->Advance(fraction);
    G::SaveGame();
    // The expected time is parsed from the text again, without the added fraction, so it stands
    // for the whole second that has gone.
    platform::DateTime t = *platform::ParseDateTime(when);
    EXPECT_EQ(store.GetInt("RYear"), t.year) << when;
    EXPECT_EQ(store.GetInt("RMonth"), t.month) << when;
    EXPECT_EQ(store.GetInt("RDay"), t.day) << when;
    EXPECT_EQ(store.GetInt("RHour"), t.hour) << when;
    EXPECT_EQ(store.GetInt("RMinute"), t.minute) << when;
    EXPECT_EQ(store.GetInt("RSecond"), static_cast<int>(t.second)) << when;
  }
}

// A round trip in four steps: fill, save, reset, load. The reset matters because the fields are
// static: without it a field the load skipped would still hold its filled value and pass.
TEST(SavedGame, LoadRestoresEveryKeyOfTheTable) {
  LoadGameScene();
  UseRecordingStore();
  UseClock("2031-07-09 18:45:59");  // loaded at the very moment of the save: no time away
  FillEverySavedField();
  G::SaveGame();
  // A fresh run of the game: back to the initial values, then load.
  G::Money = 0;
  // Float rows and whole-number rows need separate loops, because a braced list of pointers must
  // have a single element type.
  for (auto* v : {&G::PropertyCostNew, &G::ClicksCostNew, &G::ClicksCanBuy, &G::VaultACostNew, &G::VaultBCostNew})
    v->assign(30, 0.0f);
  for (auto* v : {&G::PropertyOwn, &G::PropertyCanBuy, &G::ClicksOwn, &G::VaultAOwn, &G::VaultACanBuy, &G::VaultBOwn,
                  &G::VaultBCanBuy})
    v->assign(30, 0);
  G::YesOnReview = false;
  G::RestartCurrency = 0;
  RestartLogic::RestartPropertyOwn = {0, 0, 0, 0};
  DiamondLogic::Diamond = 0;
  VaultLogic::MoneyInVault = VaultLogic::SizeOfVault = 0;
  ExperienceLogic::Experience = 0;
  TutorialLogic::TasksDone.assign(11, false);
  TutorialLogic::TutorialStart = TutorialLogic::BeforeDone = TutorialLogic::BeforeDoneDone = false;
  TutorialLogic::BeforeStart = false;
  TutorialLogic::ShownPopups = 0;
  // The checks after the load that two of these counters are still 0 rest on this reset, since
  // FillEverySavedField had set them to 11 and 12.
  StatisticScript::StatFingerCircles = StatisticScript::StatForDiamondsBuy = StatisticScript::StatForBuyAllTypes = 0;
  MusicController::MusicMuted = MusicController::TutorialDone = false;
  LanguageController::PrefferedLanguage = "EN";
  SoundController::SoundMuted = false;

  G::LoadGame();

  EXPECT_EQ(G::Money, 123456789.123456789);  // the double at full precision
  EXPECT_EQ(G::PropertyCostNew, Floats(1.5f));
  EXPECT_EQ(G::PropertyOwn, Ints(1));
  EXPECT_EQ(G::PropertyCanBuy, Ints(100));
  EXPECT_EQ(G::ClicksCostNew, Floats(2.5f));
  EXPECT_EQ(G::ClicksOwn, Ints(3));
  EXPECT_EQ(G::ClicksCanBuy, std::vector<float>(30, 1.0f));
  EXPECT_EQ(G::VaultACostNew, Floats(3.5f));
  EXPECT_EQ(G::VaultAOwn, Ints(5));
  EXPECT_EQ(G::VaultACanBuy, Ints(200));
  EXPECT_EQ(G::VaultBCostNew, Floats(4.5f));
  EXPECT_EQ(G::VaultBOwn, Ints(7));
  EXPECT_EQ(G::VaultBCanBuy, Ints(300));
  EXPECT_TRUE(G::YesOnReview);
  EXPECT_EQ(G::RestartCurrency, 4242);
  EXPECT_EQ(RestartLogic::RestartPropertyOwn, (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(DiamondLogic::Diamond, 77);
  // Exact equality needs the clock to stand where it stood at the save; with time away, the vault
  // would be credited on top of the stored 1500.25.
  EXPECT_EQ(VaultLogic::MoneyInVault, 1500.25);
  EXPECT_EQ(VaultLogic::SizeOfVault, 9000.5);
  EXPECT_EQ(ExperienceLogic::Experience, 3456);
  EXPECT_FALSE(TutorialLogic::TutorialDone);
  EXPECT_TRUE(TutorialLogic::TutorialStart);
  EXPECT_TRUE(TutorialLogic::BeforeStart);
  EXPECT_TRUE(TutorialLogic::BeforeDone);
  EXPECT_TRUE(TutorialLogic::BeforeDoneDone);
  EXPECT_TRUE(TutorialLogic::TasksDone[3]);
  EXPECT_EQ(TutorialLogic::TasksDone.size(), 11u);
  // Only the purchase counter comes back; the other two count the current run.
  EXPECT_EQ(StatisticScript::StatForBuyAllTypes, 80);
  EXPECT_EQ(StatisticScript::StatFingerCircles, 0);
  EXPECT_EQ(StatisticScript::StatForDiamondsBuy, 0);
  EXPECT_TRUE(MusicController::MusicMuted);
  EXPECT_TRUE(MusicController::TutorialDone);
  EXPECT_EQ(LanguageController::PrefferedLanguage, "RU");
  EXPECT_TRUE(SoundController::SoundMuted);
}

// A memory store that notes the keys in the order they are read.
class ReadingPrefs : public platform::MemoryPrefs {
 public:
  // Only the typed getters are overridden. A HasKey call leaves no entry, so the log shows where
  // values are read, not where a key's presence is tested.
  int32_t GetInt(const std::string& k) const override { return Note(k), MemoryPrefs::GetInt(k); }
  float GetFloat(const std::string& k) const override { return Note(k), MemoryPrefs::GetFloat(k); }
  std::string GetString(const std::string& k) const override { return Note(k), MemoryPrefs::GetString(k); }
  double GetDouble(const std::string& k) const override { return Note(k), MemoryPrefs::GetDouble(k); }
  // Mutable because the getters that fill it are const.
  mutable std::vector<std::string> reads;

 private:
  // Back-to-back reads of one key count once, so reading a value twice in a row does not disturb
  // the order. A key read again after another one is logged again: A, A, B, A becomes A, B, A.
  void Note(const std::string& k) const {
    if (reads.empty() || reads.back() != k) reads.push_back(k);
  }
};

// The load reads the table in its own order: the catalogue, the language, the restart rows
// before the vault (which credits the time away with the restart multipliers, after the saved
// time), and the tutorial last; the circles and offers of the last run are never read.
TEST(SavedGame, LoadReadsTheKeysInItsOwnOrder) {
  LoadGameScene();
  auto p = std::make_unique<ReadingPrefs>();
  ReadingPrefs& store = *p;
  Env().prefs = std::move(p);
  UseClock("2031-07-09 18:45:59");
  FillEverySavedField();
  G::SaveGame();
  // Drops anything read before this point, so the list holds the reads of the load alone.
  store.reads.clear();
  G::LoadGame();
  // The list has 38 keys against the 40 of kTable; the missing two are StatFingerCircles and
  // StatForDiamondsBuy.
  EXPECT_EQ(store.reads, (std::vector<std::string>{"Money",
                                                   "PropertyCostNew",
                                                   "PropertyOwn",
                                                   "PropertyCanBuy",
                                                   "ClicksCostNew",
                                                   "ClicksOwn",
                                                   "ClicksCanBuy",
                                                   "VaultACostNew",
                                                   "VaultAOwn",
                                                   "VaultACanBuy",
                                                   "VaultBCostNew",
                                                   "VaultBOwn",
                                                   "VaultBCanBuy",
                                                   "YesOnReview",
                                                   "PrefferedLanguage",
                                                   "RestartCurrency",
                                                   "RestartPropertyOwn",
                                                   "Diamond",
                                                   "MoneyInVault",
                                                   "SizeOfVault",
                                                   "RYear",
                                                   "RMonth",
                                                   "RDay",
                                                   "RHour",
                                                   "RMinute",
                                                   "RSecond",
                                                   "Experience",
                                                   "MusicMuted",
                                                   "TutorialDOne",
                                                   "SoundMuted",
                                                   "StatForBuyAllTypes",
                                                   "TutorialDone",
                                                   "TasksDone",
                                                   "TutorialStart",
                                                   "ShownPopups",
                                                   "BeforeDone",
                                                   "BeforeDoneDone",
                                                   "BeforeStart"}));
}

// The two keys differ only in the case of one letter, so correcting the spelling of "TutorialDOne"
// would make both flags share a key. Opposite values, 0 and 1, reveal any mix-up.
TEST(SavedGame, TheTwoTutorialFlagsKeepTheirOwnKeys) {
  LoadGameScene();
  auto& store = UseRecordingStore();
  TutorialLogic::TutorialDone = false;
  MusicController::TutorialDone = true;
  G::SaveGame();
  EXPECT_EQ(store.GetInt("TutorialDone"), 0);
  EXPECT_EQ(store.GetInt("TutorialDOne"), 1);
  // A game saved in the middle of the tasks is still a saved game.
  G::Money = 0;
  // The stored amount is changed behind the game's back, so reading 55 proves that the load ran
  // although the TutorialDone flag is 0. What counts is that the key exists, not its value.
  store.SetDouble("Money", 55);
  G::LoadGame();
  EXPECT_EQ(G::Money, 55);
  EXPECT_FALSE(TutorialLogic::TutorialDone);
}

// The marker is the TutorialDone key. Without it LoadGame leaves the fields as the scene set them,
// even though other keys are present. The row keeping its 30 entries shows this too, as reading an
// absent key would have emptied it.
TEST(SavedGame, WithoutTheMarkerNothingIsRead) {
  LoadGameScene();
  auto& store = UseRecordingStore();
  store.SetDouble("Money", 5000);
  store.SetString("PrefferedLanguage", "RU");
  G::LoadGame();
  EXPECT_EQ(G::Money, 0);
  EXPECT_EQ(LanguageController::PrefferedLanguage, "EN");
  EXPECT_EQ(G::PropertyOwn.size(), 30u);
}

TEST(SavedGame, OnlyTheMarkerLoadsDefaultsAndTheStartResizes) {
  LoadGameScene();
  auto& store = UseRecordingStore();
  store.SetInt("TutorialDone", 0);
  // A nonzero start makes the load visible: the absent Money key turns 10 into 0.
  G::Money = 10;
  G::LoadGame();
  EXPECT_EQ(G::Money, 0);
  EXPECT_TRUE(G::PropertyOwn.empty());
  EXPECT_TRUE(G::ClicksCanBuy.empty());
  EXPECT_EQ(LanguageController::PrefferedLanguage, "");
  EXPECT_EQ(RestartLogic::RestartPropertyOwn, (std::vector<int32_t>{0, 0, 0, 0}));
  // Catalogue rows that were not stored are empty after the load, and this call brings them back
  // to 30 zeros. It has to run before code indexes into them. RestartPropertyOwn needs no such
  // step, as it already has its four entries.
  G::UpgradeCostOfAll("All");
  EXPECT_EQ(G::PropertyOwn, std::vector<int32_t>(30, 0));
  EXPECT_EQ(G::VaultBOwn, std::vector<int32_t>(30, 0));
}

TEST(SavedGame, SinglePrecisionRowsLoseWhatTheFloatCannotHold) {
  LoadGameScene();
  UseRecordingStore();
  UseClock("2031-07-09 18:45:59");
  // One more than 2 to the power 24, the first whole number a float cannot hold. It lies halfway
  // between 16777216 and 16777218 and goes to the even neighbour, 16777216.
  G::RestartCurrency = 16777217;
  // Floats of this size are 8 apart, so the choice is between 123456784 and 123456792, and the
  // upper one is nearer.
  VaultLogic::MoneyInVault = 123456789;
  VaultLogic::SizeOfVault = 123456789;
  G::SaveGame();
  G::LoadGame();
  EXPECT_EQ(G::RestartCurrency, 16777216);
  EXPECT_EQ(VaultLogic::MoneyInVault, 123456792.0);
  EXPECT_EQ(VaultLogic::SizeOfVault, 123456792.0);
}

// One row of the table below: the three values put into the store, then the three fields expected
// after the load. The currency goes in as a float but is expected as a 64-bit whole number, since
// results such as 3000000000 do not fit in 32 bits.
struct DamagedCase {
  const char* name;
  double money;
  float currency;
  float vault;
  double wantMoney;
  int64_t wantCurrency;
  double wantVault;
};

class DamagedValues : public testing::TestWithParam<DamagedCase> {};

// Values that only a damaged or edited store holds load without undefined behaviour and keep
// as much of the progress as they carry.
TEST_P(DamagedValues, LoadIntoUsableFields) {
  LoadGameScene();
  auto& store = UseRecordingStore();
  // The marker has to be present, or LoadGame would read none of the damaged values.
  store.SetInt("TutorialDone", 1);
  store.SetDouble("Money", GetParam().money);
  store.SetFloat("RestartCurrency", GetParam().currency);
  store.SetFloat("MoneyInVault", GetParam().vault);
  G::LoadGame();
  EXPECT_EQ(G::Money, GetParam().wantMoney);
  EXPECT_EQ(G::RestartCurrency, GetParam().wantCurrency);
  EXPECT_EQ(VaultLogic::MoneyInVault, GetParam().wantVault);
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr float kInfF = std::numeric_limits<float>::infinity();
// The limits that positive infinity is held to: the largest finite double for the money fields and
// the largest 64-bit number for the currency.
constexpr double kMax = std::numeric_limits<double>::max();
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();

// Not-a-number and negative infinity become 0, and positive infinity becomes the largest value of
// the field. The currency is also rounded and capped: 2.5 is a tie and goes to the even 2, while
// 1e30 exceeds the 64-bit range, about 9.2e18, and stops at its maximum. The last argument names
// the tests, so case names must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Store, DamagedValues,
                         testing::Values(DamagedCase{"NotANumber", std::nan(""), std::nanf(""), std::nanf(""), 0, 0, 0},
                                         DamagedCase{"Infinite", kInf, kInfF, kInfF, kMax, kMax64, kMax},
                                         DamagedCase{"NegativeInfinite", -kInf, -kInfF, -kInfF, 0, 0, 0},
                                         DamagedCase{"CurrencyBeyond32Bits", 1, 3e9f, 2, 1, 3000000000, 2},
                                         DamagedCase{"CurrencyTiesToEven", 1, 2.5f, 2, 1, 2, 2},
                                         DamagedCase{"CurrencyBeyond64Bits", 1, 1e30f, 2, 1, kMax64, 2}),
                         [](const auto& info) { return info.param.name; });

TEST(SavedGame, HugeOrForeignArraysDoNotBreakTheLoad) {
  LoadGameScene();
  auto& store = UseRecordingStore();
  store.SetInt("TutorialDone", 1);
  // The oversized row is cut to the four entries the field has, giving {3, 3, 3, 3}. The store
  // must already be installed, so that these rows land where the load will look.
  PackedPrefs::SetIntArray("RestartPropertyOwn", std::vector<int32_t>(100000, 3));
  PackedPrefs::SetIntArray("PropertyOwn", std::vector<int32_t>(5000, 2));
  store.SetInt("VaultAOwn", 12);  // not an array at all
  G::LoadGame();
  EXPECT_EQ(RestartLogic::RestartPropertyOwn, (std::vector<int32_t>{3, 3, 3, 3}));
  EXPECT_TRUE(G::VaultAOwn.empty());
  // The row that could not be read as an array is empty until this call fills it up to 30, while
  // the values that did load, such as the 2 in PropertyOwn, are kept.
  G::UpgradeCostOfAll("All");
  EXPECT_EQ(G::VaultAOwn.size(), 30u);
  EXPECT_EQ(G::PropertyOwn[0], 2);
}

TEST(SavedGame, TimerSavesEveryOneAndAHalfSecondsDroppingTheOvershoot) {
  LoadGameScene();
  auto& store = UseRecordingStore();
  // Stands in for one frame: the timer takes its step from Env().time.deltaTime, so that is set
  // before the call.
  auto step = [](float dt) {
    Env().time.deltaTime = dt;
    G::TimerSave();
  };
  step(1.0f);
  EXPECT_FALSE(store.HasKey("TutorialDone"));
  step(1.0f);  // 1.5 - 2.0 = -0.5: saves, and the half second is dropped
  EXPECT_TRUE(store.HasKey("TutorialDone"));
  // Carrying the overshoot over would leave 1.0 here, and the next one-second step would already
  // save. From 1.5 it leaves 0.5, so nothing is written until the half-second step brings it to 0,
  // which counts as due.
  EXPECT_EQ(G::curr_timeSave, 1.5f);
  store.writes.clear();
  step(1.0f);
  EXPECT_TRUE(store.writes.empty());
  step(0.5f);  // exactly 1.5 s later
  EXPECT_EQ(store.writes, kTable);
}

// The three frames pass without a write, so the full table in the log comes from QuitHandler
// alone. It includes the TutorialDone marker, without which the next load would ignore the save.
TEST(SavedGame, QuittingEarlyInAFirstRunWritesTheWholeTable) {
  StartGame();
  auto& store = UseRecordingStore();
  RunFrames(3);
  EXPECT_TRUE(store.writes.empty());
  G::QuitHandler();
  EXPECT_EQ(store.writes, kTable);
}

TEST(SavedGame, FocusWritesItsLogLine) {
  LoadGameScene();
  UseRecordingStore();
  UseClock("2031-07-09 18:45:00");
  G::FocusHandler(false);
  G::FocusHandler(true);
  // Puts the saved time level with the standing clock, so the focus that follows finds no time
  // away. That second return must still write its log line.
  G::SaveGame();
  G::FocusHandler(true);  // back at once: nothing to reload
  std::vector<std::string> lines;
  // Keeps the lines that start with either spelling, since rfind with position 0 can match only at
  // the beginning. Other log output is ignored, but an extra focus line in either spelling would
  // break the comparison.
  for (auto& l : Env().log.Lines())
    if (l.text.rfind("Focus", 0) == 0 || l.text.rfind("Foucs", 0) == 0) lines.push_back(l.text);
  EXPECT_EQ(lines, (std::vector<std::string>{"Focus: False", "Focus: True", "Focus: True"}));
}

}  // namespace
