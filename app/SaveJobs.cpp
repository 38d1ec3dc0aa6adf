#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

#include "app/Jobs.h"
#include "app/device/DatedBackups.h"
#include "app/device/SaveStore.h"
#include "app/device/SaveTransfer.h"
#include "app/device/SqliteStore.h"
#include "app/device/Store.h"
#include "economy/GlobalVariables.h"
#include "platform/Services.h"
#include "platform/WholeFile.h"
#include "progression/DiamondLogic.h"
#include "progression/ExperienceLogic.h"
#include "screens/MoneyText.h"

namespace fs = std::filesystem;

namespace {

// A save text is a few kilobytes; anything far larger is not one.
constexpr uintmax_t kMaxSaveText = 1 << 20;

// One line, whatever the paths and values in it hold: control bytes are written as \xNN.
int Refuse(const std::string& why) {
  static const char* hex = "0123456789abcdef";
  std::string line;
  for (unsigned char c : why) {
    if (c < 0x20 || c == 0x7f) {
      line += "\\x";
      line += hex[c >> 4];
      line += hex[c & 15];
    } else {
      line += static_cast<char>(c);
    }
  }
  std::cerr << "zandorix: " << line << "\n";
  return 1;
}

std::string DataDir(const Options& o) { return o.dataDir.empty() ? DefaultDataDir() : o.dataDir; }

// The clock text is dereferenced unchecked because ParseOptions has already refused one that does
// not parse. This time dates the new backup and is the one Prune works from.
platform::DateTime Now(const Options& o) {
  if (!o.clock.empty()) return *platform::ParseDateTime(o.clock.c_str());
  return platform::SystemClock().Now();
}

// The store of a folder that holds a saved game; null (with the reason) when the folder has
// none or another copy of the game holds it.
std::unique_ptr<SaveStore> OpenExisting(const std::string& dir, std::string& why) {
  // The file is looked for before the store is opened, so a folder without a game gets its own
  // message. With the error code overload a failed lookup counts as no file and does not throw.
  std::error_code ec;
  if (!fs::exists(fs::path(dir) / SqliteStore::kFileName, ec)) {
    why = "there is no saved game in " + dir;
    return nullptr;
  }
  return OpenSaveStore(dir, why);
}

// Under a temporary name beside the file, then renamed over it; the save text is the
// player's own, so only they may read it.
platform::Status WriteTextFile(const std::string& path, const std::string& text) {
  return platform::WriteFileWhole(path, text, 0600);
}

// Both sources are held to kMaxSaveText, 1 << 20 = 1048576 bytes. The text reaches the caller only
// on success.
platform::Status ReadSaveText(const std::string& path, std::string& text) {
  if (path == "-") {
    std::ostringstream all;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, stdin)) > 0) {
      all.write(buf, static_cast<std::streamsize>(n));
      // Piped input has no size to ask for beforehand, so the total is tested after each chunk,
      // and reading stops at most 4096 bytes past the limit.
      if (static_cast<uintmax_t>(all.tellp()) > kMaxSaveText) return "the save text on standard input is far too long";
    }
    text = all.str();
    return {};
  }
  std::error_code ec;
  auto status = fs::status(path, ec);
  if (ec || !fs::exists(status)) return "cannot read " + path + ": no such file";
  // Folders, pipes and devices are turned away before fopen, as the size test below means
  // something only for a regular file.
  if (!fs::is_regular_file(status)) return "cannot read " + path + ": not a file";
  if (fs::file_size(path, ec) > kMaxSaveText) return path + " is far too long to be a save text";
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return "cannot read " + path + ": " + std::strerror(errno);
  std::string all;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) all.append(buf, n);
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return "cannot read " + path;
  text = std::move(all);
  return {};
}

// Keeps the game in the folder as a backup apart from the rotation before it is replaced; a
// folder without a saved game has nothing to keep. kept is the backup made.
platform::Status KeepCurrent(SaveStore& store, DatedBackups& backups, const platform::DateTime& now, BackupKind kind,
                             std::optional<DatedBackup>& kept) {
  if (!store.Values().HasKey(SavedGameMarker())) return {};
  DatedBackup made;
  if (platform::Status s = backups.Make(store, now, kind, &made); !s) return s;
  kept = made;
  return {};
}

