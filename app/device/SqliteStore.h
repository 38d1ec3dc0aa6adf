#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "app/device/SqliteStatement.h"
#include "platform/Log.h"
#include "platform/Prefs.h"

// Settings of the store that tests change; the game uses the defaults.
struct SqliteStoreOptions {
  // SQLite VFS to open the store through; empty for the system's own.
  std::string vfs;
  // synchronous=FULL makes a finished save survive a power cut. Tests switch it off to show
  // that the power-cut test catches the difference.
  bool synchronousFull = true;
  // Seconds of wall time between refreshes of the backup copy (also refreshed on close).
  double backupPeriodSeconds = 180;
  // Seconds of wall time between attempts to open a file that could not be opened, and
  // between retries of a failed save when nothing new is waiting.
  double reopenPeriodSeconds = 1;
  // Seconds of wall time between checks that the file is still in its folder (also checked
  // at every save).
  double presencePeriodSeconds = 2;
  // WAL pages between automatic checkpoints. Each save adds a few pages, so the log stays a
  // few hundred kilobytes at most; tests make it smaller still so that checkpoints happen
  // inside the saves they cut.
  int walAutocheckpointPages = 64;
  // Commit waits until its own save is on the disk (or has failed), as a game that runs
  // faster than the clock needs; else a save is only waited for at the commit after it.
  bool waitForEachSave = false;
  // Saves are written by a thread of the store's own while the next frames run. Without one
  // (a browser build without threads) every commit writes its save before it returns.
  bool writerThread = true;
  // Called after a save or a backup copy reached the file (on the thread that wrote it); the
  // browser copies its files to lasting storage from here.
  std::function<void()> afterWrite;
};

// The player's preferences in one SQLite file, DIR/prefs.sqlite3, in a table that the sqlite3
// command line shows as it is:
//
//   CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value)
//
// kind is "int" (32-bit integer), "float" (single precision, kept exactly), "double" or
// "string". Reads are answered from memory; the writes of a frame are committed as one
// transaction by Commit, so a save is all or nothing.
//
// Files in DIR:
//   prefs.sqlite3 (+ -wal)      the store, WAL mode with exclusive locking
//   prefs.sqlite3.backup        a complete copy, refreshed every few minutes and at quit
//   prefs.sqlite3.damaged-DATE  a store that could not be read (or held damaged values),
//                               kept as it was found
//   prefs.sqlite3.recovered     a backup copy on its way into place (only during a start)
// The folder itself is locked (flock) for as long as a copy of the game uses it.
class SqliteStore : public platform::Prefs {
 public:
  using Value = std::variant<int32_t, float, std::string, double>;

  // Opens (or creates) the store in dir. A damaged, empty or missing store is replaced by
  // the backup copy when that copy holds a saved game, else the game starts fresh. Returns
  // null with a one-line reason when another copy of the game uses the folder or when a
  // file of the store is not a regular file; any other fault leaves a store that plays on
  // in memory, logs once and tries again.
  static std::unique_ptr<SqliteStore> Open(const std::string& dir, std::string& error,
                                           const SqliteStoreOptions& options = {});
  // Commits what is pending, refreshes the backup copy and closes the file.
  ~SqliteStore() override;

  bool HasKey(const std::string& key) const override { return values_.count(key) != 0; }
  int32_t GetInt(const std::string& key) const override { return Read<int32_t>(key); }
  float GetFloat(const std::string& key) const override { return Read<float>(key); }
  std::string GetString(const std::string& key) const override { return Read<std::string>(key); }
  double GetDouble(const std::string& key) const override { return Read<double>(key); }
  void SetInt(const std::string& key, int32_t value) override { Put(key, value); }
  void SetFloat(const std::string& key, float value) override { Put(key, value); }
  void SetString(const std::string& key, const std::string& value) override { Put(key, value); }
  void SetDouble(const std::string& key, double value) override { Put(key, value); }
  void DeleteKey(const std::string& key) override;
  // Hands every change since the last commit to the writer thread, which writes them in one
  // transaction. On failure the file keeps the last good save, the error is logged once,
  // and saving is tried again with the next change (or after reopenPeriodSeconds) until it
  // lands.
  void Commit() override;
  std::string Describe(const std::string& key) const override;
  bool RestoreFromBackup(const std::string& key, const std::string& why,
                         const std::function<bool(const Prefs& backup)>& sound) override;

  // The store file, its backup copy, and whether the last commit reached the file (waits
  // for the writer).
  const std::string& Path() const { return path_; }
  std::string BackupPath() const { return path_ + ".backup"; }
  bool Healthy();
  // Waits until the writer has tried everything committed so far, and logs what it found.
  void Flush();
  // Writes the backup copy now; false (logged) when it could not be written or when the
  // store holds a fresh game that must not replace the saved game in the backup.
  bool RefreshBackup();
  // Names used by the file layout.
  static constexpr const char* kFileName = "prefs.sqlite3";

