/*
 * Keeps dated copies of the saved game's SQLite database in a "backups" folder, thins them out,
 * and reads the rows of such a file back. The file name is the only record of a backup's date,
 * time, copy number and kind, so List, Find and Prune all rest on the parsing of names. KeepDaily
 * makes the day's first copy through Make and then calls Prune, which deletes whatever no rule
 * keeps. ReadRows works apart from the folder: it takes a path and checks the database before it
 * loads any value.
 */
#include "app/device/DatedBackups.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <set>

#include "app/device/SqliteCopy.h"
#include "platform/Services.h"
#include "platform/WholeFile.h"

namespace fs = std::filesystem;

namespace {

// Used twice in Prune: for the days of the rotation, and for the days whose replaced games are all
// kept.
constexpr int kBackupDays = 7;
constexpr int kWeeks = 4;
constexpr size_t kReplacedKept = 10;
// ParseName takes at most three digits after the dash, so a higher limit here would make files
// that List does not see.
constexpr int kMostCopies = 999;
constexpr const char* kSuffix = ".sqlite3";

struct KindName {
  BackupKind kind;
  const char* suffix;  // between the name and ".sqlite3"
  const char* text;
};
// The empty suffix of DayStart would match every name, so Parse skips it and takes DayStart when
// no other suffix fits.
constexpr KindName kKinds[] = {{BackupKind::DayStart, "", "day's start"},
                               {BackupKind::BeforeImport, ".before-import", "before import"},
                               {BackupKind::BeforeRestore, ".before-restore", "before restore"}};

std::string Two(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// "YYYY-MM-DD_HHMMSS" or "YYYY-MM-DD_HHMMSS-N" into b's name, date, time, copy and day.
bool ParseName(const std::string& name, DatedBackup& b) {
  if (name.size() < 17 || name[4] != '-' || name[7] != '-' || name[10] != '_') return false;
  // Gives -1 at the first character that is not a digit, so signs and spaces are refused too.
  auto num = [&](size_t at, size_t n) -> int {
    int v = 0;
    for (size_t i = at; i < at + n; ++i) {
      if (name[i] < '0' || name[i] > '9') return -1;
      v = v * 10 + (name[i] - '0');
    }
    return v;
  };
  int copy = 1;
  if (name.size() > 17) {
    // Each copy number has one spelling: "-2" to "-999" pass, while "-1", "-02" and a bare "-" do
    // not. The length is tested before name[18] is looked at.
    size_t digits = name.size() - 18;
    if (name[17] != '-' || digits < 1 || digits > 3 || name[18] == '0') return false;
    copy = num(18, digits);
    if (copy < 2) return false;
  }
  int y = num(0, 4), mo = num(5, 2), d = num(8, 2), h = num(11, 2), mi = num(13, 2), s = num(15, 2);
  if (y < 0 || mo < 0 || d < 0 || h < 0 || mi < 0 || s < 0 || !platform::MakeDateTime(y, mo, d, h, mi, s)) return false;
  b.name = name;
  b.date = name.substr(0, 10);
  b.time = Two(h) + ":" + Two(mi) + ":" + Two(s);
  b.copy = copy;
  // A running day number, so that Prune can group by day and week with plain arithmetic.
  b.day = platform::DaysFromCivil(y, mo, d);
  return true;
}

// "NAME[.before-import|.before-restore].sqlite3" → the backup; anything else is not ours.
std::optional<DatedBackup> Parse(const fs::path& p) {
  std::string file = p.filename().string();
  if (!EndsWith(file, kSuffix)) return std::nullopt;
  std::string stem = file.substr(0, file.size() - std::string(kSuffix).size());
  DatedBackup b;
  b.kind = BackupKind::DayStart;
  for (const KindName& k : kKinds)
    if (*k.suffix && EndsWith(stem, k.suffix)) {
      b.kind = k.kind;
      stem.resize(stem.size() - std::strlen(k.suffix));
      break;
    }
  if (!ParseName(stem, b)) return std::nullopt;
  b.path = p.string();
  std::error_code ec;
  // A size that cannot be read does not drop the backup from the list.
  b.size = fs::file_size(p, ec);
  return b;
}

// Dates and times compare rightly as text because they are padded with zeros. The copy is compared
// as a number, or "-10" would sort before "-2".
bool Older(const DatedBackup& a, const DatedBackup& b) {
  if (a.date != b.date) return a.date < b.date;
  if (a.time != b.time) return a.time < b.time;
  return a.copy < b.copy;
}

std::string DateText(const platform::DateTime& t) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.year, t.month, t.day);
  return buf;
}

