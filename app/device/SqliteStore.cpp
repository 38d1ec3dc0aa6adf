#include "app/device/SqliteStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>

#include "platform/NumberText.h"
#include "platform/Services.h"

namespace fs = std::filesystem;

namespace {

// A float column that an edited file may hold out of range keeps its sign as an infinity.
float NarrowToFloat(double d) {
  if (std::isnan(d)) return std::numeric_limits<float>::quiet_NaN();
  if (d > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  if (d < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(d);
}

int32_t NarrowToInt(sqlite3_int64 v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

std::string LocalStamp() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

bool SyncPath(const std::string& path, bool directory) {
  int fd = ::open(path.c_str(), directory ? O_RDONLY | O_DIRECTORY : O_RDONLY);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool IsBusy(int code) { return (code & 0xFF) == SQLITE_BUSY || (code & 0xFF) == SQLITE_LOCKED; }
bool IsDamage(int code) { return (code & 0xFF) == SQLITE_NOTADB || (code & 0xFF) == SQLITE_CORRUPT; }

const char* KindName(const SqliteStore::Value& v) {
  switch (v.index()) {
    case 0:
      return "int";
    case 1:
      return "float";
    case 2:
      return "string";
    default:
      return "double";
  }
}

}  // namespace

SqliteStore::SqliteStore(std::string dir, SqliteStoreOptions options)
    : dir_(std::move(dir)), path_(dir_ + "/" + kFileName), options_(std::move(options)) {
  lastBackup_ = std::chrono::steady_clock::now();
  lastReopen_ = lastBackup_;
}

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& dir, std::string& error,
                                               const SqliteStoreOptions& options) {
  std::unique_ptr<SqliteStore> store(new SqliteStore(dir, options));
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    store->ReportFailure("Cannot create the data directory " + dir + ": " + ec.message());
    return store;
  }
  std::string why;
  switch (store->OpenFile(why)) {
    case OpenResult::Ok:
      if (store->LoadRows(why)) return store;
      store->MoveAsideAndRecover(why);
      return store;
    case OpenResult::Busy:
      error = "another copy of the game is already using " + dir + " (" + kFileName +
              " is locked); close it before starting a second one";
      return nullptr;
    case OpenResult::Damaged:
      store->MoveAsideAndRecover(why);
      return store;
    case OpenResult::Failed:
      break;
  }
  store->CloseFile();
  store->ReportFailure("Cannot write the saved game " + store->path_ + ": " + why);
  // Still show the player the progress the file holds, read as it was last closed.
  sqlite3* ro = nullptr;
  std::string uri = "file:" + store->path_ + "?immutable=1";
  if (fs::exists(store->path_, ec) &&
      sqlite3_open_v2(uri.c_str(), &ro, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
    std::swap(store->db_, ro);
    std::string ignored;
    store->LoadRows(ignored);
    std::swap(store->db_, ro);
  }
  sqlite3_close(ro);
  return store;
}

SqliteStore::~SqliteStore() {
  // Called at the very end of the process, when the game's log may be gone: faults of the
  // last commit and of the backup go to standard error. Nothing may escape a destructor.
  try {
    CloseAtExit();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Cannot close the saved game %s: %s\n", path_.c_str(), e.what());
  }
}

void SqliteStore::CloseAtExit() {
  if (db_ && !pending_.empty()) {
    std::string why;
    if (!WritePending(why)) {
      std::fprintf(stderr, "Cannot write the saved game %s at quit: %s\n", path_.c_str(), why.c_str());
      failing_ = true;
    }
  }
  if (db_ && !failing_ && !RefreshBackupQuietly()) {
    std::fprintf(stderr, "Cannot refresh the backup copy %s at quit\n", BackupPath().c_str());
  }
  CloseFile();
}

// ---- Opening ----------------------------------------------------------------------------

bool SqliteStore::Exec(const char* sql, std::string& why) {
  char* msg = nullptr;
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &msg);
  if (rc != SQLITE_OK) {
    why = msg ? msg : sqlite3_errstr(rc);
    lastCode_ = sqlite3_extended_errcode(db_);
  }
  sqlite3_free(msg);
  return rc == SQLITE_OK;
}

SqliteStore::OpenResult SqliteStore::OpenFile(std::string& why) {
  CloseFile();
  const char* vfs = options_.vfs.empty() ? nullptr : options_.vfs.c_str();
  int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, vfs);
  auto fail = [&](int code) {
    if (why.empty()) why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    CloseFile();
    if (IsBusy(code)) return OpenResult::Busy;
    if (IsDamage(code)) return OpenResult::Damaged;
    return OpenResult::Failed;
  };
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_extended_result_codes(db_, 1);
  lastCode_ = SQLITE_OK;
  // Exclusive locking first: the switch to WAL then takes the lock for good and keeps the
  // WAL index in memory, so a second copy of the game cannot open the file at all.
  if (!Exec("PRAGMA locking_mode=EXCLUSIVE", why)) return fail(lastCode_);
  // The quick integrity check and the table's shape come before anything is written, so a
  // damaged file is moved aside exactly as it was found.
  sqlite3_stmt* st = nullptr;
  rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st, nullptr);
  std::string verdict;
  if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
    verdict = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    rc = SQLITE_OK;
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_OK) return fail(sqlite3_extended_errcode(db_));
  if (verdict != "ok") {
    why = "integrity check: " + verdict;
    return fail(SQLITE_CORRUPT);
  }
  rc = sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master WHERE name = 'prefs'", -1, &st, nullptr);
  bool haveTable = rc == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) > 0;
  sqlite3_finalize(st);
  if (haveTable) {
    rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs LIMIT 0", -1, &st, nullptr);
    sqlite3_finalize(st);
    if (rc != SQLITE_OK) {
      why = std::string("not a preferences table: ") + sqlite3_errmsg(db_);
      return fail(SQLITE_CORRUPT);
    }
  }
  rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &st, nullptr);
  std::string mode;
  if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
    mode = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    rc = SQLITE_OK;
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_OK) return fail(sqlite3_extended_errcode(db_));
  if (mode != "wal") {
    why = "the file cannot be switched to write-ahead logging (is it read-only?)";
    return fail(SQLITE_READONLY);
  }
  if (!Exec(options_.synchronousFull ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF", why) ||
      !Exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value)", why))
    return fail(lastCode_);
  if (options_.walAutocheckpointPages > 0) sqlite3_wal_autocheckpoint(db_, options_.walAutocheckpointPages);
  if (sqlite3_prepare_v2(db_,
                         "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                         "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                         -1, &upsert_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &erase_, nullptr) != SQLITE_OK) {
    why = std::string("not a preferences table: ") + sqlite3_errmsg(db_);
    return fail(SQLITE_CORRUPT);
  }
  return OpenResult::Ok;
}

