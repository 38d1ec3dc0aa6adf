/*
 * Ties stored keys to the variables they fill through one compile-time table, and judges stored
 * values against its rows. A row joins a key with its stored kind, its owner, its field and a
 * value rule, and a static_assert stops the build when these disagree or a key appears twice.
 * Lookups walk the table by key or by field, while CheckSavedValue answers with an empty text for
 * an acceptable value or a sentence that begins with the quoted key. Nothing here touches the
 * store or the game's variables. Array checks do move the class-wide cursor of PackedPrefs, so
 * they must not run in the middle of another packing or unpacking.
 */
#include "persistence/SaveKeys.h"

#include <cmath>
#include <type_traits>

#include "audio/MusicController.h"
#include "audio/SoundController.h"
#include "economy/GlobalVariables.h"
#include "economy/StatisticScript.h"
#include "language/LanguageController.h"
#include "language/TutorialLogic.h"
#include "persistence/PackedPrefs.h"
#include "progression/DiamondLogic.h"
#include "progression/ExperienceLogic.h"
#include "progression/RestartLogic.h"
#include "progression/VaultLogic.h"

namespace {

using K = SavedKind;
using O = SaveOwner;
using R = SavedRule;
using G = GlobalVariables;
using T = TutorialLogic;

// An upper limit for the catalogue arrays: a shorter array passes the checks, one with 31 entries
// is refused.
constexpr int kCatalogue = 30;
constexpr int kRestartLevels = 4;
// Follows the tutorial's own constant, so the limit grows with the task flags; the cast is there
// because maxLength is an int.
constexpr int kTasks = static_cast<int>(TutorialLogic::kTaskFlags);

// maxLength stays 0 for a single value and must be positive for an array; RowIsSound refuses any
// other pairing.
constexpr SavedKey Row(const char* key, K kind, O owner, SavedField field, R rule = R::AsStored, int maxLength = 0) {
  return {key, kind, owner, field, rule, maxLength};
}
// Works on its own copy of the row, so it can wrap a Row call inside the constexpr table.
constexpr SavedKey Marker(SavedKey row) {
  row.marker = true;
  return row;
}
// The field is a function that reads one part out of a DateTime, not a pointer to a variable. Both
// limits are inclusive, and each part is judged alone, so day 31 passes here whatever the month
// is.
constexpr SavedKey TimePart(const char* key, SaveTimePart part, int32_t lo, int32_t hi) {
  return {key, K::Int, O::SaveTime, part, R::Between, 0, lo, hi};
}

// These readers share one signature, so the seconds, which must be rounded down, fit the table
// just like the whole-number parts.
int32_t Year(const platform::DateTime& t) { return t.year; }
int32_t Month(const platform::DateTime& t) { return t.month; }
int32_t Day(const platform::DateTime& t) { return t.day; }
int32_t Hour(const platform::DateTime& t) { return t.hour; }
int32_t Minute(const platform::DateTime& t) { return t.minute; }
// Fractions of a second are not stored: 10:00:59.9 is saved as 10:00:59.
int32_t Second(const platform::DateTime& t) { return static_cast<int32_t>(std::floor(t.second)); }

// Every key, in the order in which SaveGame writes it. The load reads the rows owner by owner
// in its own order (persistence/SavedGame.cpp).
constexpr SavedKey kKeys[] = {
    Row("Money", K::Double, O::Game, &G::Money, R::Amount),
    Row("PropertyCostNew", K::FloatArray, O::Game, &G::PropertyCostNew, R::Prices, kCatalogue),
    Row("PropertyOwn", K::IntArray, O::Game, &G::PropertyOwn, R::Owned, kCatalogue),
    Row("PropertyCanBuy", K::IntArray, O::Game, &G::PropertyCanBuy, R::Unlocks, kCatalogue),
    Row("ClicksCostNew", K::FloatArray, O::Game, &G::ClicksCostNew, R::Prices, kCatalogue),
    Row("ClicksOwn", K::IntArray, O::Game, &G::ClicksOwn, R::Owned, kCatalogue),
    Row("ClicksCanBuy", K::FloatArray, O::Game, &G::ClicksCanBuy, R::Unlocks, kCatalogue),
    Row("VaultACostNew", K::FloatArray, O::Game, &G::VaultACostNew, R::Prices, kCatalogue),
    Row("VaultAOwn", K::IntArray, O::Game, &G::VaultAOwn, R::Owned, kCatalogue),
    Row("VaultACanBuy", K::IntArray, O::Game, &G::VaultACanBuy, R::Unlocks, kCatalogue),
    Row("VaultBCostNew", K::FloatArray, O::Game, &G::VaultBCostNew, R::Prices, kCatalogue),
    Row("VaultBOwn", K::IntArray, O::Game, &G::VaultBOwn, R::Owned, kCatalogue),
    Row("VaultBCanBuy", K::IntArray, O::Game, &G::VaultBCanBuy, R::Unlocks, kCatalogue),
    TimePart("RYear", &Year, 1, 9999),
    TimePart("RMonth", &Month, 1, 12),
    TimePart("RDay", &Day, 1, 31),
    TimePart("RHour", &Hour, 0, 23),
    TimePart("RMinute", &Minute, 0, 59),
    TimePart("RSecond", &Second, 0, 59),
    Row("YesOnReview", K::Flag, O::Game, &G::YesOnReview),
    Row("RestartCurrency", K::Float, O::Restart, &G::RestartCurrency, R::Currency),
    Row("RestartPropertyOwn", K::IntArray, O::Restart, &RestartLogic::RestartPropertyOwn, R::Owned, kRestartLevels),
    Row("Diamond", K::Int, O::Diamond, &DiamondLogic::Diamond, R::Count),
    Row("MoneyInVault", K::Float, O::Vault, &VaultLogic::MoneyInVault, R::Amount),
    Row("SizeOfVault", K::Float, O::Vault, &VaultLogic::SizeOfVault, R::Amount),
    Row("Experience", K::Int, O::Experience, &ExperienceLogic::Experience, R::Count),
    Marker(Row("TutorialDone", K::Flag, O::Tutorial, &T::TutorialDone)),
    Row("TasksDone", K::BoolArray, O::Tutorial, &T::TasksDone, R::AsStored, kTasks),
    Row("TutorialStart", K::Flag, O::Tutorial, &T::TutorialStart),
    Row("ShownPopups", K::Int, O::Tutorial, &T::ShownPopups, R::Count),
    Row("BeforeDone", K::Flag, O::Tutorial, &T::BeforeDone),
    Row("BeforeDoneDone", K::Flag, O::Tutorial, &T::BeforeDoneDone),
    Row("BeforeStart", K::Flag, O::Tutorial, &T::BeforeStart),
    Row("StatFingerCircles", K::Int, O::Statistics, &StatisticScript::StatFingerCircles, R::RunCount),
    Row("StatForDiamondsBuy", K::Int, O::Statistics, &StatisticScript::StatForDiamondsBuy, R::RunCount),
    Row("StatForBuyAllTypes", K::Int, O::Statistics, &StatisticScript::StatForBuyAllTypes, R::Count),
    Row("MusicMuted", K::Flag, O::Music, &MusicController::MusicMuted),
    // The music's own tutorial flag, spelled with a capital O: a key apart from the tutorial's.
    Row("TutorialDOne", K::Flag, O::Music, &MusicController::TutorialDone),
    // Any text is kept: the game shows its texts for EN and RU and saves whatever it loaded.
    Row("PrefferedLanguage", K::String, O::Language, &LanguageController::PrefferedLanguage),
    Row("SoundMuted", K::Flag, O::Sound, &SoundController::SoundMuted),
};

template <class F>
constexpr bool Holds(const SavedKey& k) {
  return std::holds_alternative<F>(k.field);
}

// A String row is not an array, although packed arrays are also stored as text.
constexpr bool IsArray(K kind) { return kind == K::FloatArray || kind == K::IntArray || kind == K::BoolArray; }

// Whether the row's field, kind and rule go together: the save and load pick the store's
// setter by the field and the checks by the kind and rule, so they must agree.
constexpr bool RowIsSound(const SavedKey& k) {
  // Both start as false, so a kind without a case below fails the check and stops the build.
  bool field = false, rule = false;
  switch (k.kind) {
    case K::Int:
      // A time function is allowed only for the SaveTime owner; the return line adds the reverse,
      // that a SaveTime row must hold one.
      field = Holds<int32_t*>(k) || (Holds<SaveTimePart>(k) && k.owner == O::SaveTime);
      rule = k.rule == R::Count || k.rule == R::RunCount || (k.rule == R::Between && k.lo < k.hi);
      break;
    case K::Float:
      // A Float row is stored in single precision but its variable is wider: a double goes with
      // Amount, an int64_t with Currency. The rule is settled together with the field here, so it
      // needs no test of its own.
      field = Holds<double*>(k) ? k.rule == R::Amount : Holds<int64_t*>(k) && k.rule == R::Currency;
      rule = true;
      break;
    case K::Double:
      field = Holds<double*>(k);
      rule = k.rule == R::Amount;
      break;
    case K::String:
      field = Holds<std::string*>(k);
      rule = k.rule == R::AsStored;
      break;
    case K::Flag:
      field = Holds<bool*>(k);
      rule = k.rule == R::AsStored;
      break;
    case K::FloatArray:
      field = Holds<std::vector<float>*>(k);
      rule = k.rule == R::Prices || k.rule == R::Unlocks;
      break;
    case K::IntArray:
      field = Holds<std::vector<int32_t>*>(k);
      rule = k.rule == R::Owned || k.rule == R::Unlocks;
      break;
    case K::BoolArray:
      field = Holds<std::vector<bool>*>(k);
      rule = k.rule == R::AsStored;
      break;
  }
  // The last two comparisons work in both directions: a bool array with length 0 fails, and so
  // does an Int row with length 4.
  return field && rule && IsArray(k.kind) == (k.maxLength > 0) && (k.owner == O::SaveTime) == Holds<SaveTimePart>(k);
}

constexpr bool TableIsSound() {
  int markers = 0;
  for (const SavedKey& k : kKeys) {
    if (!RowIsSound(k)) return false;
    // Rows are told apart by address and keys compared by their characters, case included, so
    // "TutorialDone" and "TutorialDOne" count as two keys.
    for (const SavedKey& other : kKeys)
      if (&other != &k && std::string_view(other.key) == k.key) return false;
    markers += k.marker ? 1 : 0;
  }
  return markers == 1;
}
static_assert(TableIsSound(), "every saved key once, its field, kind and rule agreeing, and one marker");

constexpr const char* kMarker = [] {
  for (const SavedKey& k : kKeys)
    if (k.marker) return k.key;
  // Not reached, because the assert above guarantees a marker row.
  return "";
}();

// What is wrong with a whole number of the key, by its rule, or the empty text.
std::string WholeNumber(const SavedKey& k, int32_t v) {
  // For RMonth the value 13 gives "13 is not from 1 to 12", and CheckSavedValue puts the quoted
  // key in front. Count and RunCount rows fall through to the plain test against 0.
  if (k.rule == R::Between) {
    if (v >= k.lo && v <= k.hi) return "";
    return std::to_string(v) + " is not from " + std::to_string(k.lo) + " to " + std::to_string(k.hi);
  }
  return v >= 0 ? "" : std::to_string(v) + " is below 0";
}

std::string Amount(double v) {
  // This must come before the sign test: NaN compares false with everything and would otherwise
  // pass as an amount.
  if (!std::isfinite(v)) return "is not a finite number";
  if (v < 0) return "is below 0";
  return "";
}

template <class T>
std::string CheckArray(const SavedKey& k, const PackedPrefs::Unpacked<T>& u) {
  if (u.fault == PackedPrefs::Fault::WrongTag) return "is a packed array of another kind";
  // Also refuses a boolean block with an impossible count, even though UnpackBools still hands
  // over the flags it could read.
  if (u.fault != PackedPrefs::Fault::None) return "is a damaged packed array";
  if (static_cast<int>(u.values.size()) > k.maxLength)
    return "has " + std::to_string(u.values.size()) + " entries, at most " + std::to_string(k.maxLength) + " expected";
  return "";
}

// What is wrong with one entry of a numeric array, by the key's rule, or the empty text.
template <class T>
std::string Entry(const SavedKey& k, T v) {
  switch (k.rule) {
    case R::Prices:
      return "";  // whatever a price holds, the load replaces it
    case R::Unlocks:
      // Gives NaN, infinity and negative numbers their own message. A value such as 2.0 gets past
      // this and is refused by the comparison below.
      if constexpr (std::is_floating_point_v<T>)
        if (std::string bad = Amount(v); !bad.empty()) return bad;
      return v == T(0) || v == T(1) ? "" : "is an unlock flag other than 0 or 1";
    default:
      return v < T(0) ? "is below 0" : "";
  }
}

template <class T>
std::string CheckEntries(const SavedKey& k, const PackedPrefs::Unpacked<T>& u) {
  // A fault of the whole array takes precedence and keeps the loop from running. Otherwise the
  // first bad entry ends it, counted from 0: an unlock array of 1, 0, 2 reports entry 2.
  std::string why = CheckArray(k, u);
  for (size_t i = 0; why.empty() && i < u.values.size(); ++i)
    if (std::string bad = Entry(k, u.values[i]); !bad.empty()) why = "entry " + std::to_string(i) + " " + bad;
  return why;
}

// Bytes a refusal quotes of a key or value.
constexpr size_t kQuotedBytes = 40;

// The length of the well-formed UTF-8 character at the start of s that is not a control
// character, a quote or a backslash, or 0.
size_t PrintableCharacter(std::string_view s) {
  auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  // The text must not be empty, since its first byte is read unchecked; QuotedForMessage calls
  // this only while bytes remain.
  unsigned char c = b(0);
  if (c >= 0x20 && c < 0x7f) return c == '"' || c == '\\' ? 0 : 1;
  // The lead byte gives the length. 0xc0 and 0xc1 could only begin overlong forms, and bytes above
  // 0xf4 would lie past U+10FFFF, so these count as no character.
  size_t n = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
  if (n == 0 || s.size() < n) return 0;
  for (size_t i = 1; i < n; ++i)
    if ((b(i) & 0xc0) != 0x80) return 0;
  // Drops the length bits of the lead byte; each following byte then adds six bits. For e2 82 ac
  // the value goes from 0x2 to 0x82 to 0x20ac.
  uint32_t cp = n == 2 ? (c & 0x1fu) : n == 3 ? (c & 0x0fu) : (c & 0x07u);
  for (size_t i = 1; i < n; ++i) cp = cp << 6 | (b(i) & 0x3fu);
  bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
  // Surrogates and the control characters 0x80 to 0x9f are well-placed bits but still not
  // printable, so they are escaped too.
  bool bad = overlong || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff) || (cp >= 0x80 && cp <= 0x9f);
  return bad ? 0 : n;
}

}  // namespace

