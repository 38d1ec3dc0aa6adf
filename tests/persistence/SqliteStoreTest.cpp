#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>

#include "app/device/SqliteStore.h"
#include "platform/Services.h"

namespace fs = std::filesystem;
using platform::Env;
using platform::LogLevel;

namespace {

class Store : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/zandorix-store-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::unique_ptr<SqliteStore> Open() {
    std::string error;
    auto s = SqliteStore::Open(dir, error);
    EXPECT_TRUE(s) << error;
    return s;
  }
  std::string File() const { return dir + "/prefs.sqlite3"; }
  std::vector<std::string> Errors() const {
    std::vector<std::string> e;
    for (auto& l : Env().log.Lines())
      if (l.level == LogLevel::Error) e.push_back(l.text);
    return e;
  }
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
  std::vector<std::string> Sql(const std::string& sql) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    std::vector<std::string> rows;
    sqlite3_exec(
        db, sql.c_str(),
        [](void* out, int n, char** v, char**) {
          std::string row;
          for (int i = 0; i < n; ++i) row += (i ? "|" : "") + std::string(v[i] ? v[i] : "NULL");
          static_cast<std::vector<std::string>*>(out)->push_back(row);
          return 0;
        },
        &rows, nullptr);
    sqlite3_close(db);
    return rows;
  }
  static std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  std::string dir;
};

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
  EXPECT_EQ(s->Describe("MoneyInVault"), "0.1");
  EXPECT_TRUE(Errors().empty());
}

TEST_F(Store, RowsAreReadableWithTheCommandLine) {
  {
    auto s = Open();
    s->SetDouble("Money", 2.5);
    s->SetFloat("SizeOfVault", 16777217.0f);
    s->SetInt("Experience", 12);
    s->SetString("TasksDone", "AgsAAAAAAA==");
    s->Commit();
  }
  EXPECT_EQ(Sql("SELECT key, kind, typeof(value), value FROM prefs ORDER BY key"),
            (std::vector<std::string>{"Experience|int|integer|12", "Money|double|real|2.5",
                                      "SizeOfVault|float|real|16777216.0", "TasksDone|string|text|AgsAAAAAAA=="}));
  EXPECT_EQ(Sql("PRAGMA journal_mode"), std::vector<std::string>{"wal"});
}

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
  first.reset();
  EXPECT_EQ(Open()->GetInt("Diamond"), 2);
}

struct Damage {
  const char* name;
  std::function<void(const std::string& file)> apply;
};

class DamagedStore : public Store, public testing::WithParamInterface<Damage> {};

void Overwrite(const std::string& file, std::streamoff at, const std::string& bytes) {
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(at);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST_P(DamagedStore, IsKeptAsideAndTheGameGoesOnFromTheBackup) {
  {
    auto s = Open();
    for (int i = 0; i < 300; ++i) s->SetString("Key" + std::to_string(i), std::string(40, 'a' + i % 26));
    s->SetDouble("Money", 777);
    s->Commit();
  }  // closing refreshes the backup copy
  ASSERT_TRUE(fs::exists(File() + ".backup"));
  GetParam().apply(File());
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
  std::ofstream(blocked) << "a file where the data directory should be";
  std::string error;
  auto s = SqliteStore::Open(blocked + "/zandorix", error);
  ASSERT_TRUE(s) << error;
  for (int i = 0; i < 5; ++i) {
    s->SetInt("Diamond", i);
    s->Commit();
    EXPECT_EQ(s->GetInt("Diamond"), i);  // the game plays on with what it holds
  }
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
  ASSERT_EQ(sqlite3_open_v2((File() + ".backup").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  sqlite3_stmt* st;
  sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'Money'", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_double(st, 0), 1.0);
  sqlite3_finalize(st);
  sqlite3_close(db);
}

}  // namespace
