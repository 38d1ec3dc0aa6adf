#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The saved game's keys as data: every key that SaveGame writes, in its order, with the kind
// of its value. Moving a save between machines and putting a backup back check every value
// against this table before anything is written.
enum class SavedKind { Int, Float, Double, String, Flag, FloatArray, IntArray, BoolArray };

struct SavedKey {
  const char* key;
  SavedKind kind;
  int maxLength = 0;  // arrays: the most entries the game writes
};

// A value as the preferences store keeps it: flags are integers and arrays packed texts.
using SavedValue = std::variant<int32_t, float, std::string, double>;
// A whole saved game, key by key.
using SavedRows = std::map<std::string, SavedValue>;

// Every key in the order of SaveGame.
const std::vector<SavedKey>& SavedKeys();
// The key's row of the table, or null for a key the game does not save.
const SavedKey* FindSavedKey(std::string_view key);
// "int", "float", "double", "string", "flag", "float array", "int array", "bool array".
const char* SavedKindName(SavedKind kind);
std::optional<SavedKind> SavedKindFromName(std::string_view name);
// Checks that value is of the key's kind as the store keeps it and in the range the game
// gives it (flags 0 or 1, counts from 0, dates that can be dates, arrays that unpack and are
// no longer than their catalogue). Returns the empty text, or what is wrong.
std::string CheckSavedValue(const SavedKey& key, const SavedValue& value);
// The key that marks a saved game.
inline constexpr const char* kSavedGameMarker = "TutorialDone";