// The span views the static table, so it and pointers to its rows stay valid for the whole run.
std::span<const SavedKey> SavedKeys() { return kKeys; }

const char* SavedGameMarker() { return kMarker; }

std::string QuotedForMessage(std::string_view text) {
  static const char* hex = "0123456789abcdef";
  std::string out = "\"";
  size_t at = 0;
  // The limit counts bytes of the source, not of the output, where one escaped byte takes four
  // characters.
  while (at < text.size() && at < kQuotedBytes) {
    size_t n = PrintableCharacter(text.substr(at));
    if (n == 0) {
      // Escapes a single byte and moves on by one, so the bytes of a broken sequence are each
      // judged afresh. A quote inside the text, 0x22, becomes \x22 and cannot end the quotation
      // early.
      auto c = static_cast<unsigned char>(text[at]);
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
      n = 1;
    } else if (at + n > kQuotedBytes) {
      // A character that would cross the limit is left out whole: with 39 bytes taken, a two-byte
      // character ends the quote there.
      break;
    } else {
      out.append(text.substr(at, n));
    }
    at += n;
  }
  out += "\"";
  // True after either way of stopping early. The dots go inside the closing quote and the full
  // size follows it, so 50 letters show as 40 letters, dots and "(50 bytes)".
  if (at < text.size()) out.insert(out.size() - 1, "...").append(" (" + std::to_string(text.size()) + " bytes)");
  return out;
}

