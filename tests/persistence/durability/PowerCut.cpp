// Power cuts at random sync points: after each, the store must open sound and hold either
// the last save that finished or the one that was in flight.
//
//   persistence_power_cut [--cuts N] [--synchronous full|off] [--expect-loss]
//
// With --synchronous off (no sync ever) the same cuts must lose or break saves: that run
// passes only when it sees a failure (--expect-loss), which shows the test can catch one.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "FaultVfs.h"
#include "Generations.h"
#include "app/device/SqliteStore.h"

namespace fs = std::filesystem;
using platform::Env;

namespace {

constexpr int kEarlierSaves = 3;  // made before the session that is cut, on a sound disk
constexpr int kSavesPerSession = 12;

struct Outcome {
  int lastFinished = 0, inFlight = 0;
};

// One session through the faulty VFS; returns which saves finished.
Outcome Session(const std::string& dir, const SqliteStoreOptions& options) {
  Outcome o;
  o.lastFinished = kEarlierSaves;
  std::string error;
  auto store = SqliteStore::Open(dir, error, options);
  if (!store) {
    std::fprintf(stderr, "cannot open: %s\n", error.c_str());
    std::exit(2);
  }
  auto* raw = store.get();
  Env().prefs = std::move(store);
  for (int g = kEarlierSaves + 1; g <= kEarlierSaves + kSavesPerSession && !fault_vfs::PowerIsCut(); ++g) {
    generations::Save(g);
    if (fault_vfs::PowerIsCut())
      o.inFlight = g;
    else if (raw->Healthy())
      o.lastFinished = g;
  }
  // The machine is dead: the store object goes away without reaching the disk (its
  // complaint about that is not shown).
  int saved = ::dup(2), null = ::open("/dev/null", O_WRONLY);
  ::dup2(null, 2);
  Env().prefs = std::make_unique<platform::MemoryPrefs>();
  ::dup2(saved, 2);
  ::close(null);
  ::close(saved);
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  int cuts = 300;
  bool full = true, expectLoss = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--cuts") && i + 1 < argc)
      cuts = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--synchronous") && i + 1 < argc)
      full = std::strcmp(argv[++i], "off") != 0;
    else if (!std::strcmp(argv[i], "--expect-loss"))
      expectLoss = true;
  }
  fault_vfs::Register();
  std::string root = generations::ScratchRoot("power");
  SqliteStoreOptions options;
  options.vfs = "faulty";
  options.synchronousFull = full;
  options.walAutocheckpointPages = 4;  // checkpoints inside the cut sessions too

  auto prepare = [&](const std::string& dir) {
    fs::remove_all(dir);
    std::string error;
    auto store = SqliteStore::Open(dir, error);
    Env().prefs = std::move(store);
    for (int g = 1; g <= kEarlierSaves; ++g) generations::Save(g);
    Env().prefs = std::make_unique<platform::MemoryPrefs>();
    fs::remove(dir + "/prefs.sqlite3.backup");  // the file alone must survive
  };

  // How many syncs and writes one uncut session makes.
  std::string calib = root + "/calibrate";
  prepare(calib);
  fault_vfs::Arm({});
  Session(calib, options);
  long syncs = fault_vfs::Seen().syncs, writes = fault_vfs::Seen().writes;
  if ((full && syncs == 0) || writes == 0) {
    std::fprintf(stderr, "calibration saw %ld syncs and %ld writes\n", syncs, writes);
    return 2;
  }

  std::mt19937 random(20261223);
  int unreadable = 0, wrong = 0, done = 0;
  auto started = std::chrono::steady_clock::now();
  for (int i = 0; i < cuts; ++i) {
    std::string dir = root + "/cut";
    prepare(dir);
    fault_vfs::Plan plan;
    // Cut at a sync point (with no sync at all, at a write).
    if (full)
      plan.cutAtSync = 1 + static_cast<long>(random() % static_cast<unsigned long>(syncs));
    else
      plan.cutAtWrite = 1 + static_cast<long>(random() % static_cast<unsigned long>(writes));
    fault_vfs::Arm(plan);
    Outcome o = Session(dir, options);
    fault_vfs::SurvivePowerCut(random);
    ++done;

    std::string file = dir + "/prefs.sqlite3";
    std::string verdict = generations::Integrity(file);
    Env().log.Clear();
    std::string error;
    auto store = SqliteStore::Open(dir, error);
    bool damaged = false;
    for (auto& l : Env().log.Lines()) damaged |= l.level == platform::LogLevel::Error;
    int found = store ? generations::Read(*store) : -1;
    store.reset();
    if (verdict != "ok" || damaged) {
      ++unreadable;
      if (!expectLoss)
        std::fprintf(stderr, "cut %d (%s): unreadable store: %s\n", i, full ? "sync" : "write", verdict.c_str());
    } else if (found != o.lastFinished && !(o.inFlight && found == o.inFlight)) {
      ++wrong;
      if (!expectLoss)
        std::fprintf(stderr, "cut %d: store holds save %d, last finished %d, in flight %d\n", i, found, o.lastFinished,
                     o.inFlight);
    }
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  fs::remove_all(root);
  std::printf(
      "power cuts: %d (synchronous=%s, %ld sync points, %ld writes per session), unreadable stores: %d, "
      "stores with neither the finished nor the in-flight save: %d, %.1f s\n",
      done, full ? "FULL" : "OFF", syncs, writes, unreadable, wrong, seconds);
  bool failed = unreadable + wrong > 0;
  if (expectLoss) {
    if (!failed) std::printf("expected the cuts to lose saves without syncs, but none was lost\n");
    return failed ? 0 : 1;
  }
  return failed ? 1 : 0;
}
