#include "app/device/SqliteStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>

#include "app/device/SqliteCopy.h"
#include "platform/NumberText.h"
#include "platform/Services.h"
#include "platform/WholeFile.h"

namespace fs = std::filesystem;
using platform::Env;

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

// Size of a regular file, 0 when it is absent.
uintmax_t SizeOf(const std::string& path) {
  std::error_code ec;
  uintmax_t n = fs::file_size(path, ec);
  return ec ? 0 : n;
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// A name beside path for a copy that must not replace anything: path.damaged-DATE[-n].
std::string FreeAsideName(const std::string& path) {
  std::string stamp = LocalStamp(), aside = path + ".damaged-" + stamp;
  for (int n = 2; Exists(aside) || Exists(aside + "-wal"); ++n)
    aside = path + ".damaged-" + stamp + "-" + std::to_string(n);
  return aside;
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

// One row of the table. False for a row that is not the game's (unknown kind, no key): it
// reads as missing. A row of a known kind whose value is of no use for that kind gives the
// kind's zero and says why in `damage`.
bool ParseRow(const SqliteStatement& st, std::string& key, SqliteStore::Value& v, std::string& damage) {
  if (st.Type(0) == SQLITE_NULL || st.Type(1) == SQLITE_NULL) return false;
  key = st.Text(0);
  std::string kind = st.Text(1);
  int type = st.Type(2);
  bool number = type == SQLITE_INTEGER || type == SQLITE_FLOAT;
  auto what = [&](const char* wanted) {
    damage = std::string(type == SQLITE_NULL   ? "no value"
                         : type == SQLITE_TEXT ? "text"
                                               : "bytes") +
             " where " + wanted + " belongs";
  };
  if (kind == "int") {
    v = number ? NarrowToInt(st.Int(2)) : 0;
    if (!number) what("a whole number");
  } else if (kind == "float") {
    v = number ? NarrowToFloat(st.Real(2)) : 0.0f;
    if (!number) what("a number");
  } else if (kind == "double") {
    v = number ? st.Real(2) : 0.0;
    if (!number) what("a number");
  } else if (kind == "string") {
    v = st.Text(2);
    if (type == SQLITE_NULL) what("a text");
  } else {
    return false;
  }
  return true;
}

// Reads every row of a store file that this process does not write: the backup copy, or a
// store that cannot be written. Sound rows go to `rows`; false (with why) when the file is
// not a sound store.
bool ReadRows(const std::string& file, int flags, platform::MemoryPrefs& rows, std::string& why) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "not a regular file";
    return false;
  }
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(file.c_str(), &db, flags, nullptr) == SQLITE_OK;
  std::string verdict;
  ok = ok && sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
  int rc = ok ? SqliteStatement::FirstText(db, "PRAGMA quick_check", verdict) : SQLITE_ERROR;
  if (rc != SQLITE_ROW && (flags & SQLITE_OPEN_READONLY) && Exists(file)) {
    // A copy made from the store carries its WAL flag, which a reading connection cannot
    // follow without writing the WAL index: read it as a writer that writes nothing.
    sqlite3_close(db);
    return ReadRows(file, SQLITE_OPEN_READWRITE, rows, why);
  }
  ok = rc == SQLITE_ROW && verdict == "ok";
  if (ok) {
    SqliteStatement q(db, "SELECT key, kind, value FROM prefs");
    rc = SQLITE_OK;
    std::string key, damage;
    SqliteStore::Value v;
    while ((rc = q.Step()) == SQLITE_ROW) {
      damage.clear();
      if (!ParseRow(q, key, v, damage) || !damage.empty()) continue;
      std::visit(
          [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, int32_t>) rows.SetInt(key, x);
            if constexpr (std::is_same_v<T, float>) rows.SetFloat(key, x);
            if constexpr (std::is_same_v<T, double>) rows.SetDouble(key, x);
            if constexpr (std::is_same_v<T, std::string>) rows.SetString(key, x);
          },
          v);
    }
    ok = rc == SQLITE_DONE;
  }
  if (!ok) why = verdict.empty() || verdict == "ok" ? (db ? sqlite3_errmsg(db) : "cannot open") : verdict;
  sqlite3_close(db);
  return ok;
}

}  // namespace