int Replace(const Options& o, const SavedRows& rows, BackupKind kind, const std::string& what) {
  std::string dir = DataDir(o), why;
  auto store = OpenSaveStore(dir, why);
  if (!store) return Refuse(why);
  DatedBackups backups(dir);
  platform::DateTime now = Now(o);
  std::optional<DatedBackup> kept;
  if (platform::Status k = KeepCurrent(*store, backups, now, kind, kept); !k)
    return Refuse(k.Error() + "; nothing was " + what);
  if (!ReplaceSavedRows(*store, rows)) return Refuse("cannot write the saved game in " + dir + "; nothing was " + what);
  backups.Prune(kept ? kept->path : "");
  std::cerr << "zandorix: the saved game in " << dir << " was " << what;
  if (kept)
    std::cerr << "; the game before it is kept as " << kept->path << " (--restore-save " << kept->name
              << " puts it back)";
  std::cerr << "\n";
  return 0;
}

}  // namespace

int RunExportSaveJob(const Options& o) {
  std::string dir = DataDir(o), why;
  auto store = OpenExisting(dir, why);
  if (!store) return Refuse(why);
  SavedRows rows = ReadSavedRows(store->Values());
  if (!rows.count(SavedGameMarker())) return Refuse("there is no saved game in " + dir);
  // What the folder holds is checked as an import would check it, so an export always
  // imports again.
  if (std::string bad = CheckSavedRows(rows); !bad.empty())
    return Refuse("the saved game in " + dir + " cannot be exported: " + bad);
  std::string text = EncodeSaveText(rows) + "\n";
  if (o.saveFile == "-") {
    std::cout << text << std::flush;
    return std::cout ? 0 : Refuse("cannot write the save text to standard output");
  }
  if (platform::Status w = WriteTextFile(o.saveFile, text); !w) return Refuse(w.Error());
  return 0;
}

int RunImportSaveJob(const Options& o) {
  std::string text;
  if (platform::Status r = ReadSaveText(o.saveFile, text); !r) return Refuse(r.Error());
  SavedRows rows;
  if (platform::Status d = DecodeSaveText(text, rows); !d) return Refuse(d.Error() + "; the saved game is unchanged");
  return Replace(o, rows, BackupKind::BeforeImport, "replaced by the imported one");
}

int RunListSavesJob(const Options& o) {
  std::string dir = DataDir(o);
  DatedBackups backups(dir);
  auto all = backups.List();
  if (all.empty()) {
    std::cout << "no backups in " << backups.Folder() << "\n";
    return 0;
  }
  // The first column is the name --restore-save takes.
  std::printf("%-21s  %-14s  %14s  %5s  %8s  %9s\n", "backup", "kept", "money", "level", "diamonds", "size");
  for (const DatedBackup& b : all) {
    SavedRows rows;
    platform::Status read = DatedBackups::ReadRows(b.path, rows);
    std::string money = "?", level = "?", diamonds = "?";
    if (read) {
      auto m = rows.find(SavedKeyOf(&GlobalVariables::Money));
      double amount = m != rows.end() && std::holds_alternative<double>(m->second) ? std::get<double>(m->second) : 0;
      money = ShortMoneyText(amount, true);
      if (money.empty()) money = "huge";
      auto e = rows.find(SavedKeyOf(&ExperienceLogic::Experience));
      int32_t exp = e != rows.end() && std::holds_alternative<int32_t>(e->second) ? std::get<int32_t>(e->second) : 0;
      level = std::to_string(ExperienceLogic::LevelForExperience(exp));
      auto g = rows.find(SavedKeyOf(&DiamondLogic::Diamond));
      diamonds = std::to_string(
          g != rows.end() && std::holds_alternative<int32_t>(g->second) ? std::get<int32_t>(g->second) : 0);
    }
    std::printf("%-21s  %-14s  %14s  %5s  %8s  %9ju%s\n", b.name.c_str(), BackupKindText(b.kind), money.c_str(),
                level.c_str(), diamonds.c_str(), b.size, read ? "" : "  (damaged)");
  }
  return 0;
}

int RunRestoreSaveJob(const Options& o) {
  std::string dir = DataDir(o);
  DatedBackups backups(dir);
  auto b = backups.Find(o.restoreDate);
  if (!b)
    return Refuse("there is no backup of " + o.restoreDate + " in " + backups.Folder() + " (--list-saves lists them)");
  SavedRows rows;
  if (platform::Status r = DatedBackups::ReadRows(b->path, rows); !r)
    return Refuse(r.Error() + "; the saved game is unchanged");
  if (std::string bad = CheckSavedRows(rows); !bad.empty())
    return Refuse("the backup " + b->path + " is not a sound saved game: " + bad + "; the saved game is unchanged");
  // The backup is read whole before anything is written, so keeping the current game as a
  // backup cannot lose it, whatever the backup's name.
  return Replace(o, rows, BackupKind::BeforeRestore, "put back from the backup " + b->name + " (" + b->path + ")");
}
