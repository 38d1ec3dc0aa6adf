#include "app/device/SqliteCopy.h"

#include <sqlite3.h>

#include <filesystem>

void RemoveDatabaseFile(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code gone;
  for (const char* side : {"", "-journal", "-wal", "-shm"})
    if (!fs::is_directory(fs::symlink_status(path + side, gone)))  // never a folder of that name
      fs::remove(path + side, gone);
}

platform::Status CopyDatabase(sqlite3* from, const std::string& path, const char* vfs) {
  RemoveDatabaseFile(path);
  sqlite3* dest = nullptr;
  // No journal while the copy is made: a failed copy is thrown away, never rolled back.
  int rc = sqlite3_open_v2(path.c_str(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs);
  if (rc == SQLITE_OK) rc = sqlite3_exec(dest, "PRAGMA journal_mode=OFF", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_backup* b = sqlite3_backup_init(dest, "main", from, "main");
    if (!b) {
      rc = sqlite3_errcode(dest);
    } else {
      const int step = sqlite3_backup_step(b, -1);
      // finish gives the step's error too, and leaves it on dest for its message.
      rc = sqlite3_backup_finish(b);
      if (rc == SQLITE_OK && step != SQLITE_DONE) rc = step;
    }
  }
  // The copy takes the source's log flag with its first page: cleared, so the copy is a file of
  // its own.
  if (rc == SQLITE_OK) rc = sqlite3_exec(dest, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
  // SQLite's own words where the connection keeps them, else the code's.
  std::string why =
      rc == SQLITE_OK ? "" : (dest && sqlite3_errcode(dest) != SQLITE_OK ? sqlite3_errmsg(dest) : sqlite3_errstr(rc));
  const int closed = sqlite3_close(dest);
  if (rc == SQLITE_OK && closed != SQLITE_OK) {
    rc = closed;
    why = sqlite3_errstr(closed);
  }
  if (rc == SQLITE_OK) return {};
  RemoveDatabaseFile(path);
  return "cannot copy the database into " + path + ": " + why;
}
