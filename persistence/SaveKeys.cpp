/*
 * Holds the table of saved-game keys with their kinds and array limits, and judges whether a value
 * fits its key. CheckSavedValue first requires the variant to hold the type of the key's kind,
 * then tests the range; arrays arrive as Base64 text and are unpacked through PackedPrefs before
 * their entries are tested. Checks report through text: an empty string means the value is
 * accepted, otherwise the text names the key and the first reason found.
 */
#include "persistence/SaveKeys.h"

#include <cmath>

#include "persistence/PackedPrefs.h"

namespace {

// These are upper limits, not exact lengths: a shorter array passes, even an empty one.
constexpr int kCatalogue = 30;
constexpr int kRestartLevels = 4;
// Matches TutorialLogic::kTaskFlags; if that grows alone, a full "TasksDone" array is refused as
// too long.
constexpr int kTasks = 11;

using K = SavedKind;

// Keys are compared exactly, so spelling and case must stay as saved: "TutorialDone" and
// "TutorialDOne" are two separate entries.
const std::vector<SavedKey> kKeys = {
    {"Money", K::Double},
    {"PropertyCostNew", K::FloatArray, kCatalogue},
    {"PropertyOwn", K::IntArray, kCatalogue},
    {"PropertyCanBuy", K::IntArray, kCatalogue},
    {"ClicksCostNew", K::FloatArray, kCatalogue},
    {"ClicksOwn", K::IntArray, kCatalogue},
    {"ClicksCanBuy", K::FloatArray, kCatalogue},
    {"VaultACostNew", K::FloatArray, kCatalogue},
    {"VaultAOwn", K::IntArray, kCatalogue},
    {"VaultACanBuy", K::IntArray, kCatalogue},
    {"VaultBCostNew", K::FloatArray, kCatalogue},
    {"VaultBOwn", K::IntArray, kCatalogue},
    {"VaultBCanBuy", K::IntArray, kCatalogue},
    {"RYear", K::Int},
    {"RMonth", K::Int},
    {"RDay", K::Int},
    {"RHour", K::Int},
    {"RMinute", K::Int},
    {"RSecond", K::Int},
    {"YesOnReview", K::Flag},
    {"RestartCurrency", K::Float},
    {"RestartPropertyOwn", K::IntArray, kRestartLevels},
    {"Diamond", K::Int},
    {"MoneyInVault", K::Float},
    {"SizeOfVault", K::Float},
    {"Experience", K::Int},
    {"TutorialDone", K::Flag},
    {"TasksDone", K::BoolArray, kTasks},
    {"TutorialStart", K::Flag},
    {"ShownPopups", K::Int},
    {"BeforeDone", K::Flag},
    {"BeforeDoneDone", K::Flag},
    {"BeforeStart", K::Flag},
    {"StatFingerCircles", K::Int},
    {"StatForDiamondsBuy", K::Int},
    {"StatForBuyAllTypes", K::Int},
    {"MusicMuted", K::Flag},
    {"TutorialDOne", K::Flag},
    {"PrefferedLanguage", K::String},
    {"SoundMuted", K::Flag},
};

// The range of the integer keys; counts and amounts start at 0.
bool IntInRange(std::string_view key, int32_t v, std::string& why) {
  struct Range {
    const char* key;
    int32_t lo, hi;
  };
  // Each key is judged alone, so RDay 31 passes whatever RMonth holds. Keys not listed here fall
  // through to the test for values below 0.
  static const Range kRanges[] = {{"RYear", 1, 9999}, {"RMonth", 1, 12},  {"RDay", 1, 31},
                                  {"RHour", 0, 23},   {"RMinute", 0, 59}, {"RSecond", 0, 59}};
  for (const Range& r : kRanges) {
    if (key != r.key) continue;
    if (v >= r.lo && v <= r.hi) return true;
    why = std::to_string(v) + " is not from " + std::to_string(r.lo) + " to " + std::to_string(r.hi);
    return false;
  }
  if (v >= 0) return true;
  why = std::to_string(v) + " is below 0";
  return false;
}

std::string Amount(float v) {
  // Must come before the sign test, since NaN < 0 is false and NaN would otherwise pass.
  if (!std::isfinite(v)) return "is not a finite number";
  if (v < 0) return "is below 0";
  return "";
}

template <class T>
std::string CheckArray(const SavedKey& k, const PackedPrefs::Unpacked<T>& u) {
  // Faults are tested before the length, because a faulty block mostly unpacks to no values and
  // would pass the length test.
  if (u.fault == PackedPrefs::Fault::WrongTag) return "is a packed array of another kind";
  if (u.fault != PackedPrefs::Fault::None) return "is a damaged packed array";
  if (static_cast<int>(u.values.size()) > k.maxLength)
    return "has " + std::to_string(u.values.size()) + " entries, at most " + std::to_string(k.maxLength) + " expected";
  return "";
}

// The size test keeps size() - 6 from wrapping around on short keys, where substr would throw.
bool IsUnlockArray(std::string_view key) { return key.size() > 6 && key.substr(key.size() - 6) == "CanBuy"; }

}  // namespace