void SqliteStore::CloseFile() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(erase_);
  upsert_ = erase_ = nullptr;
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

bool SqliteStore::LoadRows(std::string& why) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &st, nullptr) != SQLITE_OK) {
    why = std::string("not a preferences table: ") + sqlite3_errmsg(db_);
    return false;
  }
  std::map<std::string, Value> rows;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    auto* kind = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    if (!k || !kind) continue;
    std::string key(k, static_cast<size_t>(sqlite3_column_bytes(st, 0)));
    std::string_view kd(kind);
    // A row of an unknown kind is not the game's and reads as missing.
    if (kd == "int") {
      rows[key] = NarrowToInt(sqlite3_column_int64(st, 2));
    } else if (kd == "float") {
      rows[key] = NarrowToFloat(sqlite3_column_double(st, 2));
    } else if (kd == "double") {
      rows[key] = sqlite3_column_double(st, 2);
    } else if (kd == "string") {
      auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
      rows[key] = t ? std::string(t, static_cast<size_t>(sqlite3_column_bytes(st, 2))) : std::string();
    }
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) {
    why = sqlite3_errmsg(db_);
    return false;
  }
  values_ = std::move(rows);
  return true;
}

void SqliteStore::MoveAsideAndRecover(const std::string& why) {
  CloseFile();
  std::error_code ec;
  std::string aside = path_ + ".damaged-" + LocalStamp();
  for (int n = 2; fs::exists(aside, ec); ++n) aside = path_ + ".damaged-" + LocalStamp() + "-" + std::to_string(n);
  fs::rename(path_, aside, ec);
  if (ec) {
    ReportFailure("The saved game " + path_ + " is damaged (" + why + ") and cannot be moved aside: " + ec.message());
    return;
  }
  for (const char* side : {"-wal", "-shm"})
    if (fs::exists(path_ + side, ec)) fs::rename(path_ + side, aside + side, ec);
  SyncPath(dir_, true);

  std::string head = "The saved game " + path_ + " was damaged (" + why + "); it is kept as " + aside;
  std::string backup = BackupPath(), again;
  if (fs::exists(backup, ec)) {
    fs::copy_file(backup, path_, ec);
    if (!ec && OpenFile(again) == OpenResult::Ok && LoadRows(again)) {
      platform::Env().log.Error(head + " and the game goes on from the backup copy " + backup);
      return;
    }
    CloseFile();
    fs::remove(path_, ec);  // only the copy of the backup; the backup itself stays
    fs::remove(path_ + "-wal", ec);
  }
  values_.clear();
  std::string fresh;
  if (OpenFile(fresh) != OpenResult::Ok) {
    CloseFile();
    platform::Env().log.Error(head + "; no sound backup copy, the game starts fresh");
    ReportFailure("Cannot write the saved game " + path_ + ": " + fresh);
    return;
  }
  platform::Env().log.Error(head + "; no sound backup copy " + backup + ", the game starts fresh");
}

