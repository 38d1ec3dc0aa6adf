/*
 * Checks that a saved game survives restarts, a second running copy, damage, loss, full disks and
 * odd files, using real SQLite files in a temporary folder made for each test. A typical test
 * saves through a store, closes it so that the backup copy is refreshed, spoils the files from
 * outside, opens the store again and then compares the values, the error lines in the log and the
 * files left in the folder. The order matters: an open store keeps its file locked, so outside
 * edits have to wait until it is closed. The log and the current prefs live in the shared Env(),
 * so error counts cover everything logged since the last clear. Kinds of damage that should end
 * alike are table entries run through one test body.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>

#include <sys/stat.h>

#include "FaultVfs.h"
#include "app/device/SqliteStore.h"
#include "economy/GlobalVariables.h"
#include "persistence/PackedPrefs.h"
#include "platform/Services.h"
#include "progression/VaultLogic.h"
#include "support/TestScene.h"

namespace fs = std::filesystem;
using platform::Env;
using platform::LogLevel;

namespace {

// A store held in a local variable closes before TearDown deletes the folder. One placed in
// Env().prefs outlives the test body, so such tests put a MemoryPrefs there at the end.
class Store : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so it needs a writable array and not a string literal;
    // dir takes its own copy before the array goes away.
    char tmpl[] = "/tmp/zandorix-store-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(dir); }

  // A refused open is recorded as a failure but does not stop the test: the caller then gets null.
  // A store opened earlier on the same folder must be gone first, or the lock refuses this one.
  std::unique_ptr<SqliteStore> Open() {
    std::string error;
    auto s = SqliteStore::Open(dir, error);
    EXPECT_TRUE(s) << error;
    return s;
  }
  std::string File() const { return dir + "/prefs.sqlite3"; }
  // Counts from the last time the log was cleared, not from the last open, so a test that opens
  // twice and wants only the later lines clears the log in between.
  std::vector<std::string> Errors() const {
    std::vector<std::string> e;
    for (auto& l : Env().log.Lines())
      if (l.level == LogLevel::Error) e.push_back(l.text);
    return e;
  }
  // Finds the stores put aside after damage by the ".damaged-" in their names. A log put aside
  // along with its store is left out, so a size of 1 means one store was kept.
  std::vector<fs::path> Aside() const {
    std::vector<fs::path> v;
    for (auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().find(".damaged-") != std::string::npos &&
          e.path().string().find("-wal") == std::string::npos)
        v.push_back(e.path());
    return v;
  }
  // Runs a statement on the closed store file with a plain connection; returns the rows as
  // "a|b" lines.
  std::vector<std::string> Sql(const std::string& sql) { return SqlOn(File(), sql); }

 public:
  // Public and static because the parameter tables outside the class call it too. Errors of the
  // statement are dropped: a locked file or a bad statement just gives no rows. A missing file is
  // created by the open, which the NoTable case uses to build a new database.
  static std::vector<std::string> SqlOn(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    std::vector<std::string> rows;
    sqlite3_exec(
        db, sql.c_str(),
        [](void* out, int n, char** v, char**) {
          // Two columns 'Money' and 2.5 become "Money|2.5"; an SQL NULL arrives as a null pointer
          // and is written as "NULL". Returning 0 lets SQLite go on to the next row.
          std::string row;
          for (int i = 0; i < n; ++i) row += (i ? "|" : "") + std::string(v[i] ? v[i] : "NULL");
          static_cast<std::vector<std::string>*>(out)->push_back(row);
          return 0;
        },
        &rows, nullptr);
    sqlite3_close(db);
    return rows;
  }
  // A saved game of 300 keys and the money, closed so that the backup copy holds it too.
  void SaveAGame() {
    // There is no explicit close: the store goes away at the end of the function, and that is what
    // refreshes the backup copy the callers depend on.
    auto s = Open();
    for (int i = 0; i < 300; ++i) s->SetString("Key" + std::to_string(i), std::string(40, 'a' + i % 26));
    s->SetDouble("Money", 777);
    s->Commit();
  }
  static std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  std::string dir;
};

// The double has more digits than a float can hold, so a detour through single precision would
// show. "Gone" is committed before it is deleted, so the deletion has to remove a key that was
// already saved and not merely cancel a pending one.
TEST_F(Store, KindsKeepTheirPrecisionAcrossLaunches) {
  {
    auto s = Open();
    s->SetDouble("Money", 123456789.123456789);
    s->SetFloat("MoneyInVault", 0.1f);
    s->SetInt("Diamond", -7);
    s->SetString("PrefferedLanguage", "RU");
    s->SetInt("Gone", 1);
    s->Commit();
    s->DeleteKey("Gone");
    s->Commit();
  }
  auto s = Open();
  EXPECT_EQ(s->GetDouble("Money"), 123456789.123456789);
  EXPECT_EQ(s->GetFloat("MoneyInVault"), 0.1f);
  EXPECT_EQ(s->GetInt("Diamond"), -7);
  EXPECT_EQ(s->GetString("PrefferedLanguage"), "RU");
  EXPECT_FALSE(s->HasKey("Gone"));
  // A key read as another kind gives the default, as in the memory store.
  EXPECT_EQ(s->GetInt("Money"), 0);
  EXPECT_EQ(s->GetString("Diamond"), "");
  // The text is the short form of the float, not the 0.10000000149 that widening it to a double
  // would print.
  EXPECT_EQ(s->Describe("MoneyInVault"), "0.1");
  EXPECT_TRUE(Errors().empty());
}

TEST_F(Store, RowsAreReadableWithTheCommandLine) {
  {
    auto s = Open();
    s->SetDouble("Money", 2.5);
    // 16777217 is 2^24 + 1, one past the last point where a float holds every whole number, so the
    // literal itself already rounds to 16777216. That is the value expected in the row.
    s->SetFloat("SizeOfVault", 16777217.0f);
    s->SetInt("Experience", 12);
    s->SetString("TasksDone", "AgsAAAAAAA==");
    s->Commit();
  }
  EXPECT_EQ(Sql("SELECT key, kind, typeof(value), value FROM prefs ORDER BY key"),
            (std::vector<std::string>{"Experience|int|integer|12", "Money|double|real|2.5",
                                      "SizeOfVault|float|real|16777216.0", "TasksDone|string|text|AgsAAAAAAA=="}));
  // WAL mode is recorded in the database file, which is why a plain connection opened later still
  // reports it.
  EXPECT_EQ(Sql("PRAGMA journal_mode"), std::vector<std::string>{"wal"});
}

// The quote in the key would end an SQL literal early and run the DROP if the key were pasted into
// the statement. Reading back both the odd key and "Other" shows that the text came through whole
// and the table is still there.
TEST_F(Store, KeysAndTextsAreBoundNotSpliced) {
  const std::string key = "x'); DROP TABLE prefs; --";
  const std::string text = "it's \"quoted\"\n; DELETE FROM prefs;";
  {
    auto s = Open();
    s->SetString(key, text);
    s->SetInt("Other", 3);
    s->Commit();
  }
  auto s = Open();
  EXPECT_EQ(s->GetString(key), text);
  EXPECT_EQ(s->GetInt("Other"), 3);
}

TEST_F(Store, ASecondCopyOfTheGameIsRefused) {
  auto first = Open();
  first->SetInt("Diamond", 1);
  first->Commit();
  std::string error;
  auto second = SqliteStore::Open(dir, error);
  EXPECT_FALSE(second);
  EXPECT_EQ(error, "another copy of the game is already using " + dir +
                       " (prefs.sqlite3 is locked); close it before starting a second one");
  // The first copy goes on saving.
  first->SetInt("Diamond", 2);
  first->Commit();
  EXPECT_TRUE(first->Healthy());
  // The lock goes with the first store, so it must be released before the file can be opened
  // again.
  first.reset();
  EXPECT_EQ(Open()->GetInt("Diamond"), 2);
}

// One way to spoil a store; apply gets the path of the main file and runs while no store has it
// open.
struct Damage {
  const char* name;
  std::function<void(const std::string& file)> apply;
};

class DamagedStore : public Store, public testing::WithParamInterface<Damage> {};

void Overwrite(const std::string& file, std::streamoff at, const std::string& bytes) {
  // Opening for both reading and writing keeps the existing content; opening for output alone
  // would empty the file before the bytes are put in.
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(at);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The 300 keys of 40 characters make the table span several pages, so damage beyond the first page
// has something to hit. The last key is checked as well as the money: 299 % 26 is 13, so its text
// is forty times 'n'.
TEST_P(DamagedStore, IsKeptAsideAndTheGameGoesOnFromTheBackup) {
  {
    auto s = Open();
    for (int i = 0; i < 300; ++i) s->SetString("Key" + std::to_string(i), std::string(40, 'a' + i % 26));
    s->SetDouble("Money", 777);
    s->Commit();
  }  // closing refreshes the backup copy
  ASSERT_TRUE(fs::exists(File() + ".backup"));
  GetParam().apply(File());
  // Read after the damage and before the store is opened, since opening moves the file aside; this
  // is what the kept file is compared with.
  std::string damaged = Slurp(File());

  auto s = Open();
  EXPECT_EQ(s->GetDouble("Money"), 777);
  EXPECT_EQ(s->GetString("Key299"), std::string(40, 'a' + 299 % 26));
  auto aside = Aside();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_TRUE(Slurp(aside[0]) == damaged);  // kept as it was, not deleted
  auto errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("The saved game " + File() + " was damaged ("), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("it is kept as " + aside[0].string() + " and the game goes on from the backup copy " +
                           File() + ".backup"),
            std::string::npos)
      << errors[0];
  // And it saves again into a sound file.
  s->SetDouble("Money", 778);
  s->Commit();
  EXPECT_TRUE(s->Healthy());
}

// With the backup removed there is nothing to fall back on: the damaged file must still be kept
// aside, the log must say that the game starts fresh, and the new file must hold what is saved
// next.
TEST_P(DamagedStore, WithoutABackupStartsFresh) {
  {
    auto s = Open();
    for (int i = 0; i < 300; ++i) s->SetString("Key" + std::to_string(i), std::string(40, 'b'));
    s->Commit();
  }
  fs::remove(File() + ".backup");
  GetParam().apply(File());
  auto s = Open();
  EXPECT_FALSE(s->HasKey("Key1"));
  EXPECT_EQ(Aside().size(), 1u);
  auto errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("; no sound backup copy " + File() + ".backup, the game starts fresh"), std::string::npos)
      << errors[0];
  s->SetInt("Diamond", 4);
  s->Commit();
  s.reset();
  EXPECT_EQ(Open()->GetInt("Diamond"), 4);
}

// The cases fail at different depths. Two spoil the start of the file, so it is no database at
// all. With 4096-byte pages, offset 4096 + 8 leaves the first page whole, so the file opens and
// the damage shows only when the tree is read. The halved file lacks pages its header counts. The
// last is a sound database whose prefs table has the wrong columns.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedStore,
    testing::Values(
        Damage{"NotADatabase", [](const std::string& f) { std::ofstream(f, std::ios::trunc) << "saved game, honest"; }},
        Damage{"HeaderZeroed", [](const std::string& f) { Overwrite(f, 0, std::string(100, '\0')); }},
        Damage{"TreePageGarbled", [](const std::string& f) { Overwrite(f, 4096 + 8, std::string(3000, '\x5A')); }},
        Damage{"CutInHalf", [](const std::string& f) { fs::resize_file(f, fs::file_size(f) / 2); }},
        Damage{"ForeignTable",
               [](const std::string& f) {
                 fs::remove(f);
                 sqlite3* db;
                 sqlite3_open(f.c_str(), &db);
                 sqlite3_exec(db, "CREATE TABLE prefs(a, b)", nullptr, nullptr, nullptr);
                 sqlite3_close(db);
               }}),
    [](const auto& info) { return info.param.name; });

// The value column has no type, so SQLite keeps each value in the form it was written. Whole
// numbers out of range stop at the nearest limit (99999999999 becomes 2147483647), 1e300 becomes
// infinity as a float, a row of unknown kind is skipped, and text or NULL in the wrong place gives
// the default. No backup exists here, and no error is logged.
TEST_F(Store, EditedRowsLoadWithoutSurprises) {
  {
    sqlite3* db;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    sqlite3_exec(db,
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value);"
                 "INSERT INTO prefs VALUES('Big', 'int', 99999999999), ('Small', 'int', -99999999999),"
                 "('Huge', 'float', 1e300), ('Text', 'int', 'twelve'), ('Blob', 'blob', x'00'),"
                 "('Null', 'string', NULL), ('Money', 'double', 'inf');",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  auto s = Open();
  EXPECT_EQ(s->GetInt("Big"), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(s->GetInt("Small"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(s->GetFloat("Huge"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(s->GetInt("Text"), 0);
  EXPECT_FALSE(s->HasKey("Blob"));
  EXPECT_EQ(s->GetString("Null"), "");
  EXPECT_EQ(s->GetDouble("Money"), 0);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(Store, AnUnwritableDataDirectoryIsToldOnceAndSavingResumes) {
  std::string blocked = dir + "/blocked";
  // A plain file in the path makes creating the folder below it fail whatever rights the user has,
  // which removing write permission would not do for root. The temporary stream closes at the end
  // of the statement, so the file is there before the open.
  std::ofstream(blocked) << "a file where the data directory should be";
  std::string error;
  auto s = SqliteStore::Open(blocked + "/zandorix", error);
  ASSERT_TRUE(s) << error;
  for (int i = 0; i < 5; ++i) {
    s->SetInt("Diamond", i);
    s->Commit();
    EXPECT_EQ(s->GetInt("Diamond"), i);  // the game plays on with what it holds
  }
  // Five failed saves leave one line: the trouble is told when it begins, not at each commit.
  EXPECT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("the game plays on and tries again at the next save"), std::string::npos);
  EXPECT_FALSE(s->Healthy());

  fs::remove(blocked);
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // retries come at most once a second
  s->SetInt("Diamond", 9);
  s->Commit();
  EXPECT_TRUE(s->Healthy());
  EXPECT_TRUE(Env().log.Has(LogLevel::Info, "The game is saved again in " + blocked + "/zandorix/prefs.sqlite3"));
  s.reset();
  error.clear();
  auto again = SqliteStore::Open(blocked + "/zandorix", error);
  EXPECT_EQ(again->GetInt("Diamond"), 9);
  EXPECT_EQ(again->GetInt("Diamond"), 9);
}

TEST_F(Store, TheBackupCopyHoldsTheLastGoodSave) {
  auto s = Open();
  s->SetDouble("Money", 1);
  s->Commit();
  ASSERT_TRUE(s->RefreshBackup());
  s->SetDouble("Money", 2);
  s->Commit();
  sqlite3* db;
  // Opened without the create flag, so a missing backup fails here instead of turning into an
  // empty database. The backup can be read while the store is open, and it still holds 1 although
  // the store has moved on to 2.
  ASSERT_EQ(sqlite3_open_v2((File() + ".backup").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  sqlite3_stmt* st;
  sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'Money'", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_double(st, 0), 1.0);
  sqlite3_finalize(st);
  sqlite3_close(db);
}

// Unlike Damage, these leave nothing corrupt to find: the file is gone, empty, or a sound database
// without a saved game in it. SQLite itself would accept an empty file as a new database, so the
// store has to notice the loss on its own.
struct Loss {
  const char* name;
  std::function<void(const std::string& file)> apply;
  const char* found;  // what the log line says of the store
};

class LostStore : public Store, public testing::WithParamInterface<Loss> {};

TEST_P(LostStore, TheGameGoesOnFromTheBackupAndTheBackupKeepsIt) {
  SaveAGame();
  // The log goes too, so that saved rows can come only from the main file or the backup. Removing
  // a log that is not there is no error.
  fs::remove(File() + "-wal");
  GetParam().apply(File());
  {
    auto s = Open();
    EXPECT_EQ(s->GetDouble("Money"), 777);
    EXPECT_EQ(s->GetString("Key299"), std::string(40, 'a' + 299 % 26));
    auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("The saved game " + File() + " " + GetParam().found), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("the game goes on from the backup copy " + File() + ".backup"), std::string::npos)
        << errors[0];
  }  // closing refreshes the backup copy: with the saved game, not a fresh one
  // Checked after the close because the close rewrites the backup: had the store started empty,
  // the only good copy would have been overwritten at this point. SQLite prints the double as
  // "777.0".
  EXPECT_EQ(SqlOn(File() + ".backup", "SELECT value FROM prefs WHERE key = 'Money'"),
            std::vector<std::string>{"777.0"});
  EXPECT_EQ(Sql("SELECT value FROM prefs WHERE key = 'Money'"), std::vector<std::string>{"777.0"});
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LostStore,
    testing::Values(Loss{"Deleted", [](const std::string& f) { fs::remove(f); }, "is missing"},
                    Loss{"TruncatedToNothing", [](const std::string& f) { fs::resize_file(f, 0); }, "is empty"},
                    Loss{"NoTable",
                         [](const std::string& f) {
                           // The old file must go first, or the notes table would merely be added
                           // beside the saved prefs.
                           fs::remove(f);
                           Store::SqlOn(f, "CREATE TABLE notes(x)");
                         },
                         "holds no saved game"},
                    Loss{"EmptyTable", [](const std::string& f) { Store::SqlOn(f, "DELETE FROM prefs"); },
                         "holds no saved game"}),
    [](const auto& info) { return info.param.name; });

struct BadRow {
  const char* name;
  const char* key;
  const char* edit;  // SQL that damages the row
};

class DamagedRow : public Store, public testing::WithParamInterface<BadRow> {};

// Only the spoiled row may come from the backup. "Other" is 1 in the backup and 2 in the store, so
// reading 2 proves that the sound rows were not rolled back along with the bad one.
TEST_P(DamagedRow, IsTakenFromTheBackupAndTheStoreIsKeptAside) {
  {
    auto s = Open();
    s->SetDouble("Money", 777);
    s->SetInt("Diamond", 5);
    s->SetString("PrefferedLanguage", "RU");
    s->SetInt("Other", 1);
    s->Commit();
  }
  Sql("UPDATE prefs SET value = 2 WHERE key = 'Other'");  // newer than the backup, and sound
  Sql(GetParam().edit);
  // Holds "text" or "null", taken before the store repairs the row. It picks the wording of the
  // expected line and is compared with the row in the copy kept aside.
  auto damaged = Sql(std::string("SELECT typeof(value) FROM prefs WHERE key = '") + GetParam().key + "'");
  {
    auto s = Open();
    EXPECT_EQ(s->GetDouble("Money"), 777);
    EXPECT_EQ(s->GetInt("Diamond"), 5);
    EXPECT_EQ(s->GetString("PrefferedLanguage"), "RU");
    EXPECT_EQ(s->GetInt("Other"), 2);
    auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    auto aside = Aside();
    ASSERT_EQ(aside.size(), 1u);
    // The line is put together from what was found and what belongs there: for CountAsText it
    // reads "text where a whole number belongs", for TextNull "no value where a text belongs".
    EXPECT_EQ(errors[0], std::string("The saved ") + GetParam().key + " in " + File() + " cannot be read (" +
                             (damaged[0] == "null" ? "no value" : "text") +
                             (std::string(GetParam().key) == "Diamond"             ? " where a whole number belongs"
                              : std::string(GetParam().key) == "PrefferedLanguage" ? " where a text belongs"
                                                                                   : " where a number belongs") +
                             "); it is taken from the backup copy " + File() +
                             ".backup (the store as it was is kept as " + aside[0].string() + ")");
    // The copy kept aside holds the row as it was found.
    EXPECT_EQ(
        SqlOn(aside[0].string(), std::string("SELECT typeof(value) FROM prefs WHERE key = '") + GetParam().key + "'"),
        damaged);
  }
  // Drops the line of the first open, so that the check below sees only what the second open
  // reports.
  Env().log.Clear();
  auto s = Open();  // written back: the next start finds nothing wrong
  EXPECT_EQ(s->GetDouble("Money"), 777);
  EXPECT_TRUE(Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DamagedRow,
    testing::Values(BadRow{"MoneyAsText", "Money", "UPDATE prefs SET value = 'lots' WHERE key = 'Money'"},
                    BadRow{"MoneyNull", "Money", "UPDATE prefs SET value = NULL WHERE key = 'Money'"},
                    BadRow{"CountAsText", "Diamond", "UPDATE prefs SET value = 'five' WHERE key = 'Diamond'"},
                    BadRow{"TextNull", "PrefferedLanguage",
                           "UPDATE prefs SET value = NULL WHERE key = 'PrefferedLanguage'"}),
    [](const auto& info) { return info.param.name; });

// Values that the store reads but the game cannot use: an array that is no Base64, money
// below every amount. They come from the backup; counts below zero read as 0.
TEST_F(Store, TheGameTakesUnreadableValuesFromTheBackup) {
  LoadGameScene();
  std::string error;
  Env().prefs = SqliteStore::Open(dir, error);
  GlobalVariables::Money = 777;
  GlobalVariables::PropertyOwn.assign(30, 0);
  GlobalVariables::PropertyOwn[3] = 4;
  GlobalVariables::SaveGame();
  Env().prefs->Commit();
  // Replacing the store destroys it, which refreshes the backup and frees the lock; the edits that
  // follow would find the file locked otherwise.
  Env().prefs = std::make_unique<platform::MemoryPrefs>();  // closed: the backup holds it
  std::string negative = PackedPrefs::EncodeBase64(PackedPrefs::PackInts({-3, 2}));
  // The negative count is put into both files, so the backup could not help. The expected {0, 2}
  // shows that -3 is raised to 0 in place while the 2 beside it is kept.
  for (const std::string& f : {File(), File() + ".backup"})
    SqlOn(f, "UPDATE prefs SET value = '" + negative + "' WHERE key = 'ClicksOwn'");
  Sql("UPDATE prefs SET value = '@@ no base64 @@' WHERE key = 'PropertyOwn'");
  // -9e999 is beyond the range of a double, so SQLite stores minus infinity. That is still a
  // number, so the store accepts the row and it is the game's own loading that turns it down.
  Sql("UPDATE prefs SET value = -9e999 WHERE key = 'Money'");

  Env().log.Clear();
  Env().prefs = SqliteStore::Open(dir, error);
  // Cleared so that 777 can come only from the load and not from what the test set earlier.
  GlobalVariables::Money = 0;
  GlobalVariables::LoadGame();
  EXPECT_EQ(GlobalVariables::Money, 777);
  ASSERT_EQ(GlobalVariables::PropertyOwn.size(), 30u);
  EXPECT_EQ(GlobalVariables::PropertyOwn[3], 4);
  EXPECT_EQ(GlobalVariables::ClicksOwn, (std::vector<int32_t>{0, 2}));
  auto errors = Errors();
  ASSERT_EQ(errors.size(), 2u);
  // rfind with position 0 tests only whether the line starts with the text, which leaves out the
  // end with the changing name of the file kept aside.
  EXPECT_EQ(
      errors[0].rfind(
          "The saved Money in " + File() + " cannot be read (not an amount); it is taken from the backup copy", 0),
      0u)
      << errors[0];
  EXPECT_EQ(errors[1].rfind("The saved PropertyOwn in " + File() +
                                " cannot be read (a damaged array); it is taken from the backup copy",
                            0),
            0u)
      << errors[1];
  EXPECT_EQ(Aside().size(), 1u);  // one copy of the store as it was
  EXPECT_TRUE(Env().log.Has(LogLevel::Warning, "The saved ClicksOwn holds counts below zero; they are read as 0"));
  // Closes the store before TearDown removes the folder beneath it.
  Env().prefs = std::make_unique<platform::MemoryPrefs>();
}

// Every amount that passes through single precision is read by one rule: the restart
// currency, like the vault's content and capacity, comes back from the backup when the store
// holds one below every amount.
TEST_F(Store, EverySinglePrecisionAmountComesFromTheBackup) {
  LoadGameScene();
  std::string error;
  Env().prefs = SqliteStore::Open(dir, error);
  GlobalVariables::RestartCurrency = 250;
  VaultLogic::MoneyInVault = 1500;
  VaultLogic::SizeOfVault = 9000;
  GlobalVariables::SaveGame();
  Env().prefs->Commit();
  Env().prefs = std::make_unique<platform::MemoryPrefs>();
  // One statement spoils all three amounts, and each must be reported on its own line, hence the
  // three errors below. The amounts are whole numbers small enough for a float to hold exactly, so
  // comparing them with equality works.
  Sql("UPDATE prefs SET value = -9e999 WHERE key IN ('RestartCurrency', 'MoneyInVault', 'SizeOfVault')");

  Env().log.Clear();
  Env().prefs = SqliteStore::Open(dir, error);
  GlobalVariables::RestartCurrency = 0;
  GlobalVariables::LoadGame();
  EXPECT_EQ(GlobalVariables::RestartCurrency, 250);
  EXPECT_EQ(VaultLogic::MoneyInVault, 1500);
  EXPECT_EQ(VaultLogic::SizeOfVault, 9000);
  auto errors = Errors();
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0].rfind("The saved RestartCurrency in " + File() + " cannot be read (not an amount)", 0), 0u)
      << errors[0];
  Env().prefs = std::make_unique<platform::MemoryPrefs>();
}

TEST_F(Store, ADeletedDataFolderIsMadeAgainFromTheGameInMemory) {
  SqliteStoreOptions options;
  // A short period between looks at the file, so the part without a save ends well within the 3
  // seconds (300 waits of 10 ms) allowed for it.
  options.presencePeriodSeconds = 0.05;
  std::string error;
  auto s = SqliteStore::Open(dir, error, options);
  for (int i = 0; i < 50; ++i) s->SetInt("Key" + std::to_string(i), i);
  s->SetDouble("Money", 1);
  s->Commit();
  ASSERT_TRUE(s->Healthy());

  // Noticed at a save...
  fs::remove_all(dir);
  // On POSIX systems a deleted file that is still open goes on accepting writes, so the save would
  // seem to succeed while nothing is left on disk. The store has to look for the file by name to
  // notice.
  s->SetDouble("Money", 2);
  EXPECT_TRUE(s->Healthy());
  EXPECT_TRUE(fs::exists(File()));
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0], "The saved game " + File() + " was removed while the game ran; the folder " + dir +
                             " and the saved game are made again from the game in memory");
  // ... and with no save at all, within a few seconds.
  fs::remove_all(dir);
  for (int i = 0; i < 300 && !fs::exists(File()); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(fs::exists(File()));
  s->Flush();
  EXPECT_EQ(Errors().size(), 2u);
  s.reset();
  EXPECT_TRUE(fs::exists(File() + ".backup"));
  auto again = Open();
  EXPECT_EQ(again->GetDouble("Money"), 2);
  // Key49 has not changed since the first commit, so finding it shows that the whole game was
  // written again and not just the latest changes.
  EXPECT_EQ(again->GetInt("Key49"), 49);
}

TEST_F(Store, TheLogStaysSmallOverManySaves) {
  auto s = Open();
  for (int save = 0; save < 300; ++save) {
    // Forty texts of 300 characters make about 12 KB. The letter moves on with each save, so no
    // text equals the one saved before it and all forty have to be written again.
    for (int k = 0; k < 40; ++k)
      s->SetString("Key" + std::to_string(k), std::string(300, static_cast<char>('a' + (save + k) % 26)));
    s->Commit();
  }
  // The log is measured while the store is still open, since SQLite normally removes it when the
  // last connection closes.
  s->Flush();
  // About 12 KB a save; SQLite's own setting let the log grow to 4 MB and kept it there.
  EXPECT_LE(fs::file_size(File() + "-wal"), 512u * 1024u);
}

TEST_F(Store, AfterADiskFullSavingResumesOnceThereIsSpace) {
  fault_vfs::Register();
  // An empty plan sets no faults, so nothing armed by an earlier test carries over into this one.
  fault_vfs::Arm({});
  SqliteStoreOptions options;
  options.vfs = "faulty";
  options.reopenPeriodSeconds = 0.05;
  options.walAutocheckpointPages = 4;
  std::string error;
  auto s = SqliteStore::Open(dir, error, options);
  s->SetDouble("Money", 1);
  ASSERT_TRUE(s->Healthy());
  // The budget equals what the files hold already, so the first write that needs more room fails.
  fault_vfs::SetByteBudget(fault_vfs::BytesHeld());  // the disk is full
  s->SetDouble("Money", 2);
  for (int k = 0; k < 40; ++k) s->SetString("Key" + std::to_string(k), std::string(300, 'x'));
  EXPECT_FALSE(s->Healthy());
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("Cannot write the saved game " + File()), std::string::npos) << Errors()[0];
  // SqlOn drops the "database is locked" error and gives no rows, so an empty result means that
  // the store kept its lock through the failure.
  EXPECT_EQ(Sql("SELECT value FROM prefs WHERE key = 'Money'").size(), 0u) << "the store is held by the game";

  fault_vfs::SetByteBudget(-1);  // space again; nothing new to save
  bool saved = false;
  // Nothing is set in this loop, so saving must resume by itself with the values held in memory.
  // The retry period is 0.05 seconds, and the loop allows about 2 seconds.
  for (int i = 0; i < 200 && !saved; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    s->Flush();
    saved = Env().log.Has(LogLevel::Info, "The game is saved again in " + File());
  }
  EXPECT_TRUE(saved);
  EXPECT_TRUE(s->Healthy());
  s.reset();
  auto again = Open();
  EXPECT_EQ(again->GetDouble("Money"), 2);
  EXPECT_EQ(again->GetString("Key39"), std::string(300, 'x'));
}

// The disk fills up while the backup copy is refreshed, at every point of the copy: the
// refresh fails, the copy of the last refresh stays as it was, and nothing of the new copy
// is left beside it.
TEST_F(Store, ARefreshOnAFullDiskLeavesTheLastCopyAndNothingBesideIt) {
  fault_vfs::Register();
  fault_vfs::Arm({});
  SqliteStoreOptions options;
  options.vfs = "faulty";
  options.reopenPeriodSeconds = 0;
  std::string error;
  auto s = SqliteStore::Open(dir, error, options);
  for (int k = 0; k < 40; ++k) s->SetString("Key" + std::to_string(k), std::string(300, 'a'));
  s->SetDouble("Money", 1);
  s->Commit();
  ASSERT_TRUE(s->RefreshBackup());
  s->SetDouble("Money", 2);
  s->Commit();
  // The store's own writes are finished before the space is cut, so that the refresh is what runs
  // into the full disk.
  s->Flush();
  // Looks for names that begin with the backup's name and a dash, such as a journal or a log; the
  // backup itself has no dash there and is not counted.
  auto leftovers = [&] {
    std::vector<std::string> left;
    for (auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind("prefs.sqlite3.backup-", 0) == 0) left.push_back(e.path().filename());
    return left;
  };
  int failed = 0;
  // Each round gives the refresh 256 bytes more than the last, so the disk fills at a later point
  // of the copy each time, until one fits. The budget is worked out anew from what is held at that
  // moment.
  for (long spare = 0;; spare += 256) {
    fault_vfs::SetByteBudget(fault_vfs::BytesHeld() + spare);
    bool refreshed = s->RefreshBackup();
    fault_vfs::SetByteBudget(-1);
    EXPECT_EQ(leftovers(), std::vector<std::string>{}) << "with " << spare << " bytes free";
    if (refreshed) break;
    ++failed;
    EXPECT_EQ(SqlOn(File() + ".backup", "SELECT value FROM prefs WHERE key = 'Money'"), std::vector<std::string>{"1.0"})
        << "with " << spare << " bytes free";
    // Ends the test after 1 MiB, or 4096 steps, instead of looping for ever if the refresh cannot
    // succeed.
    ASSERT_LT(spare, 1 << 20) << "the copy never fitted";
  }
  // Guards the test itself: if the copy fitted almost at once, the loop would have tried hardly
  // any points of failure.
  EXPECT_GT(failed, 10);
  EXPECT_EQ(SqlOn(File() + ".backup", "SELECT value FROM prefs WHERE key = 'Money'"), std::vector<std::string>{"2.0"});
}

// The store cannot be written (here: its open fails once): the game still shows what the
// file holds, the log included, in a folder whose name a URI would cut at '#' or '?'.
TEST_F(Store, ReadOnlyTheGameShowsTheLatestSaveInAnyFolderName) {
  // In a URI '#' and '?' end the path and "%41" is read as 'A', so a name used without escaping
  // would lead to another folder.
  std::string odd = dir + "/saves #1?x=%41";
  {
    std::string error;
    auto s = SqliteStore::Open(odd, error);
    s->SetDouble("Money", 1);
    // The backup holds 1 and the log 2, so the value read later tells which of them it came from.
    ASSERT_TRUE(s->RefreshBackup());
    s->SetDouble("Money", 2);  // only in the log so far
    ASSERT_TRUE(s->Healthy());
    // The machine stops here: the files as they are now.
    fs::create_directories(odd + "/../copy #2");
    // Copying the files under the open store gives the state after a sudden stop, with the log not
    // yet merged. The backup is left behind on purpose: the 2 has to come from the log. By now the
    // value must already be written, and no Commit was called for it.
    for (const char* f : {"/prefs.sqlite3", "/prefs.sqlite3-wal"}) fs::copy_file(odd + f, dir + "/copy #2" + f);
  }
  fault_vfs::Register();
  fault_vfs::Plan plan;
  // Only the first open through this VFS fails, so the store starts unable to write and the save
  // at the end can open the file normally.
  plan.failOpen = 1;
  fault_vfs::Arm(plan);
  SqliteStoreOptions options;
  options.vfs = "faulty";
  options.reopenPeriodSeconds = 0;
  Env().log.Clear();
  std::string error;
  auto s = SqliteStore::Open(dir + "/copy #2", error, options);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->GetDouble("Money"), 2);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("Cannot write the saved game "), std::string::npos) << Errors()[0];
  s->SetDouble("Money", 3);
  EXPECT_TRUE(s->Healthy());  // the next save opens the file again
}

struct NotAFile {
  const char* name;
  const char* file;  // beside prefs.sqlite3
  const char* kind;
  std::function<void(const std::string& path)> make;
};

class OddStoreFile : public Store, public testing::WithParamInterface<NotAFile> {};

// Opening a FIFO for reading waits until someone writes to it, and a device such as /dev/zero
// never ends, so the store must look at the kind of file before it opens one. The game is saved
// first, so the swapped file is the only thing wrong. The device case is a symbolic link, and the
// message names what it points to.
TEST_P(OddStoreFile, IsRefusedWithOneLineInsteadOfHanging) {
  SaveAGame();
  std::string path = dir + "/" + GetParam().file;
  fs::remove(path);
  GetParam().make(path);
  std::string error;
  auto s = SqliteStore::Open(dir, error);
  EXPECT_FALSE(s);
  EXPECT_EQ(error, path + " is " + GetParam().kind + ", not a saved game; move it away and start the game again");
}

INSTANTIATE_TEST_SUITE_P(Kinds, OddStoreFile,
                         testing::Values(NotAFile{"FifoStore", "prefs.sqlite3", "a FIFO",
                                                  [](const std::string& p) { mkfifo(p.c_str(), 0600); }},
                                         NotAFile{"FolderStore", "prefs.sqlite3", "a folder",
                                                  [](const std::string& p) { fs::create_directory(p); }},
                                         NotAFile{"DeviceStore", "prefs.sqlite3", "a device",
                                                  [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
                                         NotAFile{"FifoLog", "prefs.sqlite3-wal", "a FIFO",
                                                  [](const std::string& p) { mkfifo(p.c_str(), 0600); }},
                                         NotAFile{"FifoBackup", "prefs.sqlite3.backup", "a FIFO",
                                                  [](const std::string& p) { mkfifo(p.c_str(), 0600); }}),
                         [](const auto& info) { return info.param.name; });

// Without a writer thread (the browser build) each commit writes its save before it returns
// and says so once; a commit without changes writes nothing, and what is set after the last
// commit still reaches the file when the store closes.
TEST_F(Store, WithoutAWriterThreadEachCommitIsOnTheFileWhenItReturns) {
  SqliteStoreOptions options;
  options.writerThread = false;
  // Declared before the store, so it still exists when closing the store calls the callback once
  // more.
  int told = 0;
  options.afterWrite = [&] { ++told; };
  std::string error;
  auto s = SqliteStore::Open(dir, error, options);
  ASSERT_TRUE(s) << error;
  // The log must be copied under the matching "-wal" name, since a fresh commit may be only there
  // and SQLite finds the log by that name. Both copies are removed afterwards, so that an old log
  // is not paired with the next copy. "none" stands for a missing row.
  auto onFile = [&](const std::string& key) {
    // The store holds its file locked: a copy of it (and its log) shows what is written.
    std::string copy = dir + "/copy.sqlite3";
    fs::copy_file(File(), copy, fs::copy_options::overwrite_existing);
    if (fs::exists(File() + "-wal"))
      fs::copy_file(File() + "-wal", copy + "-wal", fs::copy_options::overwrite_existing);
    auto rows = SqlOn(copy, "SELECT value FROM prefs WHERE key = '" + key + "'");
    fs::remove(copy);
    fs::remove(copy + "-wal");
    return rows.empty() ? std::string("none") : rows[0];
  };
  s->SetInt("Diamond", 3);
  s->Commit();
  EXPECT_EQ(onFile("Diamond"), "3");
  EXPECT_EQ(told, 1);
  s->Commit();  // nothing changed
  EXPECT_EQ(told, 1);
  s->SetInt("Diamond", 4);
  s->Commit();
  EXPECT_EQ(onFile("Diamond"), "4");
  EXPECT_EQ(told, 2);
  EXPECT_TRUE(s->Healthy());
  s->SetInt("Diamond", 5);  // never committed
  s.reset();
  // At least one more write is expected for the value that was not committed; the exact number of
  // writes during closing is left open.
  EXPECT_GE(told, 3);
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(Open()->GetInt("Diamond"), 5);
}

}  // namespace
