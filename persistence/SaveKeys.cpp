#include "persistence/SaveKeys.h"

#include <cmath>

#include "persistence/PackedPrefs.h"

namespace {

constexpr int kCatalogue = 30;
constexpr int kRestartLevels = 4;
constexpr int kTasks = 11;

using K = SavedKind;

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
  if (!std::isfinite(v)) return "is not a finite number";
  if (v < 0) return "is below 0";
  return "";
}

template <class T>
std::string CheckArray(const SavedKey& k, const PackedPrefs::Unpacked<T>& u) {
  if (u.fault == PackedPrefs::Fault::WrongTag) return "is a packed array of another kind";
  if (u.fault != PackedPrefs::Fault::None) return "is a damaged packed array";
  if (static_cast<int>(u.values.size()) > k.maxLength)
    return "has " + std::to_string(u.values.size()) + " entries, at most " + std::to_string(k.maxLength) + " expected";
  return "";
}

bool EndsWith(std::string_view key, std::string_view end) {
  return key.size() > end.size() && key.substr(key.size() - end.size()) == end;
}
bool IsUnlockArray(std::string_view key) { return EndsWith(key, "CanBuy"); }
// The current prices: worked out again from the base prices and owned counts at every load.
bool IsPriceArray(std::string_view key) { return EndsWith(key, "CostNew"); }

// Bytes a refusal quotes of a key or value.
constexpr size_t kQuotedBytes = 40;

// The length of the well-formed UTF-8 character at the start of s that is not a control
// character, a quote or a backslash, or 0.
size_t PrintableCharacter(std::string_view s) {
  auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char c = b(0);
  if (c >= 0x20 && c < 0x7f) return c == '"' || c == '\\' ? 0 : 1;
  size_t n = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
  if (n == 0 || s.size() < n) return 0;
  for (size_t i = 1; i < n; ++i)
    if ((b(i) & 0xc0) != 0x80) return 0;
  uint32_t cp = n == 2 ? (c & 0x1fu) : n == 3 ? (c & 0x0fu) : (c & 0x07u);
  for (size_t i = 1; i < n; ++i) cp = cp << 6 | (b(i) & 0x3fu);
  bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
  bool bad = overlong || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff) || (cp >= 0x80 && cp <= 0x9f);
  return bad ? 0 : n;
}

}  // namespace

const std::vector<SavedKey>& SavedKeys() { return kKeys; }

std::string QuotedForMessage(std::string_view text) {
  static const char* hex = "0123456789abcdef";
  std::string out = "\"";
  size_t at = 0;
  while (at < text.size() && at < kQuotedBytes) {
    size_t n = PrintableCharacter(text.substr(at));
    if (n == 0) {
      auto c = static_cast<unsigned char>(text[at]);
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
      n = 1;
    } else if (at + n > kQuotedBytes) {
      break;
    } else {
      out.append(text.substr(at, n));
    }
    at += n;
  }
  out += "\"";
  if (at < text.size()) out.insert(out.size() - 1, "...").append(" (" + std::to_string(text.size()) + " bytes)");
  return out;
}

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
  for (SavedKind k : {K::Int, K::Float, K::Double, K::String, K::Flag, K::FloatArray, K::IntArray, K::BoolArray})
    if (name == SavedKindName(k)) return k;
  return std::nullopt;
}

std::string CheckSavedValue(const SavedKey& k, const SavedValue& value) {
  const std::string name = std::string("\"") + k.key + "\" ";
  switch (k.kind) {
    case K::Int:
    case K::Flag: {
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
      // The language code is the one text the game saves. The load keeps any code (the game
      // shows its texts only for EN and RU) and the next save writes it back, so any short
      // text is a code a saved game can hold.
      if (v->size() > kLongestSavedText)
        return name + "is a text of " + std::to_string(v->size()) + " bytes, far longer than any the game writes";
      return "";
    }
    case K::FloatArray:
    case K::IntArray:
    case K::BoolArray:
      break;
  }
  const auto* text = std::get_if<std::string>(&value);
  if (!text) return name + "is not a packed array text";
  if (text->size() > kLongestSavedText)
    return name + "is a text of " + std::to_string(text->size()) + " bytes, far longer than any packed array";
  auto block = PackedPrefs::DecodeBase64(*text);
  if (!block) return name + "is not Base64 text";
  std::string why;
  if (k.kind == K::FloatArray) {
    auto u = PackedPrefs::UnpackFloats(*block);
    why = CheckArray(k, u);
    // Prices are not checked: whatever a price holds, the load replaces it.
    for (size_t i = 0; why.empty() && !IsPriceArray(k.key) && i < u.values.size(); ++i) {
      float v = u.values[i];
      std::string bad = Amount(v);
      if (bad.empty() && IsUnlockArray(k.key) && v != 0.0f && v != 1.0f) bad = "is an unlock flag other than 0 or 1";
      if (!bad.empty()) why = "entry " + std::to_string(i) + " " + bad;
    }
  } else if (k.kind == K::IntArray) {
    auto u = PackedPrefs::UnpackInts(*block);
    why = CheckArray(k, u);
    for (size_t i = 0; why.empty() && i < u.values.size(); ++i) {
      int32_t v = u.values[i];
      if (v < 0) why = "entry " + std::to_string(i) + " is below 0";
      if (IsUnlockArray(k.key) && v != 0 && v != 1)
        why = "entry " + std::to_string(i) + " is an unlock flag other than 0 or 1";
    }
  } else {
    why = CheckArray(k, PackedPrefs::UnpackBools(*block));
  }
  return why.empty() ? "" : name + why;
}
