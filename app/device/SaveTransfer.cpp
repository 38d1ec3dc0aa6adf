/*
 * Turns a saved game's rows into one line of text and back. Encoding builds a line per key, then
 * wraps that content with format, version, checksum and Base64. Decoding peels the same layers off
 * in order, and parses rows only once the checksum matches. Each row is then tested against the
 * key table, and the first fault ends the reading with its message.
 */
#include "app/device/SaveTransfer.h"

#include <array>
#include <cstdio>

#include "app/device/SaveStore.h"
#include "persistence/PackedPrefs.h"
#include "platform/NumberText.h"

namespace {

// Table-driven CRC-32 in the reflected form, low bit first. The table is built once, on the first
// call. As a check, the text "123456789" gives cbf43926, and empty input gives 00000000. Changing
// any constant here would make save texts already handed out fail their checksum.
uint32_t Crc32(std::string_view data) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : data) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::string Hex8(uint32_t v) {
  // Eight digits and the closing NUL. Leading zeros are kept, because the decoder expects exactly
  // eight characters.
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08x", v);
  return buf;
}

// Texts keep tabs, line ends and backslashes apart from the separators.
std::string Escape(const std::string& s) {
  std::string o;
  for (char c : s) {
    // The backslash itself has to be doubled: a tab becomes \t, while a real backslash followed by
    // t becomes \\t, so the two read back differently.
    if (c == '\\')
      o += "\\\\";
    else if (c == '\t')
      o += "\\t";
    else if (c == '\n')
      o += "\\n";
    else
      o += c;
  }
  return o;
}

// Reverses Escape. On false, out holds the part read so far and is not to be used.
bool Unescape(std::string_view s, std::string& out) {
  out.clear();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    // Steps to the character after the backslash; a backslash that ends the text has none and is
    // refused.
    if (++i >= s.size()) return false;
    if (s[i] == '\\')
      out += '\\';
    else if (s[i] == 't')
      out += '\t';
    else if (s[i] == 'n')
      out += '\n';
    else
      return false;
  }
  return true;
}

// Picks the form by the type the value holds. Only strings are escaped, since the numbers are
// written as plain number text.
std::string ValueText(const SavedValue& v) {
  if (auto* i = std::get_if<int32_t>(&v)) return platform::ShortestText(*i);
  if (auto* f = std::get_if<float>(&v)) return platform::ShortestText(*f);
  if (auto* d = std::get_if<double>(&v)) return platform::ShortestText(*d);
  return Escape(std::get<std::string>(v));
}

}  // namespace

std::string EncodeSaveText(const SavedRows& rows) {
  std::string content;
  // Walking the table instead of the map gives the table's order, and leaves out rows whose key
  // the table lacks.
  for (const SavedKey& k : SavedKeys()) {
    auto it = rows.find(k.key);
    if (it == rows.end()) continue;
    content += std::string(k.key) + "\t" + SavedKindName(k.kind) + "\t" + ValueText(it->second) + "\n";
  }
  return WrapSaveContent(content);
}

std::string WrapSaveContent(const std::string& content) {
  std::vector<uint8_t> bytes(content.begin(), content.end());
  // The checksum covers the content before Base64, so the decoder has to decode first and compare
  // afterwards.
  return std::string(kSaveTextFormat) + "." + std::to_string(kSaveTextVersion) + "." + Hex8(Crc32(content)) + "." +
         PackedPrefs::EncodeBase64(bytes);
}

