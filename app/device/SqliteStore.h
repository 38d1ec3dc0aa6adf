#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>

#include "platform/Prefs.h"

struct sqlite3;
struct sqlite3_stmt;

// Settings of the store that tests change; the game uses the defaults.
struct SqliteStoreOptions {
  // SQLite VFS to open the store through; empty for the system's own.
  std::string vfs;
  // synchronous=FULL makes a finished save survive a power cut. Tests switch it off to show
  // that the power-cut test catches the difference.
  bool synchronousFull = true;
  // Seconds of wall time between refreshes of the backup copy (also refreshed on close).
  double backupPeriodSeconds = 180;
  // Seconds of wall time between attempts to open a file that could not be opened.
  double reopenPeriodSeconds = 1;
  // WAL pages between automatic checkpoints; 0 keeps SQLite's own (1000). Tests make it
  // small so that checkpoints happen inside the saves they cut.
  int walAutocheckpointPages = 0;
};

// The player's preferences in one SQLite file, DIR/prefs.sqlite3, in a table that the sqlite3
// command line shows as it is:
//
//   CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value)
//
// kind is "int" (32-bit integer), "float" (single precision, kept exactly), "double" or
// "string". Reads are answered from memory; the writes of a frame are committed as one
// transaction by Commit, so a save is all or nothing. One connection holds the file in WAL
// mode with exclusive locking, so a second copy of the game is refused.
class SqliteStore : public platform::Prefs {
 public:
  using Value = std::variant<int32_t, float, std::string, double>;

  // Opens (or creates) the store in dir. A damaged file is moved aside and the store goes
  // on from the backup copy, or fresh. Returns null with a one-line reason only when another
  // copy of the game holds the store; any other fault leaves a store that plays on in
  // memory, logs once and tries again at the next save.
  static std::unique_ptr<SqliteStore> Open(const std::string& dir, std::string& error,
                                           const SqliteStoreOptions& options = {});
  // Commits what is pending, refreshes the backup copy and closes the file.
  ~SqliteStore() override;

  bool HasKey(const std::string& key) const override { return values_.count(key) != 0; }
  int32_t GetInt(const std::string& key) const override;
  float GetFloat(const std::string& key) const override;
  std::string GetString(const std::string& key) const override;
  double GetDouble(const std::string& key) const override;
  void SetInt(const std::string& key, int32_t value) override { Put(key, value); }
  void SetFloat(const std::string& key, float value) override { Put(key, value); }
  void SetString(const std::string& key, const std::string& value) override { Put(key, value); }
  void SetDouble(const std::string& key, double value) override { Put(key, value); }
  void DeleteKey(const std::string& key) override;
  // Writes every change since the last commit in one transaction. On failure the file keeps
  // the last good save, the error is logged once, and the next change tries again.
  void Commit() override;
  std::string Describe(const std::string& key) const override;

  // The store file, its backup copy, and whether the last commit reached the file.
  const std::string& Path() const { return path_; }
  std::string BackupPath() const { return path_ + ".backup"; }
  bool Healthy() const { return db_ != nullptr && !failing_; }
  // Writes the backup copy now; false (logged) when it could not be written.
  bool RefreshBackup();
  // Names used by the file layout.
  static constexpr const char* kFileName = "prefs.sqlite3";

 private:
  // The last commit and the backup refresh when the store closes with the process.
  void CloseAtExit();
  SqliteStore(std::string dir, SqliteStoreOptions options);
  enum class OpenResult { Ok, Busy, Damaged, Failed };
  OpenResult OpenFile(std::string& why);
  void CloseFile();
  bool LoadRows(std::string& why);
  bool WritePending(std::string& why);
  void ReportFailure(const std::string& what);
  void MoveAsideAndRecover(const std::string& why);
  bool Exec(const char* sql, std::string& why);
  bool RefreshBackupQuietly();
  void Put(const std::string& key, Value v);

  std::string dir_, path_;
  SqliteStoreOptions options_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  std::map<std::string, Value> values_;
  std::set<std::string> pending_;  // keys changed (or deleted) since the last good commit
  bool changedSinceAttempt_ = false;
  bool rewriteAll_ = false;  // the file may hold rows the game no longer has
  bool failing_ = false;
  bool backupFailing_ = false;
  int lastCode_ = 0;
  std::chrono::steady_clock::time_point lastBackup_;
  std::chrono::steady_clock::time_point lastReopen_;
};