// Must give exactly the 17 characters ParseName expects; fractions of a second are cut off.
std::string NameOf(const platform::DateTime& t) {
  return DateText(t) + "_" + Two(t.hour) + Two(t.minute) + Two(static_cast<int>(t.second));
}

const char* SuffixOf(BackupKind kind) {
  for (const KindName& k : kKinds)
    if (k.kind == kind) return k.suffix;
  return "";
}

// A SQLite URI of a file, read as a file nobody writes. Every byte that a URI would read as
// more than itself ('%', '?', '#', spaces, control and non-ASCII bytes) is written as %XX, so
// a folder named "a#b" or "a%41b" opens itself and no other.
std::string ImmutableUri(const std::string& path) {
  // The bytes are taken as unsigned so that c >> 4 stays within 0 to 15 for non-ASCII ones. A
  // space (0x20) becomes "%20" and '%' (0x25) becomes "%25".
  static const char* kHex = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : path) {
    if (c < 0x21 || c > 0x7E || c == '%' || c == '?' || c == '#') {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    } else {
      uri += static_cast<char>(c);
    }
  }
  // With immutable=1 SQLite takes no locks and does not look for changes, so the file must not be
  // written while it is open.
  return uri + "?immutable=1";
}

}  // namespace

// Takes the bare name only: "2024-05-01_101500" passes, the same with ".sqlite3" after it does
// not.
bool IsBackupName(const std::string& name) {
  DatedBackup b;
  return ParseName(name, b);
}

const char* BackupKindText(BackupKind kind) {
  for (const KindName& k : kKinds)
    if (k.kind == kind) return k.text;
  return "";
}

DatedBackups::DatedBackups(std::string dataDir) : folder_(std::move(dataDir) + "/backups") {}

std::vector<DatedBackup> DatedBackups::List() const {
  std::vector<DatedBackup> all;
  std::error_code ec;
  // A folder that is missing or cannot be opened sets ec and gives an empty list, not an
  // exception.
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    if (auto b = Parse(it->path())) all.push_back(*b);
  }
  std::sort(all.begin(), all.end(), Older);
  return all;
}

std::optional<DatedBackup> DatedBackups::Find(const std::string& nameOrDate) const {
  std::optional<DatedBackup> found;
  // The list runs from oldest to newest and a later match replaces an earlier one, so a date finds
  // the newest backup of that day, of whatever kind.
  for (const DatedBackup& b : List())
    if (b.name == nameOrDate || (nameOrDate.size() == 10 && b.date == nameOrDate)) found = b;
  return found;
}