SqliteStore::SqliteStore(std::string dir, SqliteStoreOptions options)
    : dir_(std::move(dir)), path_(dir_ + "/" + kFileName), options_(std::move(options)) {
  lastBackup_ = std::chrono::steady_clock::now();
  lastReopen_ = lastAttempt_ = lastPresence_ = lastBackup_;
}

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& dir, std::string& error,
                                               const SqliteStoreOptions& options) {
  std::unique_ptr<SqliteStore> store(new SqliteStore(dir, options));
  if (!store->Start(error)) return nullptr;
  if (options.writerThread) {
    store->StartWriter();
  } else {
    store->mirror_ = store->values_;
    store->inline_ = true;
  }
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
  UnlockFolder();
}

// ---- Opening ----------------------------------------------------------------------------

bool SqliteStore::Start(std::string& error) {
  std::error_code ec;
  fs::create_directories(dir_, ec);
  if (ec) {
    ReportFailure("Cannot create the data directory " + dir_ + ": " + ec.message());
    return true;
  }
  if (!LockFolder(error) || !CheckFileKinds(error)) return false;
  FinishCutRecovery();
  bool hadFile = SizeOf(path_) > 0 || SizeOf(path_ + "-wal") > 0;
  std::string found = hadFile ? "holds no saved game" : Exists(path_) ? "is empty" : "is missing";
  std::string why;
  switch (OpenFile(why)) {
    case OpenResult::Ok:
      if (!LoadRows(why)) {
        Recover("The saved game " + path_ + " was damaged (" + why + ")", true);
      } else if (values_.empty() && BackupHoldsAGame()) {
        Recover("The saved game " + path_ + " " + found, hadFile);
      } else {
        TakeDamagedRowsFromBackup();
        if (PrepareWrites(why)) {
          RememberFile();
        } else {
          // Read, but not writable (a full disk, say): the game plays on what it read.
          CloseFile();
          ReportFailure("Cannot write the saved game " + path_ + ": " + why);
        }
      }
      return true;
    case OpenResult::Busy:
      error = "another copy of the game is already using " + dir_ + " (" + kFileName +
              " is locked); close it before starting a second one";
      return false;
    case OpenResult::Damaged:
      Recover("The saved game " + path_ + " was damaged (" + why + ")", true);
      return true;
    case OpenResult::Failed:
      break;
  }
  CloseFile();
  ReportFailure("Cannot write the saved game " + path_ + ": " + why);
  ReadWithoutWriting();
  return true;
}

// One copy of the game per data folder. The lock is taken on the folder before anything
// opens the store, so of two copies started together exactly one goes on (SQLite's own
// locks, taken step by step, could refuse both).
bool SqliteStore::LockFolder(std::string& why) {
  UnlockFolder();
  int fd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;  // nothing to lock yet: opening the store says what is wrong
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int e = errno;
    ::close(fd);
    if (e != EWOULDBLOCK) return true;  // a file system without locks: SQLite's lock remains
    why = "another copy of the game is already using " + dir_ + " (" + kFileName +
          " is locked); close it before starting a second one";
    return false;
  }
  folderLock_ = fd;
  return true;
}

void SqliteStore::UnlockFolder() {
  if (folderLock_ >= 0) ::close(folderLock_);
  folderLock_ = -1;
}

