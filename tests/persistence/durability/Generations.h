#pragma once

#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "app/device/SqliteStore.h"
#include "economy/GlobalVariables.h"
#include "economy/StatisticScript.h"
#include "language/LanguageController.h"
#include "persistence/PackedPrefs.h"
#include "platform/Prefs.h"
#include "platform/Services.h"
#include "progression/DiamondLogic.h"

// Saves numbered 1, 2, 3 ...: save g writes g into keys of every kind (double, int, text, a
// packed array), so a store whose keys come from more than one save is seen at once.
namespace generations {

inline void Set(int g) {
  GlobalVariables::Money = g;
  DiamondLogic::Diamond = g;
  StatisticScript::StatForBuyAllTypes = g;
  LanguageController::PrefferedLanguage = "L" + std::to_string(g);
  GlobalVariables::PropertyOwn.assign(30, 0);
  GlobalVariables::PropertyOwn[29] = g;
}

// Saves g and waits until the store's writer has tried it.
inline void Save(int g) {
  Set(g);
  GlobalVariables::SaveGame();
  platform::Env().prefs->Commit();
  if (auto* store = dynamic_cast<SqliteStore*>(platform::Env().prefs.get())) store->Flush();
}

// The save that the store holds: 0 for an empty store, -1 when its keys disagree.
inline int Read(const platform::Prefs& p) {
  if (!p.HasKey("Money")) return p.HasKey("TutorialDone") ? -1 : 0;
  double m = p.GetDouble("Money");
  int g = static_cast<int>(m);
  if (m != g || p.GetInt("Diamond") != g || p.GetInt("StatForBuyAllTypes") != g ||
      p.GetString("PrefferedLanguage") != "L" + std::to_string(g))
    return -1;
  auto block = PackedPrefs::DecodeBase64(p.GetString("PropertyOwn"));
  if (!block) return -1;
  auto owned = PackedPrefs::UnpackInts(*block);
  if (owned.values.size() != 30 || owned.values[29] != g) return -1;
  return g;
}

// A full integrity check of a store file that nobody holds; "ok" when sound.
inline std::string Integrity(const std::string& file) {
  sqlite3* db = nullptr;
  std::string verdict;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      verdict = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    else
      verdict = sqlite3_errmsg(db);
    sqlite3_finalize(st);
  } else {
    verdict = "cannot open";
  }
  sqlite3_close(db);
  return verdict;
}

// A scratch folder on a RAM disk when there is one: the VFS decides what is durable.
inline std::string ScratchRoot(const char* name) {
  std::error_code ec;
  std::string root =
      std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path().string();
  root += "/zandorix-" + std::string(name) + "-" + std::to_string(::getpid());
  std::filesystem::remove_all(root, ec);
  std::filesystem::create_directories(root);
  return root;
}

}  // namespace generations