 private:
  enum class OpenResult { Ok, Busy, Damaged, Failed };

  // A missing key, or a key of another kind, reads as the kind's zero.
  template <class T>
  T Read(const std::string& key) const {
    auto it = values_.find(key);
    const T* v = it == values_.end() ? nullptr : std::get_if<T>(&it->second);
    return v ? *v : T{};
  }

  SqliteStore(std::string dir, SqliteStoreOptions options);
  // ---- Opening (SqliteStore.cpp, "Opening")
  bool Start(std::string& error);
  bool LockFolder(std::string& why);
  void UnlockFolder();
  bool CheckFileKinds(std::string& error) const;
  OpenResult OpenFile(std::string& why);
  bool PrepareWrites(std::string& why);
  void CloseFile();
  bool LoadRows(std::string& why);
  void ReadWithoutWriting();
  // ---- Recovery ("Recovery")
  void FinishCutRecovery();
  void Recover(const std::string& head, bool keepAside);
  bool InstallBackupCopy(bool keepAside, std::string& aside, std::string& why);
  std::string SetAside(bool link, std::string& why);
  void StartFresh(const std::string& head);
  void TakeDamagedRowsFromBackup();
  const platform::MemoryPrefs* Backup();
  bool BackupHoldsAGame() { return Backup() != nullptr && !Backup()->Values().empty(); }
  std::string KeepDamagedCopy();
  // ---- Writing ("Reading and writing", "The writer")
  void Put(const std::string& key, Value v);
  void HandOver();
  void WaitForWriter();
  void StartWriter();
  void StopWriter();
  void WriterLoop();
  bool TakeHanded();
  // Without a writer thread: takes over what Commit handed and writes it here and now.
  void WriteHere();
  void Tick(bool fresh, bool stopping);
  // Runs job on the writer thread (or here, before it starts) and waits for it.
  void RunOnWriter(const std::function<void()>& job);
  // A log line from the writer, written by the game thread at its next commit.
  void Say(platform::LogLevel level, std::string text);
  void Collect();
  bool WritePending(std::string& why);
  bool Exec(const char* sql, std::string& why);
  void ReportFailure(const std::string& what);
  bool Reopen(std::chrono::steady_clock::time_point now, std::string& why);
  void CheckPresence(std::chrono::steady_clock::time_point now, bool saving);
  void RememberFile();
  // ---- The backup copy, and the last save at exit ("The backup copy")
  bool RefreshBackupQuietly();
  bool RefreshBackupLogged();
  void CloseAtExit();

  std::string dir_, path_;
  SqliteStoreOptions options_;

  // The game thread's side: what the game reads, and what changed since the last commit.
  std::map<std::string, Value> values_;
  std::set<std::string> pending_;
  std::map<std::string, std::string> damagedRows_;  // rows read at open that held no value of their kind
  // The backup copy as read when a value or the whole store had to come from it.
  std::unique_ptr<platform::MemoryPrefs> backup_;
  bool backupRead_ = false;

  // Handed between the threads, under mutex_.
  std::mutex mutex_;
  std::condition_variable wake_, settled_;
  std::map<std::string, std::optional<Value>> handed_;  // committed, not yet taken by the writer
  std::deque<std::function<void()>> jobs_;
  std::vector<std::pair<platform::LogLevel, std::string>> said_;
  bool stop_ = false, busy_ = false, healthy_ = false;
  uint64_t handedSeq_ = 0, triedSeq_ = 0;  // commits handed over, and tried by the writer
  std::atomic<bool> backupChanged_{false};
  bool threaded_ = false;
  bool inline_ = false;  // no writer thread: saves are written by Commit itself
  uint64_t writes_ = 0;  // saves and backup copies that reached the file
  std::thread writer_;

  // The writer's side (the game thread's only at the start and at exit).
  sqlite3* db_ = nullptr;
  SqliteStatement upsert_, erase_;
  int folderLock_ = -1;
  std::map<std::string, Value> mirror_;  // the game as committed, for a full rewrite
  std::set<std::string> unwritten_;      // keys committed and not yet in the file
  bool rewriteAll_ = false;              // the file may hold rows the game no longer has
  bool failing_ = false;
  bool backupFailing_ = false;
  // False while the game in memory is a fresh one that started because the store could not
  // be read although the backup copy holds a saved game: that copy must not be replaced.
  bool backupMayRefresh_ = true;
  int lastCode_ = 0;
  std::string damagedCopy_;  // where the store was kept when values came from the backup
  dev_t fileDevice_ = 0;     // the file the connection writes
  ino_t fileInode_ = 0;
  std::chrono::steady_clock::time_point lastBackup_, lastReopen_, lastAttempt_, lastPresence_;
};