// Only regular files are opened: a FIFO or a device in place of the store would block the
// start or feed it without end.
bool SqliteStore::CheckFileKinds(std::string& error) const {
  for (const std::string& file : {path_, path_ + "-wal", BackupPath()}) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) continue;  // absent (or a dangling link): nothing to read
    if (S_ISREG(st.st_mode)) continue;
    const char* kind = S_ISDIR(st.st_mode)    ? "a folder"
                       : S_ISFIFO(st.st_mode) ? "a FIFO"
                       : S_ISSOCK(st.st_mode) ? "a socket"
                                              : "a device";
    error = file + " is " + kind + ", not a saved game; move it away and start the game again";
    return false;
  }
  return true;
}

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
  std::string verdict;
  rc = SqliteStatement::FirstText(db_, "PRAGMA quick_check", verdict);
  if (rc != SQLITE_ROW) return fail(sqlite3_extended_errcode(db_));
  if (verdict != "ok") {
    why = "integrity check: " + verdict;
    return fail(SQLITE_CORRUPT);
  }
  std::string tables;
  SqliteStatement::FirstText(db_, "SELECT count(*) FROM sqlite_master WHERE name = 'prefs'", tables);
  if (tables != "0" && !SqliteStatement(db_, "SELECT key, kind, value FROM prefs LIMIT 0").Ok()) {
    why = std::string("not a preferences table: ") + sqlite3_errmsg(db_);
    return fail(SQLITE_CORRUPT);
  }
  std::string mode;
  rc = SqliteStatement::FirstText(db_, "PRAGMA journal_mode=WAL", mode);
  if (rc != SQLITE_ROW) return fail(sqlite3_extended_errcode(db_));
  if (mode != "wal") {
    why = "the file cannot be switched to write-ahead logging (is it read-only?)";
    return fail(SQLITE_READONLY);
  }
  // The log is cut back to this size whenever a checkpoint empties it.
  if (!Exec(options_.synchronousFull ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF", why) ||
      !Exec("PRAGMA journal_size_limit=262144", why))
    return fail(lastCode_);
  if (options_.walAutocheckpointPages > 0) sqlite3_wal_autocheckpoint(db_, options_.walAutocheckpointPages);
  return OpenResult::Ok;
}

