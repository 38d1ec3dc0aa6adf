#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "FaultVfs.h"
#include "app/device/SqliteCopy.h"

namespace fs = std::filesystem;

namespace {

class Copy : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/zandorix-copy-XXXXXX";
    dir = mkdtemp(tmpl);
    source = Open(dir + "/prefs.sqlite3");
    Exec(source, "PRAGMA journal_mode=WAL");
    // Enough rows for many pages, some of them still only in the source's log.
    Exec(source, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value BLOB)");
    Exec(source, "BEGIN");
    for (int i = 0; i < 3000; ++i)
      Exec(source,
           "INSERT INTO prefs VALUES('key" + std::to_string(i) + "', randomblob(" + std::to_string(i % 97) + "))");
    Exec(source, "COMMIT");
  }
  void TearDown() override {
    sqlite3_close(source);
    fs::remove_all(dir);
  }

  static sqlite3* Open(const std::string& path, int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, flags, nullptr), SQLITE_OK) << path;
    return db;
  }
  static void Exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << sql << ": " << (error ? error : "");
    sqlite3_free(error);
  }
  static std::vector<std::string> Rows(sqlite3* db) {
    std::vector<std::string> rows;
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT key, hex(value) FROM prefs ORDER BY key", -1, &s, nullptr), SQLITE_OK);
    while (s && sqlite3_step(s) == SQLITE_ROW)
      rows.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) + "|" +
                     reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
    sqlite3_finalize(s);
    return rows;
  }
  // The names in the folder besides the source and its side files.
  std::vector<std::string> Names() const {
    std::vector<std::string> n;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind("prefs.sqlite3", 0) != 0 || e.path().filename() == "prefs.sqlite3.backup")
        n.push_back(e.path().filename().string());
    std::sort(n.begin(), n.end());
    return n;
  }

  std::string dir;
  sqlite3* source = nullptr;
};

// The copy holds every row of the source, its log included, and opens as a file of its own:
// no log flag, so a stale -wal left beside an older copy is never read into it.
TEST_F(Copy, TheCopyEqualsTheSourceAndStandsAlone) {
  const std::string path = dir + "/prefs.sqlite3.backup";
  std::ofstream(path) << "an older copy";
  std::ofstream(path + "-wal") << "the log of an older copy";
  std::ofstream(path + "-journal") << "a journal of an older copy";
  platform::Status s = CopyDatabase(source, path);
  ASSERT_TRUE(s) << s.Error();
  EXPECT_EQ(Names(), (std::vector<std::string>{"prefs.sqlite3.backup"}));
  std::ifstream header(path, std::ios::binary);
  char head[20] = {};
  header.read(head, sizeof head);
  EXPECT_EQ(head[18], 1) << "the copy still carries the log flag";
  sqlite3* copy = Open(path, SQLITE_OPEN_READONLY);
  EXPECT_EQ(Rows(copy), Rows(source));
  EXPECT_EQ(Rows(copy).size(), 3000u);
  sqlite3_close(copy);
  EXPECT_FALSE(fs::exists(path + "-wal"));
}

// A copy that cannot be made says so in one line naming it, and leaves no file of it behind.
TEST_F(Copy, AFailureIsReportedAndLeavesNoCopy) {
  fault_vfs::Register();
  fs::create_directories(dir + "/folder.backup/inside");
  const auto before = Names();
  sqlite3* other = nullptr;
  struct Case {
    const char* name;
    std::string path;
    std::function<void()> setUp;
    std::string said;
    const char* vfs;
  } cases[] = {
      {"a missing folder", dir + "/missing/prefs.sqlite3.backup", [] {}, "unable to open database file", nullptr},
      {"a folder where the copy should be", dir + "/folder.backup", [] {}, "unable to open database file", nullptr},
      // The disk has room for the copy's first pages only.
      {"a full disk", dir + "/full.backup",
       [] {
         fault_vfs::Plan full;
         full.byteBudget = 8192;
         fault_vfs::Arm(full);
       },
       "database or disk is full", "faulty"},
      // Another connection is writing the source (in a rollback journal, where a writer shuts
      // readers out): the copy gives up at once, as the store's writer never waits.
      {"the source locked by a writer", dir + "/busy.backup",
       [&] {
         Exec(source, "PRAGMA journal_mode=DELETE");
         other = Open(dir + "/prefs.sqlite3");
         Exec(other, "BEGIN EXCLUSIVE");
         Exec(other, "INSERT INTO prefs VALUES('held', 1)");
       },
       "database is locked", nullptr},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.setUp();
    platform::Status s = CopyDatabase(source, c.path, c.vfs);
    EXPECT_FALSE(s.Ok());
    EXPECT_EQ(s.Error(), "cannot copy the database into " + c.path + ": " + c.said);
    EXPECT_EQ(Names(), before);
  }
  Exec(other, "ROLLBACK");
  sqlite3_close(other);
}

}  // namespace