platform::Status DatedBackups::Make(SaveStore& store, const platform::DateTime& now, BackupKind kind,
                                    DatedBackup* made) {
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec) return "cannot make the backup folder " + folder_ + ": " + ec.message();
  if (!store.RefreshSoundCopy()) return "cannot make a sound copy of the saved game in " + store.Dir();
  // A name of its own: two backups of one second (a clock set back, two jobs in a second)
  // never replace each other.
  std::set<std::string> taken;
  // Names are gathered across all kinds, so a day's start and an import in the same second still
  // differ in name and Find can tell them apart.
  for (const DatedBackup& b : List()) taken.insert(b.name);
  std::string name = NameOf(now);
  // The first backup of a second has no number; the next ones get "-2", "-3" and so on up to
  // "-999".
  for (int n = 2; taken.count(name) && n <= kMostCopies; ++n) name = NameOf(now) + "-" + std::to_string(n);
  if (taken.count(name)) return "cannot name a backup of " + NameOf(now) + " in " + folder_ + ": all names are taken";
  const std::string target = folder_ + "/" + name + SuffixOf(kind) + kSuffix;
  // The copy grows under a name that Parse refuses, so a half-written file never shows up in List.
  const std::string fresh = target + ".new";
  // The store's copy is complete on the disk and only ever replaced by a rename, so it is
  // read here as a file nobody writes.
  sqlite3* src = nullptr;
  // Starts as a failure, and only a copy that was really tried replaces it.
  platform::Status done = "cannot read the sound copy " + store.SoundCopyPath();
  if (sqlite3_open_v2(store.SoundCopyPath().c_str(), &src, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
    done = CopyDatabase(src, fresh);
  else if (src)
    done = done.Error() + ": " + sqlite3_errmsg(src);
  // SQLite usually hands out a connection even when opening fails, so it is closed on both paths;
  // closing null does nothing.
  sqlite3_close(src);
  if (done) done = platform::MoveIntoPlace(fresh, target);
  if (!done) {
    RemoveDatabaseFile(fresh);
    return "cannot write the backup " + target + ": " + done.Error();
  }
  // Filled by parsing the final path, so the caller gets the same fields List would give.
  if (made) {
    auto b = Parse(target);
    if (b) *made = *b;
  }
  return {};
}

void DatedBackups::KeepDaily(SaveStore& store, const platform::DateTime& now) {
  std::string made;
  // Without the marker key there is no game worth a copy, but the pruning below still runs.
  if (store.Values().HasKey(SavedGameMarker())) {
    bool today = false;
    // Only a day's start counts: a backup made before an import today does not stand in for it.
    for (const DatedBackup& b : List()) today |= b.kind == BackupKind::DayStart && b.date == DateText(now);
    DatedBackup b;
    if (!today) {
      if (platform::Status s = Make(store, now, BackupKind::DayStart, &b); !s)
        platform::Env().log.Warning(s.Error());
      else
        made = b.path;
    }
  }
  // After a failed or skipped backup made is empty and protects no file.
  Prune(made);
}

void DatedBackups::Prune(const std::string& justMade) {
  // Weeks run from Monday to Sunday; 1 January 2024 was a Monday.
  const int64_t monday = platform::DaysFromCivil(2024, 1, 1);
  // The second modulo keeps days before that Monday right: for the Sunday just before it, -1 % 7
  // is -1, plus 7 is 6, and six days back is that week's Monday.
  auto weekOf = [monday](int64_t day) { return day - ((day - monday) % 7 + 7) % 7; };
  std::vector<DatedBackup> all = List();  // oldest first
  // The new backup is kept by its path, since after a clock set back it may sort as the oldest and
  // match no rule.
  std::set<std::string> keep{justMade};
  // The newest of each of the latest days (or weeks) that hold a backup of the rotation.
  auto keepNewestOf = [&](auto periodOf, int periods) {
    std::set<int64_t> seen;
    // Going from the newest, the first backup met in a period is the one kept. With 7 periods the
    // eighth day still enters seen, fails the test below and ends the loop.
    for (auto b = all.rbegin(); b != all.rend() && static_cast<int>(seen.size()) <= periods; ++b) {
      if (b->kind != BackupKind::DayStart || seen.count(periodOf(b->day))) continue;
      seen.insert(periodOf(b->day));
      if (static_cast<int>(seen.size()) <= periods) keep.insert(b->path);
    }
  };
  keepNewestOf([](int64_t day) { return day; }, kBackupDays);
  // Both rules add to one set, so they overlap. With a backup every day for a month up to a
  // Wednesday, the days keep seven and the weeks add only the Sundays 10 and 17 days back: nine
  // files.
  keepNewestOf(weekOf, kWeeks);
  // The games an import or a restore replaced: those of the latest days that hold any
  // backup, and the newest few whatever their days.
  std::set<int64_t> latestDays;
  for (auto b = all.rbegin(); b != all.rend() && latestDays.size() < static_cast<size_t>(kBackupDays); ++b)
    latestDays.insert(b->day);
  size_t replaced = 0;
  for (auto b = all.rbegin(); b != all.rend(); ++b) {
    if (b->kind == BackupKind::DayStart) continue;
    // Either rule is enough: twelve imports made today all stay, though only ten fall under the
    // count.
    if (++replaced <= kReplacedKept || latestDays.count(b->day)) keep.insert(b->path);
  }
  std::error_code ec;
  for (const DatedBackup& b : all)
    if (!keep.count(b.path)) fs::remove(b.path, ec);
  // Copies cut off before their rename, with what SQLite left beside them.
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    // Matches by ending alone, so a copy still being written would go too: Prune must not run
    // while Make is at work.
    for (const char* cut : {".new", ".new-journal", ".new-wal", ".new-shm"})
      if (EndsWith(name, cut)) {
        fs::remove(it->path(), ec);
        break;
      }
  }
}