// The table (when the file is new) and the two statements every save uses.
bool SqliteStore::PrepareWrites(std::string& why) {
  if (!Exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value)", why))
    return false;
  upsert_.Prepare(db_,
                  "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                  "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
  erase_.Prepare(db_, "DELETE FROM prefs WHERE key = ?1");
  if (!upsert_.Ok() || !erase_.Ok()) {
    why = std::string("not a preferences table: ") + sqlite3_errmsg(db_);
    return false;
  }
  return true;
}

void SqliteStore::CloseFile() {
  upsert_.Finalize();
  erase_.Finalize();
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

bool SqliteStore::LoadRows(std::string& why) {
  std::map<std::string, Value> rows;
  damagedRows_.clear();
  std::string tables;
  SqliteStatement::FirstText(db_, "SELECT count(*) FROM sqlite_master WHERE name = 'prefs'", tables);
  if (tables == "0") {  // a new or empty file
    values_.clear();
    return true;
  }
  SqliteStatement st(db_, "SELECT key, kind, value FROM prefs");
  if (!st.Ok()) {
    why = std::string("not a preferences table: ") + sqlite3_errmsg(db_);
    return false;
  }
  int rc;
  std::string key, damage;
  Value v;
  while ((rc = st.Step()) == SQLITE_ROW) {
    damage.clear();
    if (!ParseRow(st, key, v, damage)) continue;
    rows[key] = std::move(v);
    if (!damage.empty()) damagedRows_[key] = damage;
  }
  if (rc != SQLITE_DONE) {
    why = sqlite3_errmsg(db_);
    return false;
  }
  values_ = std::move(rows);
  return true;
}

// The store cannot be written: show the player the progress it holds all the same. A copy
// of the file and its log is read in a scratch folder, so what the log holds counts and
// the name of the data folder needs no escaping.
void SqliteStore::ReadWithoutWriting() {
  platform::MemoryPrefs rows;
  std::string why;
  std::error_code ec;
  bool read = false;
  if (Exists(path_)) {
    std::string scratch = (fs::temp_directory_path(ec) / "zandorix-read-XXXXXX").string();
    if (!ec && ::mkdtemp(scratch.data()) != nullptr) {
      bool copied = true;
      for (const char* side : {"", "-wal"})
        if (Exists(path_ + side)) copied = fs::copy_file(path_ + side, scratch + "/" + kFileName + side, ec) && copied;
      read = copied && ReadRows(scratch + "/" + kFileName, SQLITE_OPEN_READWRITE, rows, why);
      fs::remove_all(scratch, ec);
    }
    if (!read) read = ReadRows(path_, SQLITE_OPEN_READONLY, rows, why);
  }
  if (read && !rows.Values().empty()) {
    values_ = rows.Values();
  } else if (BackupHoldsAGame()) {
    values_ = Backup()->Values();
    Env().log.Warning("The game goes on from the backup copy " + BackupPath());
  }
  damagedRows_.clear();
}

// ---- Recovery ---------------------------------------------------------------------------
//
// The backup copy goes into place in steps that each leave one sound copy on the disk:
//   1. copied to prefs.sqlite3.recovering, synced, renamed to prefs.sqlite3.recovered and
//      the folder synced: a complete copy now stands beside the damaged store;
//   2. the damaged store is linked to prefs.sqlite3.damaged-DATE and its log renamed with
//      it, so the log can never be applied to the copy;
//   3. prefs.sqlite3.recovered is renamed to prefs.sqlite3 and the folder synced.
// A start that finds prefs.sqlite3.recovered was cut after step 1: it finishes 2 and 3.

void SqliteStore::FinishCutRecovery() {
  std::error_code ec;
  fs::remove(path_ + ".recovering", ec);
  std::string done = path_ + ".recovered";
  if (!Exists(done)) return;
  std::string why, aside;
  bool kept = SizeOf(path_) == 0 && SizeOf(path_ + "-wal") == 0;
  if (!kept) kept = !(aside = SetAside(true, why)).empty();
  if (kept) {
    fs::remove(path_ + "-shm", ec);
    platform::Status moved = platform::MoveIntoPlace(done, path_);
    kept = moved.Ok();
    why = moved.Error();
  }
  if (kept) {
    Env().log.Warning("An earlier start was stopped while it put the backup copy in place of " + path_ +
                      "; that is finished now" +
                      (aside.empty() ? "" : " (the store it replaced is kept as " + aside + ")"));
  } else {
    Env().log.Error("Cannot finish putting the backup copy in place of " + path_ + ": " + why);
  }
}

// Keeps the store (and its log) under a free .damaged-DATE name: linked, so the store keeps
// its own name until something replaces it, or renamed. Returns the name, empty on failure.
std::string SqliteStore::SetAside(bool link, std::string& why) {
  std::error_code ec;
  std::string aside = FreeAsideName(path_);
  if (Exists(path_)) {
    if (!link) {
      if (platform::Status moved = platform::MoveAside(path_, aside); !moved) {
        why = moved.Error();
        return {};
      }
    } else if (::link(path_.c_str(), aside.c_str()) != 0 && !fs::copy_file(path_, aside, ec)) {
      why = ec.message();
      return {};
    }
  }
  if (Exists(path_ + "-wal")) {
    if (platform::Status moved = platform::MoveAside(path_ + "-wal", aside + "-wal"); !moved) {
      why = moved.Error();
      return {};
    }
  }
  fs::remove(path_ + "-shm", ec);
  (void)platform::SyncFolder(dir_);  // the link and the removal; the renames synced it already
  return aside;
}

bool SqliteStore::InstallBackupCopy(bool keepAside, std::string& aside, std::string& why) {
  std::error_code ec;
  std::string copy = path_ + ".recovering", done = path_ + ".recovered";
  fs::remove(copy, ec);
  if (!fs::copy_file(BackupPath(), copy, fs::copy_options::overwrite_existing, ec)) {
    why = ec.message();
    fs::remove(copy, ec);
    return false;
  }
  if (platform::Status moved = platform::MoveIntoPlace(copy, done); !moved) {
    why = moved.Error();
    fs::remove(copy, ec);
    return false;
  }
  if (keepAside) {
    aside = SetAside(true, why);
    if (aside.empty()) return false;  // the copy stays ready for the next start
  } else {
    fs::remove(path_ + "-wal", ec);  // only what this start wrote
    fs::remove(path_ + "-shm", ec);
  }
  if (platform::Status moved = platform::MoveIntoPlace(done, path_); !moved) {
    why = moved.Error();
    return false;
  }
  return true;
}

// The store cannot give the saved game (damaged, empty or missing): the backup copy takes
// its place when it holds one, else the game starts fresh. head says what was found.
void SqliteStore::Recover(const std::string& head, bool keepAside) {
  CloseFile();
  values_.clear();
  damagedRows_.clear();
  std::string backup = BackupPath();
  if (BackupHoldsAGame()) {
    std::string aside, why;
    if (InstallBackupCopy(keepAside, aside, why) && OpenFile(why) == OpenResult::Ok && LoadRows(why) &&
        PrepareWrites(why)) {
      RememberFile();
      TakeDamagedRowsFromBackup();
      Env().log.Error(head + (aside.empty() ? "" : "; it is kept as " + aside) +
                      " and the game goes on from the backup copy " + backup);
      return;
    }
    // The game goes on from the backup in memory, and writes it out once the disk lets it.
    CloseFile();
    values_ = Backup()->Values();
    damagedRows_.clear();
    Env().log.Error(head + "; the game goes on from the backup copy " + backup +
                    ", which cannot be put in its place yet (" + why + ")");
    ReportFailure("Cannot write the saved game " + path_ + ": " + why);
    return;
  }
  StartFresh(head);
}

void SqliteStore::StartFresh(const std::string& head) {
  CloseFile();
  values_.clear();
  damagedRows_.clear();
  std::string why, aside;
  bool anything = SizeOf(path_) > 0 || SizeOf(path_ + "-wal") > 0;
  if (anything && (aside = SetAside(false, why)).empty()) {
    ReportFailure(head + " and cannot be moved aside: " + why);
    return;
  }
  std::string tail = (aside.empty() ? "" : "; it is kept as " + aside) + "; no sound backup copy " + BackupPath() +
                     ", the game starts fresh";
  backupMayRefresh_ = !BackupHoldsAGame();
  if (OpenFile(why) != OpenResult::Ok || !PrepareWrites(why)) {
    CloseFile();
    Env().log.Error(head + tail);
    ReportFailure("Cannot write the saved game " + path_ + ": " + why);
    return;
  }
  RememberFile();
  Env().log.Error(head + tail);
}

const platform::MemoryPrefs* SqliteStore::Backup() {
  if (backupChanged_.exchange(false)) backupRead_ = false;
  if (!backupRead_) {
    backup_.reset();
    backupRead_ = true;
    auto rows = std::make_unique<platform::MemoryPrefs>();
    std::string why;
    if (Exists(BackupPath()) && ReadRows(BackupPath(), SQLITE_OPEN_READONLY, *rows, why)) backup_ = std::move(rows);
  }
  return backup_.get();
}

// A copy of the store as it is now, once per start: values are about to be replaced.
std::string SqliteStore::KeepDamagedCopy() {
  if (!damagedCopy_.empty() || !db_) return damagedCopy_;
  std::string aside = FreeAsideName(path_);
  damagedCopy_ = CopyDatabase(db_, aside).Ok() ? aside : "";
  return damagedCopy_;
}

bool SqliteStore::RestoreFromBackup(const std::string& key, const std::string& why,
                                    const std::function<bool(const Prefs& backup)>& sound) {
  const platform::MemoryPrefs* backup = Backup();
  if (!backup) return false;
  auto it = backup->Values().find(key);
  if (it == backup->Values().end() || !sound(*backup)) return false;
  std::string aside;
  RunOnWriter([&] { aside = KeepDamagedCopy(); });
  values_[key] = it->second;
  pending_.insert(key);
  Env().log.Error("The saved " + key + " in " + path_ + " cannot be read (" + why +
                  "); it is taken from the backup copy " + BackupPath() +
                  (aside.empty() ? "" : " (the store as it was is kept as " + aside + ")"));
  return true;
}

void SqliteStore::TakeDamagedRowsFromBackup() {
  auto damaged = std::move(damagedRows_);
  damagedRows_.clear();
  for (auto& [key, why] : damaged) {
    if (RestoreFromBackup(key, why, [](const Prefs&) { return true; })) continue;
    Env().log.Warning("The saved " + key + " in " + path_ + " cannot be read (" + why +
                      ") and the backup copy does not hold it; it reads as " +
                      (std::holds_alternative<std::string>(values_[key]) ? "empty" : "0"));
  }
}

// ---- Reading and writing ----------------------------------------------------------------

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
}

void SqliteStore::DeleteKey(const std::string& key) {
  if (values_.erase(key) == 0) return;
  pending_.insert(key);
}

// Hands this frame's changes to the writer, which commits them as one transaction while
// the next frames run. A save handed over at an earlier commit is on the disk (or has failed)
// before this one returns: at 60 frames a second it was finished long before, so at most one
// save is ever in flight. With waitForEachSave the commit also waits for its own save.
void SqliteStore::Commit() {
  Collect();
  WaitForWriter();
  HandOver();
  if (inline_) {
    WriteHere();
  } else if (options_.waitForEachSave) {
    WaitForWriter();
    Collect();
  }
}

// Takes over what the game handed, on top of what an earlier failure left unwritten; true
// when there was something.
bool SqliteStore::TakeHanded() {
  for (auto& [key, v] : handed_) {
    if (v)
      mirror_[key] = std::move(*v);
    else
      mirror_.erase(key);
    unwritten_.insert(key);
  }
  bool fresh = !handed_.empty();
  handed_.clear();
  return fresh;
}

void SqliteStore::WriteHere() {
  bool fresh = TakeHanded();
  Tick(fresh, false);
  triedSeq_ = handedSeq_;
}

void SqliteStore::WaitForWriter() {
  if (!threaded_) return;
  std::unique_lock<std::mutex> lock(mutex_);
  settled_.wait(lock, [&] { return triedSeq_ >= handedSeq_; });
}

void SqliteStore::HandOver() {
  if (pending_.empty()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++handedSeq_;
    for (const std::string& key : pending_) {
      auto it = values_.find(key);
      handed_[key] = it == values_.end() ? std::nullopt : std::optional<Value>(it->second);
    }
  }
  pending_.clear();
  wake_.notify_one();
}

// ---- The writer -------------------------------------------------------------------------
//
// After the start, one thread does every write: the saves, retries after a failure, the
// check that the file is still there, and the backup copy. The game thread hands it the
// changes of a frame and reads back what it has to say; the log is written only by the
// game thread.

void SqliteStore::StartWriter() {
  mirror_ = values_;
  healthy_ = db_ != nullptr && !failing_;
  threaded_ = true;
  writer_ = std::thread([this] { WriterLoop(); });
}

void SqliteStore::StopWriter() {
  if (!writer_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  writer_.join();
  threaded_ = false;
}

void SqliteStore::WriterLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    wake_.wait_until(lock, next, [&] { return stop_ || !jobs_.empty() || !handed_.empty(); });
    if (!jobs_.empty()) {
      auto job = std::move(jobs_.front());
      jobs_.pop_front();
      busy_ = true;
      lock.unlock();
      job();
      lock.lock();
    } else {
      bool fresh = TakeHanded();
      bool stopping = stop_;
      uint64_t seq = handedSeq_;
      busy_ = true;
      lock.unlock();
      Tick(fresh, stopping);
      lock.lock();
      triedSeq_ = seq;
      settled_.notify_all();
      if (stopping && jobs_.empty() && handed_.empty()) {
        busy_ = false;
        settled_.notify_all();
        return;
      }
    }
    busy_ = false;
    healthy_ = db_ != nullptr && !failing_;
    if (jobs_.empty() && handed_.empty()) settled_.notify_all();
  }
}

