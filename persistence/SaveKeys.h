#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/Clock.h"

// The saved game's keys as one table: every key that SaveGame writes, in its order, with the
// kind of its value, who saves and loads it, the field it holds and the rule by which an
// import is checked and a damaged value is read. The save, the load, the checks of moving a
// save between machines and of putting a backup back, and the key lists all follow it; a
// key's name is written nowhere else.
enum class SavedKind { Int, Float, Double, String, Flag, FloatArray, IntArray, BoolArray };

// The save and load operations that write and read a key. SaveTime is the one reading of the
// local clock taken at every save, which the vault reads back to credit the time away.
enum class SaveOwner {
  Game,
  SaveTime,
  Restart,
  Diamond,
  Vault,
  Experience,
  Tutorial,
  Statistics,
  Music,
  Language,
  Sound
};

// What an import, an export or a restore takes, and how the load reads what only a damaged or
// edited store can hold.
enum class SavedRule {
  AsStored,  // any value of its kind (flags 0 or 1, texts and arrays no longer than the game writes)
  Amount,    // a finite amount from 0; the load takes NaN and -infinity from the store's backup
             // copy (else 0) and +infinity as the largest amount
  Currency,  // checked as an amount; loaded as one, then the nearest whole number, ties to even,
             // within the 64-bit range
  Count,     // whole numbers from 0; the load takes them as they are
  RunCount,  // a count of the current run of the game: checked as a count, never read back
  Owned,     // array entries from 0; the load reads entries below 0 as 0
  Unlocks,   // array entries 0 or 1; the load takes them as they are and reveals what is owned
  Prices,    // any numbers: the load works every price out again from the owned counts
  Between,   // whole numbers from lo to hi (the parts of the save time)
};

// The part of the save time a key holds.
using SaveTimePart = int32_t (*)(const platform::DateTime&);
// The field a key holds, by its type: a double stored as a float is narrowed to single
// precision, the restart currency (int64) passes through a float.
using SavedField = std::variant<double*, int64_t*, int32_t*, bool*, std::string*, std::vector<float>*,
                                std::vector<int32_t>*, std::vector<bool>*, SaveTimePart>;

struct SavedKey {
  const char* key;
  SavedKind kind;
  SaveOwner owner;
  SavedField field;
  SavedRule rule = SavedRule::AsStored;
  int maxLength = 0;       // arrays: the most entries the game writes
  int32_t lo = 0, hi = 0;  // Between: the range
  bool marker = false;     // its presence means that a saved game exists
};

// A value as the preferences store keeps it: flags are integers and arrays packed texts.
using SavedValue = std::variant<int32_t, float, std::string, double>;
// A whole saved game, key by key.
using SavedRows = std::map<std::string, SavedValue>;

// Every key in the order of SaveGame.
std::span<const SavedKey> SavedKeys();
// The key's row of the table, or null for a key the game does not save.
const SavedKey* FindSavedKey(std::string_view key);
// The key that holds a field (SavedKeyOf(&DiamondLogic::Diamond) is the diamonds' key), or
// the empty text for a field the game does not save.
const char* SavedKeyOfField(const SavedField& field);
template <class T>
const char* SavedKeyOf(T* field) {
  return SavedKeyOfField(SavedField(field));
}
// The key whose presence marks a saved game.
const char* SavedGameMarker();
// "int", "float", "double", "string", "flag", "float array", "int array", "bool array".
const char* SavedKindName(SavedKind kind);
std::optional<SavedKind> SavedKindFromName(std::string_view name);
// Checks that value is of the key's kind as the store keeps it and that a load takes it as it
// is or repairs it to the same game, by the key's rule. Returns the empty text, or what is
// wrong.
std::string CheckSavedValue(const SavedKey& key, const SavedValue& value);

// No key or text value of a saved game is near this long: the longest the game writes is a
// packed catalogue array of 164 characters. Readers refuse anything longer before reading
// it whole.
inline constexpr size_t kLongestSavedText = 1024;
// A key or value as a refusal quotes it: in double quotes, its first few dozen bytes with
// control bytes (and bytes that are not UTF-8) written as \xNN, "..." and its length when
// cut.
std::string QuotedForMessage(std::string_view text);