namespace {

// Finds a key, kind or value far longer than any the game writes, from the lengths SQLite
// keeps in each row, so that none is read whole. The empty text when every one is short.
std::string LongTexts(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  // Fails when the table or one of its columns is missing, which is how a database of some other
  // program is told apart.
  if (sqlite3_prepare_v2(db, "SELECT rowid, typeof(key), typeof(kind), typeof(value) FROM prefs", -1, &st, nullptr) !=
      SQLITE_OK)
    return std::string("holds no saved game (") + sqlite3_errmsg(db) + ")";
  std::string why;
  const char* columns[] = {"key", "kind", "value"};
  while (why.empty() && sqlite3_step(st) == SQLITE_ROW) {
    sqlite3_int64 row = sqlite3_column_int64(st, 0);
    for (int c = 0; c < 3 && why.empty(); ++c) {
      std::string type = reinterpret_cast<const char*>(sqlite3_column_text(st, c + 1));
      // SQLite opens a blob handle on text and blobs only; numbers and nulls are short anyway.
      if (type != "text" && type != "blob") continue;
      sqlite3_blob* blob = nullptr;
      // The handle gives the length without loading the content. The 0 opens it for reading only.
      if (sqlite3_blob_open(db, "main", "prefs", columns[c], row, 0, &blob) != SQLITE_OK)
        why = std::string("cannot be read (") + sqlite3_errmsg(db) + ")";
      else if (static_cast<size_t>(sqlite3_blob_bytes(blob)) > kLongestSavedText)
        why = std::string("holds a ") + columns[c] + " of " + std::to_string(sqlite3_blob_bytes(blob)) +
              " bytes, far longer than any the game writes";
      sqlite3_blob_close(blob);
    }
  }
  sqlite3_finalize(st);
  return why;
}

}  // namespace

// On failure rows may already hold part of the file, so a caller may use them only when the status
// is good.
platform::Status DatedBackups::ReadRows(const std::string& path, SavedRows& rows) {
  rows.clear();
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return path + " is not a file";
  sqlite3* db = nullptr;
  std::string uri = ImmutableUri(path);
  // SQLITE_OPEN_URI is needed for the "file:" text to be read as a URI and not as a plain file
  // name.
  if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
    // The message belongs to the connection, so it is copied before the close.
    std::string why = db ? sqlite3_errmsg(db) : "cannot open";
    sqlite3_close(db);
    return path + ": " + why;
  }
  std::string why;
  sqlite3_stmt* st = nullptr;
  // A sound database answers with the single row "ok". The tests run in order, so the column is
  // read only once there is a row.
  if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK || sqlite3_step(st) != SQLITE_ROW ||
      std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) != "ok")
    why = "is damaged (" + std::string(sqlite3_errmsg(db)) + ")";
  sqlite3_finalize(st);
  // Cleared so that the finalize at the end does nothing if no second statement gets prepared.
  st = nullptr;
  // Must come before the SELECT below, which loads each value whole.
  if (why.empty()) why = LongTexts(db);
  if (why.empty() && sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &st, nullptr) != SQLITE_OK)
    why = std::string("holds no saved game (") + sqlite3_errmsg(db) + ")";
  int rc = SQLITE_DONE;
  while (why.empty() && (rc = sqlite3_step(st)) == SQLITE_ROW) {
    auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    auto* kind = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    // A row with a null key or kind is passed over without an error.
    if (!k || !kind) continue;
    std::string key(k), kd(kind);
    if (kd == "int") {
      // A number outside 32 bits ends the reading with an error: 2147483647 passes, 2147483648
      // does not.
      sqlite3_int64 v = sqlite3_column_int64(st, 2);
      if (sqlite3_column_type(st, 2) != SQLITE_INTEGER || v < std::numeric_limits<int32_t>::min() ||
          v > std::numeric_limits<int32_t>::max())
        why = "holds " + QuotedForMessage(key) + " that is not a 32-bit integer";
      rows[key] = static_cast<int32_t>(v);
    } else if (kd == "float") {
      rows[key] = static_cast<float>(sqlite3_column_double(st, 2));
    } else if (kd == "double") {
      rows[key] = sqlite3_column_double(st, 2);
    } else if (kd == "string") {
      auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
      // The length comes from SQLite, so a text with a zero byte inside stays whole; a null value
      // becomes an empty text.
      rows[key] = t ? std::string(t, static_cast<size_t>(sqlite3_column_bytes(st, 2))) : std::string();
    } else {
      why = "holds " + QuotedForMessage(key) + " of the unknown kind " + QuotedForMessage(kd);
    }
  }
  // The loop also ends when a step fails, and only SQLITE_DONE means that every row was seen.
  if (why.empty() && rc != SQLITE_DONE) why = std::string("cannot be read (") + sqlite3_errmsg(db) + ")";
  // The statement goes first, because sqlite3_close refuses a connection that still has one open.
  sqlite3_finalize(st);
  sqlite3_close(db);
  if (!why.empty()) return path + " " + why;
  return {};
}