// ---- Reading and writing ----------------------------------------------------------------

int32_t SqliteStore::GetInt(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return 0;
  auto* v = std::get_if<int32_t>(&it->second);
  return v ? *v : 0;
}

float SqliteStore::GetFloat(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return 0;
  auto* v = std::get_if<float>(&it->second);
  return v ? *v : 0.0f;
}

std::string SqliteStore::GetString(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return {};
  auto* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string();
}

double SqliteStore::GetDouble(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return 0;
  auto* v = std::get_if<double>(&it->second);
  return v ? *v : 0.0;
}

std::string SqliteStore::Describe(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return "";
  const Value& v = it->second;
  if (auto* i = std::get_if<int32_t>(&v)) return platform::ShortestText(*i);
  if (auto* f = std::get_if<float>(&v)) return platform::ShortestText(*f);
  if (auto* d = std::get_if<double>(&v)) return platform::ShortestText(*d);
  return std::get<std::string>(v);
}

void SqliteStore::Put(const std::string& key, Value v) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == v) return;  // unchanged: nothing to write
  values_[key] = std::move(v);
  pending_.insert(key);
  changedSinceAttempt_ = true;
}

void SqliteStore::DeleteKey(const std::string& key) {
  if (values_.erase(key) == 0) return;
  pending_.insert(key);
  changedSinceAttempt_ = true;
}