const std::vector<SavedKey>& SavedKeys() { return kKeys; }

// The pointer leads into the constant table and stays valid while the program runs; an unknown key
// gives null.
const SavedKey* FindSavedKey(std::string_view key) {
  for (const SavedKey& k : kKeys)
    if (key == k.key) return &k;
  return nullptr;
}

const char* SavedKindName(SavedKind kind) {
  switch (kind) {
    case K::Int:
      return "int";
    case K::Float:
      return "float";
    case K::Double:
      return "double";
    case K::String:
      return "string";
    case K::Flag:
      return "flag";
    case K::FloatArray:
      return "float array";
    case K::IntArray:
      return "int array";
    case K::BoolArray:
      return "bool array";
  }
  return "?";
}

std::optional<SavedKind> SavedKindFromName(std::string_view name) {
  // Goes through SavedKindName so that both directions share one set of names. A new kind must be
  // added to this list by hand, or its name is not recognised.
  for (SavedKind k : {K::Int, K::Float, K::Double, K::String, K::Flag, K::FloatArray, K::IntArray, K::BoolArray})
    if (name == SavedKindName(k)) return k;
  return std::nullopt;
}

std::string CheckSavedValue(const SavedKey& k, const SavedValue& value) {
  const std::string name = std::string("\"") + k.key + "\" ";
  switch (k.kind) {
    case K::Int:
    case K::Flag: {
      // No conversion is tried: an int key holding a float or double is refused even when the
      // number is whole.
      const auto* v = std::get_if<int32_t>(&value);
      if (!v) return name + "is not a whole number";
      std::string why;
      if (k.kind == K::Flag && *v != 0 && *v != 1) return name + "is a flag and holds " + std::to_string(*v);
      if (k.kind == K::Int && !IntInRange(k.key, *v, why)) return name + why;
      return "";
    }
    case K::Float: {
      const auto* v = std::get_if<float>(&value);
      if (!v) return name + "is not a single-precision number";
      std::string why = Amount(*v);
      return why.empty() ? "" : name + why;
    }
    case K::Double: {
      const auto* v = std::get_if<double>(&value);
      if (!v) return name + "is not a double-precision number";
      if (!std::isfinite(*v)) return name + "is not a finite number";
      if (*v < 0) return name + "is below 0";
      return "";
    }
    case K::String: {
      const auto* v = std::get_if<std::string>(&value);
      if (!v) return name + "is not a text";
      // The language code is the one text the game saves.
      if (*v != "EN" && *v != "RU" && !v->empty()) return name + "is \"" + *v + "\", not EN or RU";
      return "";
    }
    // The three array kinds share the unpacking steps after the switch.
    case K::FloatArray:
    case K::IntArray:
    case K::BoolArray:
      break;
  }
  const auto* text = std::get_if<std::string>(&value);
  if (!text) return name + "is not a packed array text";
  auto block = PackedPrefs::DecodeBase64(*text);
  if (!block) return name + "is not Base64 text";
  std::string why;
  if (k.kind == K::FloatArray) {
    auto u = PackedPrefs::UnpackFloats(*block);
    why = CheckArray(k, u);
    // Stops at the first bad entry, and does not run at all when CheckArray has already found a
    // reason.
    for (size_t i = 0; why.empty() && i < u.values.size(); ++i) {
      float v = u.values[i];
      std::string bad = Amount(v);
      // Needed among the floats as well, because "ClicksCanBuy" is saved as a float array while
      // the other unlock arrays are integers.
      if (bad.empty() && IsUnlockArray(k.key) && v != 0.0f && v != 1.0f) bad = "is an unlock flag other than 0 or 1";
      if (!bad.empty()) why = "entry " + std::to_string(i) + " " + bad;
    }
  } else if (k.kind == K::IntArray) {
    auto u = PackedPrefs::UnpackInts(*block);
    why = CheckArray(k, u);
    for (size_t i = 0; why.empty() && i < u.values.size(); ++i) {
      int32_t v = u.values[i];
      if (v < 0) why = "entry " + std::to_string(i) + " is below 0";
      // Replaces the reason set just above: -1 in an unlock array is reported as a bad flag, in
      // "PropertyOwn" as below 0.
      if (IsUnlockArray(k.key) && v != 0 && v != 1)
        why = "entry " + std::to_string(i) + " is an unlock flag other than 0 or 1";
    }
  } else {
    // Unpacked flags can only be true or false, so only the block and its length are tested.
    why = CheckArray(k, PackedPrefs::UnpackBools(*block));
  }
  return why.empty() ? "" : name + why;
}
