// A saved game whose unlock array is missing or damaged must not lock its catalogue for good:
// after the load the first item is buyable and every item whose predecessor is owned as far
// as a purchase unlocks it is revealed again.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "economy/BuyLogic.h"
#include "economy/GlobalVariables.h"
#include "persistence/PackedPrefs.h"
#include "platform/Services.h"
#include "support/TestScene.h"

using G = GlobalVariables;

namespace {

// NotBase64 and AllLocked write the unlock key; Missing leaves it unwritten.
enum class Damage { Missing, NotBase64, AllLocked };

struct UnlockCase {
  const char* key;  // the unlock array's key
  // Key of the matching ownership counts, from which the flags are to be worked out again.
  const char* ownKey;
  Damage damage;
  std::vector<int32_t> owned;
  std::function<std::vector<int>()> flags;  // the unlock flags after the start, as 0 or 1
  std::vector<int> expected;                // their first entries
};

void PrintTo(const UnlockCase& c, std::ostream* os) { *os << c.key; }

// Captures the global vector by reference and copies it only when called, so a case built before
// any test runs still sees the flags as the load left them. The template covers int and float
// flags alike.
template <class T>
std::function<std::vector<int>()> FlagsOf(const std::vector<T>& v) {
  return [&v] { return std::vector<int>(v.begin(), v.end()); };
}

class UnlocksAfterLoad : public testing::TestWithParam<UnlockCase> {};

TEST_P(UnlocksAfterLoad, FirstItemAndOwnedPredecessorsReveal) {
  const UnlockCase& c = GetParam();
  auto& store = *platform::Env().prefs;
  store.SetInt("TutorialDone", 1);
  // The counts are always written intact, even when the list is empty or shorter than the 30
  // items; just the unlock key is harmed.
  PackedPrefs::SetIntArray(c.ownKey, c.owned);
  switch (c.damage) {
    case Damage::Missing:
      break;
    case Damage::NotBase64:
      store.SetString(c.key, "%%% not an array %%%");
      break;
    case Damage::AllLocked:
      // The click flags are stored as floats and the others as ints, so each all-zero array is
      // written in the type of its key.
      if (std::string(c.key) == "ClicksCanBuy")
        PackedPrefs::SetFloatArray(c.key, std::vector<float>(30, 0.0f));
      else
        PackedPrefs::SetIntArray(c.key, std::vector<int32_t>(30, 0));
      break;
  }
  StartGame();
  RunFrames(2);
  std::vector<int> flags = c.flags();
  // The length is checked before the cut below, because resize would pad a short array with zeros
  // and hide that it was short.
  ASSERT_EQ(flags.size(), 30u);
  flags.resize(c.expected.size());
  EXPECT_EQ(flags, c.expected);
}

// Except for clicks, one owned item reveals the next: counts 2, 1, 0, 5 open items 1, 2 and 4, and
// item 0 is open regardless. Clicks need more: 3, 3, 2, 0 opens items 1 and 2, but the count of 2
// leaves item 3 shut, and a single one reveals nothing.
INSTANTIATE_TEST_SUITE_P(
    Saves, UnlocksAfterLoad,
    testing::Values(
        UnlockCase{"PropertyCanBuy", "PropertyOwn", Damage::Missing, {}, FlagsOf(G::PropertyCanBuy), {1, 0}},
        UnlockCase{"PropertyCanBuy",
                   "PropertyOwn",
                   Damage::NotBase64,
                   {2, 1, 0, 5},
                   FlagsOf(G::PropertyCanBuy),
                   {1, 1, 1, 0, 1, 0}},
        UnlockCase{
            "ClicksCanBuy", "ClicksOwn", Damage::AllLocked, {3, 3, 2, 0}, FlagsOf(G::ClicksCanBuy), {1, 1, 1, 0, 0}},
        UnlockCase{"ClicksCanBuy", "ClicksOwn", Damage::Missing, {1}, FlagsOf(G::ClicksCanBuy), {1, 0}},
        UnlockCase{"VaultACanBuy", "VaultAOwn", Damage::AllLocked, {1, 0, 1}, FlagsOf(G::VaultACanBuy), {1, 1, 0, 1}},
        UnlockCase{"VaultBCanBuy", "VaultBOwn", Damage::NotBase64, {4}, FlagsOf(G::VaultBCanBuy), {1, 1, 0}}),
    [](const testing::TestParamInfo<UnlockCase>& info) {
      // A key occurs in more than one case, so the index and the damage number go into the name
      // too.
      return CaseName(info.index,
                      std::string(info.param.key) + "_" + std::to_string(static_cast<int>(info.param.damage)));
    });

TEST(UnlocksAfterLoad, TheFirstCrewMemberCanBeBoughtAgain) {
  auto& store = *platform::Env().prefs;
  store.SetInt("TutorialDone", 1);
  store.SetDouble("Money", 1e6);
  StartGame();
  RunFrames(1);
  // The argument counts from 1, while the arrays checked below count from 0.
  BuyLogic().BuyProperty(1);
  EXPECT_EQ(G::PropertyOwn[0], 1);
  EXPECT_EQ(G::PropertyCanBuy[1], 1) << "and the purchase reveals the next";
}

// The repair may add flags but not clear them: flag 7 stays set although no counts are saved here,
// item 0 is opened, and item 1 stays locked.
TEST(UnlocksAfterLoad, UnlocksTheSaveHoldsAreKept) {
  auto& store = *platform::Env().prefs;
  store.SetInt("TutorialDone", 1);
  std::vector<int32_t> flags(30, 0);
  flags[7] = 1;
  PackedPrefs::SetIntArray("VaultACanBuy", flags);
  StartGame();
  EXPECT_EQ(G::VaultACanBuy[7], 1);
  EXPECT_EQ(G::VaultACanBuy[0], 1);
  EXPECT_EQ(G::VaultACanBuy[1], 0);
}

}  // namespace