// The rows are emptied first and filled line by line, so after a failure they may hold the part
// read before the fault. Use them only when the status is good.
platform::Status DecodeSaveText(std::string_view text, SavedRows& rows) {
  rows.clear();
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  if (text.empty()) return "the save text is empty";
  const std::string head = std::string(kSaveTextFormat) + ".";
  if (text.substr(0, head.size()) != head)
    return std::string("this is not a saved game of Zandorix: the text does not start with \"") + kSaveTextFormat +
           ".\"";
  text.remove_prefix(head.size());
  size_t dot = text.find('.');
  // Without a dot, substr takes the whole rest; the next line then refuses it whatever the number
  // parsed to.
  auto version = platform::ParseNumber<int>(text.substr(0, dot));
  if (dot == std::string_view::npos || !version) return "the save text is cut short or damaged after its format name";
  if (*version != kSaveTextVersion)
    return "the save text is of version " + std::to_string(*version) + "; this game reads version " +
           std::to_string(kSaveTextVersion);
  text.remove_prefix(dot + 1);
  dot = text.find('.');
  // The dot's position counts from the start of the checksum, so 8 means exactly eight characters
  // before it; a missing dot fails here too. The 9 removed below are those eight and the dot.
  if (dot != 8) return "the save text is cut short or damaged: no checksum of 8 hex digits";
  std::string_view sum = text.substr(0, 8);
  text.remove_prefix(9);
  auto block = PackedPrefs::DecodeBase64(text);
  if (!block || block->empty()) return "the save text is damaged or cut short: its content is not whole Base64";
  std::string content(block->begin(), block->end());
  // Compared as text against lower-case digits, so a checksum retyped in capitals is refused.
  if (Hex8(Crc32(content)) != sum) return "the save text is damaged or was edited: its checksum does not match";

  size_t at = 0;
  int line = 0;
  while (at < content.size()) {
    ++line;
    // Every line needs its line end, the last one included, so a missing final one counts as cut
    // short.
    size_t end = content.find('\n', at);
    if (end == std::string::npos) return "the save text's content is cut short at line " + std::to_string(line);
    std::string_view row(content.data() + at, end - at);
    at = end + 1;
    // If the first tab is missing, t2 takes the same npos, so one test covers both. For
    // "k<TAB>kind<TAB>5", t1 is 1 and t2 is 6: the kind is the 4 characters from 2, the value
    // starts at 7.
    size_t t1 = row.find('\t'), t2 = t1 == std::string_view::npos ? t1 : row.find('\t', t1 + 1);
    if (t2 == std::string_view::npos)
      return "line " + std::to_string(line) + " of the save text is not key, kind, value";
    std::string key(row.substr(0, t1));
    std::string_view kindName = row.substr(t1 + 1, t2 - t1 - 1), value = row.substr(t2 + 1);
    const SavedKey* k = FindSavedKey(key);
    if (!k) return "the save text holds the unknown key " + QuotedForMessage(key);
    // Without this test a repeated key would silently overwrite the earlier value.
    if (rows.count(key)) return "the save text holds the key \"" + key + "\" twice";
    auto kind = SavedKindFromName(kindName);
    // The value below is parsed by the table's kind, so the kind named in the text has to agree
    // with it.
    if (!kind || *kind != k->kind)
      return "\"" + key + "\" is of kind " + SavedKindName(k->kind) + ", the save text says " +
             QuotedForMessage(kindName);
    SavedValue v;
    bool read = true;
    switch (k->kind) {
      case SavedKind::Int:
      case SavedKind::Flag:
        if (auto n = platform::ParseNumber<int32_t>(value))
          v = *n;
        else
          read = false;
        break;
      case SavedKind::Float:
        if (auto n = platform::ParseNumber<float>(value))
          v = *n;
        else
          read = false;
        break;
      case SavedKind::Double:
        if (auto n = platform::ParseNumber<double>(value))
          v = *n;
        else
          read = false;
        break;
      default: {
        std::string s;
        read = Unescape(value, s);
        v = s;
      }
    }
    if (!read) return "\"" + key + "\" holds " + QuotedForMessage(value) + ", not a " + SavedKindName(k->kind);
    // A value can parse well and still be out of the key's range, so it is checked before it
    // enters rows.
    std::string why = CheckSavedValue(*k, v);
    if (!why.empty()) return why;
    rows[key] = std::move(v);
  }
  // Whether the marker is present is known only after the last line.
  if (!rows.count(SavedGameMarker()))
    return std::string("the save text holds no saved game (the key \"") + SavedGameMarker() + "\" is missing)";
  return {};
}
