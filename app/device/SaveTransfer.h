#pragma once

#include <string>
#include <string_view>

#include "persistence/SaveKeys.h"
#include "platform/Status.h"

// A saved game as one line of text that a player can paste into a message:
//
//   zandorix-save.1.<CRC-32 of the content, 8 hex digits>.<content in Base64>
//
// The content is one line per key in the table's order, "key<TAB>kind<TAB>value": numbers
// as the shortest text that reads back to the same value, flags 0 or 1, the language as
// text, arrays as the packed Base64 text the store keeps.
inline constexpr const char* kSaveTextFormat = "zandorix-save";
inline constexpr int kSaveTextVersion = 1;

std::string EncodeSaveText(const SavedRows& rows);
// The save text of a content as it stands (format, version, checksum, Base64).
std::string WrapSaveContent(const std::string& content);
// Reads a save text (blanks and line ends around it are ignored) and checks all of it:
// format, version, checksum, every key known and once, every value of its kind and in range,
// the saved-game marker present. Fails with one line saying what is wrong.
platform::Status DecodeSaveText(std::string_view text, SavedRows& rows);
