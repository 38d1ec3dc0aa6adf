#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/device/SaveStore.h"
#include "persistence/SaveKeys.h"
#include "platform/Clock.h"
#include "platform/Status.h"

// Backups a player can go back to, in DIR/backups: one per day played for the last 7 days
// and one per week (Monday to Sunday) for the last 4 weeks, each a complete SQLite file
// named after the local date and time it was made ("2026-03-05_091500.sqlite3"). Each is
// made by SQLite's backup interface from the store's own sound copy, under a temporary name
// that is renamed once the copy is on the disk.
struct DatedBackup {
  std::string path;
  std::string date;  // "YYYY-MM-DD"
  std::string time;  // "HH:MM:SS"
  int64_t day = 0;   // days since 0001-01-01
  uintmax_t size = 0;
};

class DatedBackups {
 public:
  explicit DatedBackups(std::string dataDir);
  const std::string& Folder() const { return folder_; }

  // Every backup, oldest first.
  std::vector<DatedBackup> List() const;
  // The newest backup made on date ("YYYY-MM-DD").
  std::optional<DatedBackup> OfDate(const std::string& date) const;
  // Makes a backup of the store as it stands, named after now.
  platform::Status Make(SaveStore& store, const platform::DateTime& now);
  // At a start of the game: today's backup if the store holds a saved game and today has
  // none yet, then the pruning. Problems are logged; the game plays on.
  void KeepDaily(SaveStore& store, const platform::DateTime& now);
  // Deletes every backup that neither the daily nor the weekly rule keeps, and leftovers
  // of copies that were cut off.
  void Prune(const platform::DateTime& today);

  // Reads a backup's saved game, read-only. Fails with one line when the file is not a
  // sound store.
  static platform::Status ReadRows(const std::string& path, SavedRows& rows);

 private:
  std::string folder_;
};

// The level that an amount of experience reaches on the game's level curve (for listings).
int32_t LevelForExperience(int32_t experience);
