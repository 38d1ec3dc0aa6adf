#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/device/SaveStore.h"
#include "persistence/SaveKeys.h"
#include "platform/Clock.h"
#include "platform/Status.h"

// Backups a player can go back to, in DIR/backups, each a complete SQLite file named after
// the local date and time it was made ("2026-03-05_091500.sqlite3"). Each is made by SQLite's
// backup interface from the store's own sound copy, under a temporary name that is renamed
// once the copy is on the disk.
//
// Two sets, pruned apart:
//  - the rotation: the game as a day began, made at the first start of each day. Kept: the
//    newest of each of the 7 latest days that hold one, and the newest of each of the 4
//    latest weeks (Monday to Sunday) that hold one.
//  - the games an import or a restore replaced ("2026-03-05_091500.before-import.sqlite3",
//    ".before-restore"). Kept: every one made on the 7 latest days that hold any backup, and
//    the 10 newest.
// Both count days that hold backups, not days of the calendar, so no setting of the clock
// deletes a backup by its date alone; and the backup just made is never pruned with it.
enum class BackupKind { DayStart, BeforeImport, BeforeRestore };

struct DatedBackup {
  std::string path;
  std::string name;  // "YYYY-MM-DD_HHMMSS", or "..._HHMMSS-N" for the N-th of one second
  std::string date;  // "YYYY-MM-DD"
  std::string time;  // "HH:MM:SS"
  int copy = 1;      // N of the name
  int64_t day = 0;   // days since 0001-01-01
  BackupKind kind = BackupKind::DayStart;
  uintmax_t size = 0;
};

// What a backup name says: true for "YYYY-MM-DD_HHMMSS" or "YYYY-MM-DD_HHMMSS-N" (N from 2 to
// 999) of a real date and time.
bool IsBackupName(const std::string& name);
// What --list-saves shows of a backup's kind.
const char* BackupKindText(BackupKind kind);

class DatedBackups {
 public:
  explicit DatedBackups(std::string dataDir);
  const std::string& Folder() const { return folder_; }

  // Every backup, oldest first (by the date and time of its name).
  std::vector<DatedBackup> List() const;
  // The backup a player asks for: by its name as List gives it, or by a date ("YYYY-MM-DD"),
  // the newest of that day.
  std::optional<DatedBackup> Find(const std::string& nameOrDate) const;
  // Makes a backup of the store as it stands, named after now (with "-N" when a backup of
  // that very second exists); made tells which file holds it.
  platform::Status Make(SaveStore& store, const platform::DateTime& now, BackupKind kind, DatedBackup* made = nullptr);
  // At a start of the game: the day's backup if the store holds a saved game and the day has
  // none in the rotation yet, then the pruning. Problems are logged; the game plays on.
  void KeepDaily(SaveStore& store, const platform::DateTime& now);
  // Deletes every backup that neither set keeps (justMade is always kept), and leftovers of
  // copies that were cut off.
  void Prune(const std::string& justMade = "");

  // Reads a backup's saved game, read-only. Fails with one line when the file is not a
  // sound store.
  static platform::Status ReadRows(const std::string& path, SavedRows& rows);

 private:
  std::string folder_;
};