bool SqliteStore::WritePending(std::string& why) {
  if (!Exec("BEGIN IMMEDIATE", why)) return false;
  if (rewriteAll_ && !Exec("DELETE FROM prefs", why)) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  for (const std::string& key : pending_) {
    auto it = values_.find(key);
    sqlite3_stmt* st = it == values_.end() ? erase_ : upsert_;
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (it != values_.end()) {
      const Value& v = it->second;
      sqlite3_bind_text(st, 2, KindName(v), -1, SQLITE_STATIC);
      if (auto* i = std::get_if<int32_t>(&v))
        sqlite3_bind_int64(st, 3, *i);
      else if (auto* f = std::get_if<float>(&v))
        sqlite3_bind_double(st, 3, static_cast<double>(*f));
      else if (auto* d = std::get_if<double>(&v))
        sqlite3_bind_double(st, 3, *d);
      else {
        auto& s = std::get<std::string>(v);
        sqlite3_bind_text(st, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      }
    }
    if (sqlite3_step(st) != SQLITE_DONE) {
      why = sqlite3_errmsg(db_);
      sqlite3_reset(st);
      if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return false;
    }
    sqlite3_reset(st);
  }
  if (!Exec("COMMIT", why)) {
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  pending_.clear();
  rewriteAll_ = false;
  return true;
}

void SqliteStore::ReportFailure(const std::string& what) {
  if (failing_) return;
  failing_ = true;
  platform::Env().log.Error(what + "; the game plays on and tries again at the next save");
}

void SqliteStore::Commit() {
  auto now = std::chrono::steady_clock::now();
  if (!pending_.empty() && changedSinceAttempt_) {
    changedSinceAttempt_ = false;
    std::string why;
    if (!db_) {
      // The file could not be opened before: try again, at most once a second.
      if (std::chrono::duration<double>(now - lastReopen_).count() < options_.reopenPeriodSeconds) {
        changedSinceAttempt_ = true;
        return;
      }
      lastReopen_ = now;
      std::error_code ec;
      fs::create_directories(dir_, ec);
      OpenResult r = OpenFile(why);
      if (r == OpenResult::Damaged) {
        // What memory holds is newer than any backup: keep the damaged file and start a
        // new one with the game's present state.
        std::map<std::string, Value> keep = values_;
        MoveAsideAndRecover(why);
        values_ = std::move(keep);
        r = db_ ? OpenResult::Ok : OpenResult::Failed;
      }
      if (r != OpenResult::Ok) {
        CloseFile();
        ReportFailure("Cannot write the saved game " + path_ + ": " + why);
        return;
      }
      // The next transaction writes the whole present state over whatever the file held.
      rewriteAll_ = true;
      for (auto& [key, v] : values_) pending_.insert(key);
    }
    if (!WritePending(why)) {
      ReportFailure("Cannot write the saved game " + path_ + ": " + why);
      return;
    }
    if (failing_) {
      failing_ = false;
      platform::Env().log.Info("The game is saved again in " + path_);
    }
  }
  if (db_ && !failing_ && pending_.empty() &&
      std::chrono::duration<double>(now - lastBackup_).count() >= options_.backupPeriodSeconds)
    RefreshBackup();
}

// ---- The backup copy --------------------------------------------------------------------

bool SqliteStore::RefreshBackupQuietly() {
  lastBackup_ = std::chrono::steady_clock::now();
  if (!db_) return false;
  std::string fresh = BackupPath() + "-new";
  std::error_code ec;
  fs::remove(fresh, ec);
  sqlite3* dest = nullptr;
  bool ok = sqlite3_open_v2(fresh.c_str(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
            sqlite3_exec(dest, "PRAGMA journal_mode=OFF", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (ok) {
    sqlite3_backup* b = sqlite3_backup_init(dest, "main", db_, "main");
    ok = b && sqlite3_backup_step(b, -1) == SQLITE_DONE;
    ok = sqlite3_backup_finish(b) == SQLITE_OK && ok;
  }
  ok = sqlite3_close(dest) == SQLITE_OK && ok;
  // The copy replaces the old one only once it is complete on the disk.
  ok = ok && SyncPath(fresh, false);
  if (ok) {
    fs::rename(fresh, BackupPath(), ec);
    ok = !ec && SyncPath(dir_, true);
  }
  if (!ok) fs::remove(fresh, ec);
  return ok;
}

bool SqliteStore::RefreshBackup() {
  bool ok = RefreshBackupQuietly();
  if (!ok && !backupFailing_) platform::Env().log.Warning("Cannot refresh the backup copy " + BackupPath());
  backupFailing_ = !ok;
  return ok;
}