// One round of the writer: the presence check, a save when changes wait (at once when they
// are new, else at the retry period), and the backup copy when it is due.
void SqliteStore::Tick(bool fresh, bool stopping) {
  const uint64_t writesBefore = writes_;
  auto now = std::chrono::steady_clock::now();
  CheckPresence(now, fresh);
  bool retryDue = std::chrono::duration<double>(now - lastAttempt_).count() >= options_.reopenPeriodSeconds;
  if (!unwritten_.empty() && (fresh || retryDue || stopping)) {
    lastAttempt_ = now;
    std::string why;
    if (!db_ && !Reopen(now, why)) {
      if (!why.empty()) ReportFailure("Cannot write the saved game " + path_ + ": " + why);
    } else if (db_) {
      if (!WritePending(why)) {
        ReportFailure("Cannot write the saved game " + path_ + ": " + why);
      } else {
        ++writes_;
        if (failing_) {
          failing_ = false;
          Say(platform::LogLevel::Info, "The game is saved again in " + path_);
        }
      }
    }
  }
  if (db_ && !failing_ && unwritten_.empty() && !stopping &&
      std::chrono::duration<double>(now - lastBackup_).count() >= options_.backupPeriodSeconds)
    RefreshBackupLogged();
  if (writes_ != writesBefore && options_.afterWrite) options_.afterWrite();
}

