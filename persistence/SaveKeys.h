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
// Checks that value is of the key's kind as the store keeps it and that a load takes it as it
// is or repairs it to the same game: flags 0 or 1, counts from 0, dates that can be dates,
// arrays that unpack and are no longer than their catalogue. Current prices may hold any
// number, since the load works them out again from the owned counts (an infinite price is
// what buying past the largest float leaves); the language may be any short text, since the
// load keeps whatever it finds and the game saves it back. Returns the empty text, or what
// is wrong.
std::string CheckSavedValue(const SavedKey& key, const SavedValue& value);

// No key or text value of a saved game is near this long: the longest the game writes is a
// packed catalogue array of 164 characters. Readers refuse anything longer before reading
// it whole.
inline constexpr size_t kLongestSavedText = 1024;
// A key or value as a refusal quotes it: in double quotes, its first few dozen bytes with
// control bytes (and bytes that are not UTF-8) written as \xNN, "..." and its length when
// cut.
std::string QuotedForMessage(std::string_view text);
// The key that marks a saved game.
inline constexpr const char* kSavedGameMarker = "TutorialDone";