// The match is exact and respects case; an unknown key gives null, which callers must expect.
const SavedKey* FindSavedKey(std::string_view key) {
  for (const SavedKey& k : kKeys)
    if (key == k.key) return &k;
  return nullptr;
}

// Fields are equal when they hold the same type and the same pointer. TableIsSound compares keys
// only, so if two rows shared a field, the first would be returned.
const char* SavedKeyOfField(const SavedField& field) {
  for (const SavedKey& k : kKeys)
    if (k.field == field) return k.key;
  return "";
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

// Uses SavedKindName for the spelling, so the two always agree. A new kind has to be added to this
// list as well as to that switch.
std::optional<SavedKind> SavedKindFromName(std::string_view name) {
  for (SavedKind k : {K::Int, K::Float, K::Double, K::String, K::Flag, K::FloatArray, K::IntArray, K::BoolArray})
    if (name == SavedKindName(k)) return k;
  return std::nullopt;
}

std::string CheckSavedValue(const SavedKey& k, const SavedValue& value) {
  const std::string name = std::string("\"") + k.key + "\" ";
  switch (k.kind) {
    case K::Int:
    case K::Flag: {
      // The held type must match exactly, with no conversion: a float 1.0 is refused for an Int or
      // Flag row.
      const auto* v = std::get_if<int32_t>(&value);
      if (!v) return name + "is not a whole number";
      if (k.kind == K::Flag && *v != 0 && *v != 1) return name + "is a flag and holds " + std::to_string(*v);
      std::string why = k.kind == K::Int ? WholeNumber(k, *v) : "";
      return why.empty() ? "" : name + why;
    }
    case K::Float: {
      // The stored type decides, not the variable's, so RestartCurrency is checked as a float
      // although its field is an int64_t. A fraction such as 2.5 passes.
      const auto* v = std::get_if<float>(&value);
      if (!v) return name + "is not a single-precision number";
      std::string why = Amount(*v);
      return why.empty() ? "" : name + why;
    }
    case K::Double: {
      const auto* v = std::get_if<double>(&value);
      if (!v) return name + "is not a double-precision number";
      std::string why = Amount(*v);
      return why.empty() ? "" : name + why;
    }
    case K::String: {
      const auto* v = std::get_if<std::string>(&value);
      if (!v) return name + "is not a text";
      if (v->size() > kLongestSavedText)
        return name + "is a text of " + std::to_string(v->size()) + " bytes, far longer than any the game writes";
      return "";
    }
    // The array kinds leave the switch and share the steps below: text, length, Base64, then the
    // block itself.
    case K::FloatArray:
    case K::IntArray:
    case K::BoolArray:
      break;
  }
  const auto* text = std::get_if<std::string>(&value);
  if (!text) return name + "is not a packed array text";
  // Tested before decoding, so an oversized text is refused without building a block from it.
  if (text->size() > kLongestSavedText)
    return name + "is a text of " + std::to_string(text->size()) + " bytes, far longer than any packed array";
  auto block = PackedPrefs::DecodeBase64(*text);
  if (!block) return name + "is not Base64 text";
  std::string why;
  // The row's kind picks the unpacker, so a block tagged with another kind is reported as such.
  // Flags have no range to check, hence only the array as a whole is judged for them.
  if (k.kind == K::FloatArray)
    why = CheckEntries(k, PackedPrefs::UnpackFloats(*block));
  else if (k.kind == K::IntArray)
    why = CheckEntries(k, PackedPrefs::UnpackInts(*block));
  else
    why = CheckArray(k, PackedPrefs::UnpackBools(*block));
  return why.empty() ? "" : name + why;
}