void SqliteStore::RunOnWriter(const std::function<void()>& job) {
  if (!threaded_) {
    job();
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  bool done = false;
  jobs_.emplace_back([&] {
    job();
    std::lock_guard<std::mutex> l(mutex_);
    done = true;
  });
  wake_.notify_one();
  settled_.wait(lock, [&] { return done && !busy_; });
}

void SqliteStore::Flush() {
  if (threaded_) {
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.notify_one();
    settled_.wait(lock, [&] { return jobs_.empty() && handed_.empty() && !busy_; });
  }
  Collect();
}

bool SqliteStore::Healthy() {
  Commit();
  Flush();
  std::lock_guard<std::mutex> lock(mutex_);
  return threaded_ ? healthy_ : db_ != nullptr && !failing_;
}

void SqliteStore::Say(platform::LogLevel level, std::string text) {
  if (!threaded_) {
    Env().log.Write(level, text);
    return;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  said_.emplace_back(level, std::move(text));
}

void SqliteStore::Collect() {
  std::vector<std::pair<platform::LogLevel, std::string>> said;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    said.swap(said_);
  }
  for (auto& [level, text] : said) Env().log.Write(level, text);
}

bool SqliteStore::WritePending(std::string& why) {
  if (!Exec("BEGIN IMMEDIATE", why)) return false;
  auto rollBack = [&] {
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  };
  if (rewriteAll_ && !Exec("DELETE FROM prefs", why)) return rollBack();
  for (const std::string& key : unwritten_) {
    auto value = mirror_.find(key);
    SqliteStatement& st = value != mirror_.end() ? upsert_ : erase_;
    st.Reset();
    st.Bind(1, key);
    if (value != mirror_.end()) {
      const Value& v = value->second;
      st.BindStatic(2, KindName(v));
      if (auto* i = std::get_if<int32_t>(&v))
        st.Bind(3, static_cast<int64_t>(*i));
      else if (auto* f = std::get_if<float>(&v))
        st.Bind(3, static_cast<double>(*f));
      else if (auto* d = std::get_if<double>(&v))
        st.Bind(3, *d);
      else
        st.Bind(3, std::get<std::string>(v));
    }
    if (st.Step() != SQLITE_DONE) {
      why = sqlite3_errmsg(db_);
      lastCode_ = sqlite3_extended_errcode(db_);
      st.Reset();
      return rollBack();
    }
  }
  upsert_.Reset();
  erase_.Reset();
  if (!Exec("COMMIT", why)) return rollBack();
  unwritten_.clear();
  rewriteAll_ = false;
  return true;
}

void SqliteStore::ReportFailure(const std::string& what) {
  if (failing_) return;
  failing_ = true;
  Say(platform::LogLevel::Error, what + "; the game plays on and tries again at the next save");
}

// Opens the file again after it could not be opened (or vanished), at most once per
// reopen period. The next transaction writes the whole present state over whatever the
// file held.
bool SqliteStore::Reopen(std::chrono::steady_clock::time_point now, std::string& why) {
  if (std::chrono::duration<double>(now - lastReopen_).count() < options_.reopenPeriodSeconds) {
    why.clear();
    return false;
  }
  lastReopen_ = now;
  std::error_code ec;
  fs::create_directories(dir_, ec);
  if (folderLock_ < 0 && !LockFolder(why)) return false;
  if (!CheckFileKinds(why)) return false;
  OpenResult r = OpenFile(why);
  if (r == OpenResult::Damaged) {
    // What memory holds is newer than any backup: keep the damaged file and start a new
    // one with the game's present state.
    std::string aside = SetAside(false, why);
    if (aside.empty()) return false;
    Say(platform::LogLevel::Error, "The saved game " + path_ + " was damaged; it is kept as " + aside +
                                       " and the game in memory is saved in a new one");
    r = OpenFile(why);
  }
  if (r != OpenResult::Ok || !PrepareWrites(why)) {
    CloseFile();
    return false;
  }
  RememberFile();
  rewriteAll_ = true;
  for (auto& [key, v] : mirror_) unwritten_.insert(key);
  return true;
}

void SqliteStore::RememberFile() {
  struct stat st {};
  if (::stat(path_.c_str(), &st) == 0) {
    fileDevice_ = st.st_dev;
    fileInode_ = st.st_ino;
  }
}

// The data folder (or the file in it) removed while the game runs: the connection would
// go on writing into a file that no folder holds any more. Told once; the folder and the
// store are made again from the game in memory.
void SqliteStore::CheckPresence(std::chrono::steady_clock::time_point now, bool saving) {
  if (!db_) return;
  if (!saving && std::chrono::duration<double>(now - lastPresence_).count() < options_.presencePeriodSeconds) return;
  lastPresence_ = now;
  struct stat st {};
  if (::stat(path_.c_str(), &st) == 0 || errno != ENOENT) return;
  Say(platform::LogLevel::Error, "The saved game " + path_ + " was removed while the game ran; the folder " + dir_ +
                                     " and the saved game are made again from the game in memory");
  CloseFile();
  UnlockFolder();
  backupMayRefresh_ = true;                   // the backup copy went with the folder
  lastBackup_ = now - std::chrono::hours(1);  // and is written again at once
  lastReopen_ = now - std::chrono::hours(1);
  std::string why;
  if (!Reopen(now, why)) ReportFailure("Cannot write the saved game " + path_ + ": " + why);
}

// ---- The backup copy, and the last save at exit -----------------------------------------

bool SqliteStore::RefreshBackupQuietly() {
  lastBackup_ = std::chrono::steady_clock::now();
  if (!db_ || !backupMayRefresh_) return false;
  const std::string fresh = BackupPath() + "-new";
  const char* vfs = options_.vfs.empty() ? nullptr : options_.vfs.c_str();
  // The copy replaces the old one only once it is complete on the disk.
  bool ok = CopyDatabase(db_, fresh, vfs).Ok() && platform::MoveIntoPlace(fresh, BackupPath()).Ok();
  if (!ok) RemoveDatabaseFile(fresh);
  if (ok) backupChanged_ = true;
  return ok;
}

bool SqliteStore::RefreshBackupLogged() {
  if (!backupMayRefresh_) return false;
  bool ok = RefreshBackupQuietly();
  if (ok) ++writes_;
  if (!ok && !backupFailing_) Say(platform::LogLevel::Warning, "Cannot refresh the backup copy " + BackupPath());
  backupFailing_ = !ok;
  return ok;
}

bool SqliteStore::RefreshBackup() {
  Flush();
  bool ok = false;
  RunOnWriter([&] { ok = RefreshBackupLogged(); });
  Collect();
  if (ok && inline_ && options_.afterWrite) options_.afterWrite();
  return ok;
}

void SqliteStore::CloseAtExit() {
  HandOver();
  if (inline_) TakeHanded();  // written below with the rest
  StopWriter();
  for (auto& [level, text] : said_)
    if (level == platform::LogLevel::Error) std::fprintf(stderr, "%s\n", text.c_str());
  said_.clear();
  if (db_ && !unwritten_.empty()) {
    std::string why;
    if (!WritePending(why)) {
      std::fprintf(stderr, "Cannot write the saved game %s at quit: %s\n", path_.c_str(), why.c_str());
      failing_ = true;
    } else {
      failing_ = false;
    }
  }
  if (db_ && !failing_ && backupMayRefresh_ && !RefreshBackupQuietly()) {
    std::fprintf(stderr, "Cannot refresh the backup copy %s at quit\n", BackupPath().c_str());
  }
  CloseFile();
  if (inline_ && options_.afterWrite) options_.afterWrite();
}
