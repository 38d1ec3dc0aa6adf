// Every saved key is spelled once: outside the tests, each key of the table is a string
// literal in exactly one source file, the table's own. A second spelling is a key that can
// drift from the table unseen.
//
//   check_saved_keys ROOT [FILE...]
//
// scans the game's source folders under ROOT and any further FILEs, and lists every key
// written as a literal in more than one file or in none. Comments do not count.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "persistence/SaveKeys.h"

namespace fs = std::filesystem;

namespace {

// The folders of sources that the game, its front ends and its tools are built from.
const char* const kFolders[] = {"persistence", "app",   "economy",  "progression", "screens",
                                "language",    "audio", "platform", "tools",       "bench"};

// Texts that read like a key and are something else; each is a file and the text.
struct NotAKey {
  const char* file;
  const char* text;
  const char* what;
};
const NotAKey kNotKeys[] = {
    {"language/LanguageController.cpp", "Diamond", "the English caption DiamondSkl1"},
    {"language/LanguageController.cpp", "RestartCurrency", "the name of the restart currency's text field"},
};

// The contents of every ordinary string literal of a C++ source, comments and character
// literals left out.
std::vector<std::string> Literals(const std::string& s) {
  std::vector<std::string> out;
  size_t i = 0, n = s.size();
  auto identifierChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  while (i < n) {
    char c = s[i];
    if (c == '/' && i + 1 < n && s[i + 1] == '/') {
      i = s.find('\n', i);
      if (i == std::string::npos) break;
    } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      i = s.find("*/", i + 2);
      if (i == std::string::npos) break;
      i += 2;
    } else if (c == '"' && i > 0 && s[i - 1] == 'R') {
      // A raw literal R"delim( ... )delim".
      size_t open = s.find('(', i);
      if (open == std::string::npos) break;
      std::string close = ")" + s.substr(i + 1, open - i - 1) + "\"";
      size_t end = s.find(close, open);
      if (end == std::string::npos) break;
      out.push_back(s.substr(open + 1, end - open - 1));
      i = end + close.size();
    } else if (c == '"') {
      std::string text;
      for (++i; i < n && s[i] != '"'; ++i) {
        if (s[i] == '\\' && i + 1 < n) text += s[i++];
        text += s[i];
      }
      out.push_back(text);
      ++i;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      // A number, its digit separators included (16'777'216).
      while (i < n && (identifierChar(s[i]) || s[i] == '\'' || s[i] == '.')) ++i;
    } else if (identifierChar(c)) {
      while (i < n && identifierChar(s[i])) ++i;
    } else if (c == '\'') {
      for (++i; i < n && s[i] != '\''; ++i)
        if (s[i] == '\\') ++i;
      ++i;
    } else {
      ++i;
    }
  }
  return out;
}

bool IsSource(const fs::path& p) {
  std::string e = p.extension().string();
  return e == ".cpp" || e == ".h" || e == ".cc" || e == ".hpp";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: check_saved_keys ROOT [FILE...]\n";
    return 2;
  }
  const fs::path root = argv[1];
  std::vector<fs::path> files;
  for (const char* folder : kFolders) {
    std::error_code ec;
    if (!fs::is_directory(root / folder)) continue;
    for (fs::recursive_directory_iterator it(root / folder, ec), end; it != end && !ec; it.increment(ec))
      if (it->is_regular_file() && IsSource(it->path())) files.push_back(it->path());
  }
  for (int a = 2; a < argc; ++a) files.emplace_back(argv[a]);
  if (files.empty()) {
    std::cerr << "no sources under " << root << "\n";
    return 2;
  }

  std::set<std::string> keys;
  for (const SavedKey& k : SavedKeys()) keys.insert(k.key);
  std::map<std::string, std::set<std::string>> spelledIn;
  std::set<const NotAKey*> seen;
  for (const fs::path& f : files) {
    std::ifstream in(f, std::ios::binary);
    if (!in) {
      std::cerr << "cannot read " << f.string() << "\n";
      return 2;
    }
    std::stringstream all;
    all << in.rdbuf();
    std::string name = f.lexically_relative(root).string();
    if (name.empty() || name.rfind("..", 0) == 0) name = f.string();
    for (const std::string& text : Literals(all.str())) {
      if (!keys.count(text)) continue;
      auto other = std::find_if(std::begin(kNotKeys), std::end(kNotKeys),
                                [&](const NotAKey& x) { return name == x.file && text == x.text; });
      if (other == std::end(kNotKeys))
        spelledIn[text].insert(name);
      else
        seen.insert(other);
    }
  }

  int faults = 0;
  for (const SavedKey& k : SavedKeys()) {
    const std::set<std::string>& where = spelledIn[k.key];
    if (where.size() == 1) continue;
    ++faults;
    if (where.empty()) {
      std::cout << "the saved key \"" << k.key << "\" is spelled in no source; the key table should hold it\n";
      continue;
    }
    std::cout << "the saved key \"" << k.key << "\" is spelled in " << where.size() << " sources:";
    for (const std::string& w : where) std::cout << " " << w;
    std::cout << "; only the key table may spell it, the rest ask the table\n";
  }
  // An exception that no longer matches would let that text through unseen once it is a key.
  for (const NotAKey& x : kNotKeys)
    if (!seen.count(&x)) {
      ++faults;
      std::cout << x.file << " no longer holds \"" << x.text << "\" (" << x.what
                << "); remove it from the texts that are not keys\n";
    }
  if (faults == 0) std::cout << "every saved key is spelled once, in " << *spelledIn.begin()->second.begin() << "\n";
  return faults == 0 ? 0 : 1;
}
