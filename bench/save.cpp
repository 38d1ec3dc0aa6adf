// The cost of one save into the SQLite store (on the disk, the writer thread's work
// included), against writing and syncing the same bytes to a plain file on the same disk,
// and the worst frame of play while saves happen (the frame only hands the save over).
//
//   bench_save [benchmark flags]
//
// Prints the save/fsync ratio and the worst frame times after the benchmarks.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <thread>

#include "app/device/SqliteStore.h"
#include "economy/GlobalVariables.h"
#include "platform/Services.h"
#include "support/TestScene.h"

namespace fs = std::filesystem;
using platform::Env;

namespace {

std::string g_dir;

// The bytes one save hands to the store: keys and values as stored.
size_t SaveBytes() {
  auto memory = std::make_unique<platform::MemoryPrefs>();
  auto* m = memory.get();
  auto keep = std::move(Env().prefs);
  Env().prefs = std::move(memory);
  GlobalVariables::SaveGame();
  size_t bytes = 0;
  for (auto& [key, v] : m->Values()) {
    bytes += key.size();
    if (auto* s = std::get_if<std::string>(&v))
      bytes += s->size();
    else if (std::holds_alternative<double>(v))
      bytes += 8;
    else
      bytes += 4;
  }
  Env().prefs = std::move(keep);
  return bytes;
}

void SaveIntoSqlite(benchmark::State& state) {
  fs::remove_all(g_dir + "/store");
  std::string error;
  auto opened = SqliteStore::Open(g_dir + "/store", error);
  SqliteStore* store = opened.get();
  Env().prefs = std::move(opened);
  double money = 1;
  for (auto _ : state) {
    GlobalVariables::Money = money++;  // a save writes at least the money
    GlobalVariables::PropertyOwn[static_cast<size_t>(money) % 30] += 1;
    GlobalVariables::SaveGame();
    Env().prefs->Commit();
    store->Flush();  // the whole save, on the disk: the writer thread's work included
  }
  state.counters["bytes"] = static_cast<double>(SaveBytes());
  Env().prefs = std::make_unique<platform::MemoryPrefs>();
}

void WriteAndSyncPlainFile(benchmark::State& state) {
  std::string data(SaveBytes(), 'x');
  std::string file = g_dir + "/plain.bin";
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  for (auto _ : state) {
    data[0] = static_cast<char>(data[0] + 1);
    if (::pwrite(fd, data.data(), data.size(), 0) != static_cast<ssize_t>(data.size())) state.SkipWithError("write");
    if (::fsync(fd) != 0) state.SkipWithError("fsync");
  }
  ::close(fd);
  state.counters["bytes"] = static_cast<double>(data.size());
}

// Ten seconds at 60 frames a second, paced by the clock as the window paces them, with the
// game's own saves (the store as the window opens it: saves written by its writer thread);
// reports the slowest frame, the slowest frame that saved, and the frame budget.
double g_worstFrame = 0, g_worstSaveFrame = 0, g_worstOtherFrame = 0;

void FramesWithSaves(benchmark::State& state) {
  for (auto _ : state) {
    fs::remove_all(g_dir + "/frames");
    std::string error;
    Env().prefs = SqliteStore::Open(g_dir + "/frames", error);
    GlobalVariables::Money = 1e6;
    auto tick = std::chrono::steady_clock::now();
    for (int i = 0; i < 600; ++i) {
      tick += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(tick);
      bool saves = GlobalVariables::curr_timeSave - 1.0f / 60.0f <= 0;
      auto t0 = std::chrono::steady_clock::now();
      RunFrames(1);
      double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      g_worstFrame = std::max(g_worstFrame, ms);
      (saves ? g_worstSaveFrame : g_worstOtherFrame) = std::max(saves ? g_worstSaveFrame : g_worstOtherFrame, ms);
    }
    Env().prefs = std::make_unique<platform::MemoryPrefs>();
  }
  state.counters["worst_frame_ms"] = g_worstFrame;
  state.counters["worst_saving_frame_ms"] = g_worstSaveFrame;
}

class Recorder : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (auto& r : runs) {
      std::string name = r.benchmark_name();
      times[name.substr(0, name.find('/'))] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

BENCHMARK(SaveIntoSqlite)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(WriteAndSyncPlainFile)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(FramesWithSaves)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv) {
  g_dir = (fs::absolute(argv[0]).parent_path() / "save-bench-data").string();
  fs::remove_all(g_dir);
  fs::create_directories(g_dir);
  StartGame();
  benchmark::Initialize(&argc, argv);
  Recorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  double save = recorder.times["SaveIntoSqlite"], plain = recorder.times["WriteAndSyncPlainFile"];
  if (save > 0 && plain > 0)
    std::printf("one save into SQLite / write+fsync of the same %zu bytes: %.2f\n", SaveBytes(), save / plain);
  std::printf("worst frame with saves: %.3f ms (saving frames %.3f ms, other frames %.3f ms; budget 16.667 ms)\n",
              g_worstFrame, g_worstSaveFrame, g_worstOtherFrame);
  fs::remove_all(g_dir);
  benchmark::Shutdown();
  return 0;
}
