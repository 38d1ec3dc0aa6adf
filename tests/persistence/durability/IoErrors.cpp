// Injected I/O errors: the n-th write (disk full or an I/O error), sync or open fails, for
// every n up to the end of a save. The previous save must stay intact on the disk, the
// game goes on, the error is logged once, and the next save lands.

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "FaultVfs.h"
#include "Generations.h"
#include "app/device/SqliteStore.h"

namespace fs = std::filesystem;
using platform::Env;
using platform::LogLevel;

namespace {

enum class Kind { Write, Full, Sync, Open };
const char* Name(Kind k) {
  return k == Kind::Write ? "write" : k == Kind::Full ? "full disk" : k == Kind::Sync ? "sync" : "open";
}

SqliteStoreOptions Options() {
  SqliteStoreOptions o;
  o.vfs = "faulty";
  o.reopenPeriodSeconds = 0;
  o.walAutocheckpointPages = 4;
  return o;
}

int Errors() {
  int n = 0;
  for (auto& l : Env().log.Lines()) n += l.level == LogLevel::Error;
  return n;
}

// The save that a copy of the files holds, as a crash at this moment would leave them.
int OnDiskNow(const std::string& dir, const std::string& copy, std::string& verdict) {
  fs::remove_all(copy);
  fs::create_directories(copy);
  for (const char* f : {"/prefs.sqlite3", "/prefs.sqlite3-wal"})
    if (fs::exists(dir + f)) fs::copy_file(dir + f, copy + f);
  verdict = generations::Integrity(copy + "/prefs.sqlite3");
  std::string error;
  auto store = SqliteStore::Open(copy, error);
  return store ? generations::Read(*store) : -1;
}

}  // namespace

int main() {
  fault_vfs::Register();
  std::string root = generations::ScratchRoot("io");
  std::string dir = root + "/store", copy = root + "/copy";
  int injected = 0, failures = 0, cases = 0, afterCommit = 0;

  // The fault hits the save after `before` earlier ones, so that it also lands in the
  // checkpoints that every few saves bring.
  for (Kind kind : {Kind::Write, Kind::Full, Kind::Sync, Kind::Open})
    for (int before = 0; before < (kind == Kind::Open ? 1 : 6); ++before) {
      for (long n = 1;; ++n) {
        fs::remove_all(dir);
        std::string error;
        fault_vfs::Arm({});
        Env().prefs = SqliteStore::Open(dir, error, Options());
        for (int k = 0; k < before; ++k) generations::Save(100 + k);
        generations::Save(1);
        if (kind == Kind::Open) Env().prefs = std::make_unique<platform::MemoryPrefs>();

        fault_vfs::Plan plan;
        if (kind == Kind::Write || kind == Kind::Full) plan.failWrite = n;
        plan.failWriteAsFull = kind == Kind::Full;
        if (kind == Kind::Sync) plan.failSync = n;
        if (kind == Kind::Open) plan.failOpen = n;
        fault_vfs::Arm(plan);
        Env().log.Clear();
        ++cases;
        auto fail = [&](const std::string& what) {
          ++failures;
          std::fprintf(stderr, "%s #%ld after %d saves: %s\n", Name(kind), n, before, what.c_str());
        };

        if (kind == Kind::Open) {
          Env().prefs = SqliteStore::Open(dir, error, Options());
          if (!Env().prefs) {
            fail("refused: " + error);
            Env().prefs = std::make_unique<platform::MemoryPrefs>();
            continue;
          }
          if (!fault_vfs::FaultFired()) break;  // past the last open of a start
          ++injected;
          if (generations::Read(*Env().prefs) != 1) fail("the game did not start from the last save");
        } else {
          generations::Save(2);
          if (!fault_vfs::FaultFired()) break;  // past the end of the save
          ++injected;
          auto* store = static_cast<SqliteStore*>(Env().prefs.get());
          std::string verdict;
          int held = OnDiskNow(dir, copy, verdict);
          if (store->Healthy()) {
            // The fault came after the commit, in the checkpoint that SQLite runs then: the
            // save is complete in the log, and nothing needs telling.
            ++afterCommit;
            if (verdict != "ok" || held != 2) fail("a finished save is not on the disk: save " + std::to_string(held));
            if (Errors() != 0) fail("an error line for a save that landed");
          } else {
            // A failed sync can leave the whole new save in the log: either save is sound.
            if (verdict != "ok" || (held != 1 && !(kind == Kind::Sync && held == 2)))
              fail("the disk holds save " + std::to_string(held) + " (" + verdict + ")");
            generations::Save(2);  // the next frames write again: still one line in the log
            if (Errors() != 1) fail("logged " + std::to_string(Errors()) + " error lines, not one");
          }
        }
        bool toldFailure = Errors() > 0;
        generations::Save(3);
        auto* store = static_cast<SqliteStore*>(Env().prefs.get());
        if (!store->Healthy()) fail("the next save did not land");
        if (toldFailure && !Env().log.Has(LogLevel::Info, "The game is saved again in " + dir + "/prefs.sqlite3"))
          fail("no line says that saving works again");
        Env().prefs = std::make_unique<platform::MemoryPrefs>();
        fault_vfs::Arm({});
        std::string verdict = generations::Integrity(dir + "/prefs.sqlite3");
        std::string e2;
        auto reopened = SqliteStore::Open(dir, e2);
        int held = reopened ? generations::Read(*reopened) : -1;
        if (verdict != "ok" || held != 3) fail("after the game went on the store holds save " + std::to_string(held));
      }
    }
  Env().prefs = std::make_unique<platform::MemoryPrefs>();
  fs::remove_all(root);
  std::printf(
      "injected I/O errors: %d in %d cases (writes, full disk, syncs, opens; %d of them in a checkpoint after "
      "the save had landed), failures: %d\n",
      injected, cases, afterCommit, failures);
  return failures ? 1 : 0;
}
