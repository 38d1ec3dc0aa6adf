// Kills the running game at random moments, again and again on the same data directory.
// After every kill the store must pass a full integrity check, hold keys of one save only,
// never go back behind an earlier state, and have lost at most 1.5 s of play.
//
//   persistence_kill --game ZANDORIX --kills N --deadline SECONDS --work DIR [--recoveries M]
//
// Each launch plays a script that, before every frame, sets three saved fields (a double
// and two integers) to a counter that grows by one per frame and then writes a log line
// ("Focus: True" from a focus event, unbuffered on standard error). The lines that reach the
// log tell how many frames were complete at the kill; the saved counter tells which frame
// the store holds.
//
// With --recoveries M, M more starts are killed while they put the backup copy in place of
// a damaged or missing store: each is killed right after a random one of the changes it
// makes in the folder (seen with inotify), and one in three of the starts after it is
// killed the same way. The store is then opened as the next start opens it, and must hold
// the saved game of the backup copy, never less.
//
// With --restores M, M more runs of --restore-save are killed, each the second restore of a
// day: games A, B and C (A in the store, B and C in backups of two days), B put back, then C,
// killed right after a random one of the changes it makes in the folder or its backups. The
// folder is then opened as the next start opens it: the store holds B or C and nothing else,
// and every one of A, B and C is in the store or in a sound backup; the restore run again
// then ends with C, A and B both kept.

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/device/DatedBackups.h"
#include "app/device/SqliteStore.h"
#include "platform/Services.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

constexpr int kStepsPerLaunch = 1500;
constexpr int kCounterStride = 10000;  // launch L counts from L x 10000
constexpr double kFrame = 1.0 / 60.0;

std::atomic<int> kills{0}, launches{0}, failures{0}, endedAlone{0}, afterSave{0}, inStart{0};
std::atomic<int> worstLossFrames{0};
std::mutex printing;

void Fail(const std::string& what) {
  ++failures;
  std::lock_guard<std::mutex> lock(printing);
  std::fprintf(stderr, "%s\n", what.c_str());
}

struct Saved {
  bool file = false, any = false;
  std::string verdict;
  double money = 0;
  long diamond = 0, counter = 0;
  bool marker = false;
};

// Reads a copy of the store, as the next launch would find it.
Saved Inspect(const std::string& dir, const std::string& copy) {
  Saved s;
  fs::remove_all(copy);
  fs::create_directories(copy);
  if (!fs::exists(dir + "/prefs.sqlite3")) return s;
  s.file = true;
  for (const char* f : {"/prefs.sqlite3", "/prefs.sqlite3-wal"})
    if (fs::exists(dir + f)) fs::copy_file(dir + f, copy + f);
  sqlite3* db = nullptr;
  if (sqlite3_open_v2((copy + "/prefs.sqlite3").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    s.verdict = "cannot open";
    sqlite3_close(db);
    return s;
  }
  sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    s.verdict = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  else
    s.verdict = sqlite3_errmsg(db);
  sqlite3_finalize(st);
  if (s.verdict == "ok" &&
      sqlite3_prepare_v2(
          db, "SELECT key, value FROM prefs WHERE key IN ('Money', 'Diamond', 'StatForDiamondsBuy', 'TutorialDone')",
          -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      s.any = true;
      if (key == "Money") s.money = sqlite3_column_double(st, 1);
      if (key == "Diamond") s.diamond = sqlite3_column_int64(st, 1);
      if (key == "StatForDiamondsBuy") s.counter = sqlite3_column_int64(st, 1);
      if (key == "TutorialDone") s.marker = true;
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return s;
}

std::string Script(long base) {
  std::ostringstream out;
  for (int k = 0; k < kStepsPerLaunch; ++k) {
    long c = base + k;
    out << "set StatisticScript.StatForDiamondsBuy " << c << "\nset GlobalVariables.Money " << c
        << "\nset DiamondLogic.Diamond " << c << "\nframes 1\nfocus true\n";
  }
  return out.str();
}

long FocusLines(const std::string& file) {
  std::ifstream in(file);
  std::string line;
  long n = 0;
  while (std::getline(in, line)) n += line == "[info] Focus: True";
  return n;
}

// Counts the focus lines of a log that is still growing, reading only what is new.
class LineCounter {
 public:
  explicit LineCounter(const std::string& file) : in_(file) {}
  long Count() {
    in_.clear();
    std::string line;
    while (std::getline(in_, line)) {
      if (in_.eof()) {  // a line still being written: read it again next time
        in_.clear();
        in_.seekg(-static_cast<std::streamoff>(line.size()), std::ios::cur);
        break;
      }
      count_ += line == "[info] Focus: True";
    }
    return count_;
  }

 private:
  std::ifstream in_;
  long count_ = 0;
};

bool Mentions(const std::string& file, const char* text) {
  std::ifstream in(file);
  std::string all((std::istreambuf_iterator<char>(in)), {});
  return all.find(text) != std::string::npos;
}

void Worker(int id, const std::string& game, const std::string& work, int target,
            std::chrono::steady_clock::time_point deadline) {
  std::string dir = work + "/w" + std::to_string(id), copy = work + "/copy" + std::to_string(id);
  std::string script = work + "/w" + std::to_string(id) + ".script", err = work + "/w" + std::to_string(id) + ".err";
  fs::remove_all(dir);
  std::mt19937 random(1000 + id);
  long previous = -1;  // the counter the store held after the last kill
  for (int launch = 0; kills < target && std::chrono::steady_clock::now() < deadline; ++launch) {
    long base = static_cast<long>(launches++ + 1) * kCounterStride;
    std::ofstream(script) << Script(base);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> args = {game,      "--headless",          "--seed",   "1",   "--data-dir", dir,
                                     "--clock", "2030-01-01 00:00:00", "--script", script};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, game.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
      Fail("cannot start " + game);
      return;
    }
    posix_spawn_file_actions_destroy(&actions);
    // One kill in ten lands in the start (loading the store); the others after a random
    // number of frames, at a random moment within the next frames, however fast the machine.
    if (random() % 10 == 0) {
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 150000));
    } else {
      long target = static_cast<long>(random() % 300);
      auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      LineCounter lines(err);
      while (lines.Count() < target && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::microseconds(500));
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (!killed) {
      ++endedAlone;
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        Fail("launch " + std::to_string(base / kCounterStride) + " ended by itself with status " +
             std::to_string(status) + "; see " + err);
        return;
      }
    } else {
      ++kills;
    }
    if (Mentions(err, "damaged") || Mentions(err, "Cannot write")) Fail("the store complained at a start: " + err);

    long done = FocusLines(err);  // frames complete when the kill came
    if (done == 0) ++inStart;
    Saved s = Inspect(dir, copy);
    std::string at = "kill at frame " + std::to_string(done) + " of launch " + std::to_string(base / kCounterStride);
    if (!s.file || !s.any) {
      if (previous >= 0) Fail(at + ": the store lost its saved game");
      if (done > 90) Fail(at + ": " + std::to_string(done) + " frames played and nothing saved");
      worstLossFrames = std::max<int>(worstLossFrames, static_cast<int>(done));
      continue;
    }
    if (s.verdict != "ok") {
      Fail(at + ": integrity check: " + s.verdict);
      continue;
    }
    if (!s.marker || s.money != static_cast<double>(s.counter) || s.diamond != s.counter) {
      Fail(at + ": keys from different saves (Money " + std::to_string(s.money) + ", Diamond " +
           std::to_string(s.diamond) + ", counter " + std::to_string(s.counter) + ")");
      continue;
    }
    if (s.counter < previous)
      Fail(at + ": the store went back from " + std::to_string(previous) + " to " + std::to_string(s.counter));
    if (s.counter > base + done) Fail(at + ": the store holds a frame that never ran");
    // Frames complete at the kill and not in the store.
    if (s.counter >= base) ++afterSave;
    long lost = s.counter >= base ? base + done - 1 - s.counter : done;
    if (lost < 0) lost = 0;
    worstLossFrames = std::max<int>(worstLossFrames, static_cast<int>(lost));
    if (lost * kFrame > 1.5 + 1e-9) Fail(at + ": " + std::to_string(lost) + " frames of play lost");
    previous = s.counter;
  }
  fs::remove_all(copy);
}

// ---- Kills inside the recovery -----------------------------------------------------------

std::atomic<int> recoveryStarts{0}, recoveryKills{0}, cutMidway{0}, recoveryLoads{0}, loadedLess{0};
std::mutex opening;  // the game's log is one per process: stores are opened one at a time

// A backup copy holding save b (what the game writes: money, counts, the marker).
void WriteBackup(const std::string& file, long b) {
  fs::remove(file);
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  std::string n = std::to_string(b);
  sqlite3_exec(
      db,
      ("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value);"
       "INSERT INTO prefs VALUES('Money', 'double', " +
       n + "), ('Diamond', 'int', " + n + "), ('StatForDiamondsBuy', 'int', " + n + "), ('TutorialDone', 'int', 1);")
          .c_str(),
      nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// Runs the game with args and kills it right after the k-th change in any of the folders;
// true when the kill came before the game ended by itself (otherwise ok says whether it ended
// well). Every start counts in starts.
bool RunAndKillAt(const std::vector<std::string>& args, const std::vector<std::string>& folders, int k,
                  std::mt19937& random, std::atomic<int>& starts, bool& ok) {
  int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  for (const std::string& folder : folders)
    inotify_add_watch(watch, folder.c_str(),
                      IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  ok = false;
  if (!started) {
    ::close(watch);
    Fail("cannot start " + args[0]);
    return false;
  }
  ++starts;
  int seen = 0, status = 0;
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  alignas(inotify_event) char buf[4096];
  while (seen < k && std::chrono::steady_clock::now() < giveUp) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      ::close(watch);
      ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      return false;
    }
    pollfd p{watch, POLLIN, 0};
    if (poll(&p, 1, 5) <= 0) continue;
    ssize_t n = ::read(watch, buf, sizeof buf);
    for (ssize_t at = 0; at < n && seen < k; ++seen)
      at += static_cast<ssize_t>(sizeof(inotify_event) + reinterpret_cast<inotify_event*>(buf + at)->len);
  }
  std::this_thread::sleep_for(std::chrono::microseconds(random() % 200));
  ::kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  ::close(watch);
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return true;
  ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return false;
}

// Starts the game on dir and kills it right after the k-th change it makes in the folder;
// true when the kill came before the game ended by itself.
bool StartAndKillAt(const std::string& game, const std::string& dir, const std::string& script, int k,
                    std::mt19937& random) {
  bool ok = false;
  return RunAndKillAt({game, "--headless", "--data-dir", dir, "--script", script}, {dir}, k, random, recoveryStarts,
                      ok);
}

void RecoveryWorker(int id, const std::string& game, const std::string& work, int target,
                    std::chrono::steady_clock::time_point deadline) {
  std::string dir = work + "/r" + std::to_string(id), script = work + "/r" + std::to_string(id) + ".script";
  std::ofstream(script) << "quit\n";
  std::mt19937 random(5000 + id);
  for (long round = 1; recoveryKills < target && std::chrono::steady_clock::now() < deadline; ++round) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    long b = (id + 1) * 1000000L + round;
    WriteBackup(dir + "/prefs.sqlite3.backup", b);
    if (random() % 3 != 0) std::ofstream(dir + "/prefs.sqlite3") << "a saved game, damaged";  // else: missing
    for (int start = 0; start == 0 || random() % 3 == 0; ++start) {
      if (!StartAndKillAt(game, dir, script, 1 + static_cast<int>(random() % 14), random)) break;
      ++recoveryKills;
      if (fs::exists(dir + "/prefs.sqlite3.recovered") || fs::exists(dir + "/prefs.sqlite3.recovering")) ++cutMidway;
    }
    // The next start, as the game makes it.
    std::lock_guard<std::mutex> lock(opening);
    std::string error;
    auto store = SqliteStore::Open(dir, error);
    ++recoveryLoads;
    double money = store ? store->GetDouble("Money") : -1;
    if (!store || money < static_cast<double>(b) || store->GetInt("Diamond") != b) {
      ++loadedLess;
      Fail("recovery round " + std::to_string(round) + " of worker " + std::to_string(id) + ": loaded money " +
           std::to_string(money) + ", the backup held " + std::to_string(b) + (store ? "" : " (" + error + ")"));
    }
    store.reset();
    platform::Env().log.Clear();
  }
}

// ---- Kills inside the second restore of a day ----------------------------------------------

std::atomic<int> restoreRuns{0}, restoreKills{0}, restoreRounds{0}, restoresCut{0};

// The diamonds of every game the folder holds: the store (as the next start opens it) and
// every sound backup; -1 for the store when it cannot be opened.
long StoreDiamonds(const std::string& dir, std::vector<long>& backups) {
  backups.clear();
  for (const DatedBackup& b : DatedBackups(dir).List()) {
    SavedRows rows;
    if (!DatedBackups::ReadRows(b.path, rows)) continue;
    auto d = rows.find("Diamond");
    if (d != rows.end() && std::holds_alternative<int32_t>(d->second)) backups.push_back(std::get<int32_t>(d->second));
  }
  std::lock_guard<std::mutex> lock(opening);
  std::string error;
  auto store = SqliteStore::Open(dir, error);
  long held = store && store->HasKey("TutorialDone") ? store->GetInt("Diamond") : -1;
  store.reset();
  platform::Env().log.Clear();
  return held;
}

void RestoreWorker(int id, const std::string& game, const std::string& work, int target,
                   std::chrono::steady_clock::time_point deadline) {
  std::string dir = work + "/s" + std::to_string(id);
  std::mt19937 random(9000 + id);
  auto restore = [&](const char* day, const char* clock) {
    return std::vector<std::string>{game, "--restore-save", day, "--data-dir", dir, "--clock", clock};
  };
  for (long round = 1; restoreKills < target && std::chrono::steady_clock::now() < deadline; ++round) {
    fs::remove_all(dir);
    fs::create_directories(dir + "/backups");
    long a = (id + 1) * 1000000L + round * 10, b = a + 1, c = a + 2;
    WriteBackup(dir + "/prefs.sqlite3", a);
    WriteBackup(dir + "/backups/2026-04-02_100000.sqlite3", b);
    WriteBackup(dir + "/backups/2026-04-03_100000.sqlite3", c);
    std::string at = "restore round " + std::to_string(round) + " of worker " + std::to_string(id);
    bool ok = false;
    if (RunAndKillAt(restore("2026-04-02", "2026-04-04 10:00:00"), {dir, dir + "/backups"}, 1 << 20, random,
                     restoreRuns, ok) ||
        !ok) {
      Fail(at + ": the first restore failed");
      continue;
    }
    ++restoreRounds;
    // The second restore of the day, killed; one in three of the runs after it too.
    bool killed = false;
    for (int run = 0; run == 0 || (killed && random() % 3 == 0); ++run) {
      int k = 1 + static_cast<int>(random() % 60);
      killed = RunAndKillAt(restore("2026-04-03", "2026-04-04 10:05:00"), {dir, dir + "/backups"}, k, random,
                            restoreRuns, ok);
      if (killed) ++restoreKills;
      if (!killed && !ok) Fail(at + ": the second restore, not killed, failed");
    }
    std::vector<long> kept;
    long store = StoreDiamonds(dir, kept);
    auto holds = [&](long g) { return store == g || std::find(kept.begin(), kept.end(), g) != kept.end(); };
    if (store != b && store != c) Fail(at + ": after the kill the store holds " + std::to_string(store));
    if (store == b) ++restoresCut;
    for (long g : {a, b, c})
      if (!holds(g)) Fail(at + ": after the kill the game " + std::to_string(g) + " is in no backup and not the store");
    // Run again to its end: C in the store, A and B kept.
    if (RunAndKillAt(restore("2026-04-03", "2026-04-04 10:06:00"), {dir}, 1 << 20, random, restoreRuns, ok) || !ok) {
      Fail(at + ": the restore run again failed");
      continue;
    }
    store = StoreDiamonds(dir, kept);
    if (store != c) Fail(at + ": the restore run again left " + std::to_string(store) + " in the store");
    for (long g : {a, b})
      if (std::find(kept.begin(), kept.end(), g) == kept.end())
        Fail(at + ": after the restore ran again the game " + std::to_string(g) + " is in no backup");
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string game, work = fs::temp_directory_path().string() + "/zandorix-kill";
  int target = 1000, recoveries = 0, restores = 0;
  double deadlineSeconds = 240;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--game"))
      game = argv[i + 1];
    else if (!std::strcmp(argv[i], "--kills"))
      target = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--deadline"))
      deadlineSeconds = std::atof(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--work"))
      work = argv[i + 1];
    else if (!std::strcmp(argv[i], "--recoveries"))
      recoveries = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--restores"))
      restores = std::atoi(argv[i + 1]);
  }
  if (game.empty()) {
    std::fprintf(stderr, "usage: persistence_kill --game ZANDORIX [--kills N] [--deadline S] [--work DIR]\n");
    return 2;
  }
  fs::remove_all(work);
  fs::create_directories(work);
  auto started = std::chrono::steady_clock::now();
  auto deadline = started + std::chrono::milliseconds(static_cast<long>(deadlineSeconds * 1000));
  cpu_set_t cpus;
  int cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 2;
  int workers = std::clamp(cores, 2, 8);
  std::vector<std::thread> threads;
  for (int w = 0; w < workers; ++w) threads.emplace_back(Worker, w, game, work, target, deadline);
  for (auto& t : threads) t.join();
  threads.clear();
  if (recoveries > 0) {
    platform::Env().log.SetEcho(false);
    for (int w = 0; w < workers; ++w) threads.emplace_back(RecoveryWorker, w, game, work, recoveries, deadline);
    for (auto& t : threads) t.join();
    std::printf(
        "kills inside recovery: %d (starts %d, %d left the copy of the backup half in place), loads after them: "
        "%d, loads with less than the backup held: %d\n",
        recoveryKills.load(), recoveryStarts.load(), cutMidway.load(), recoveryLoads.load(), loadedLess.load());
  }
  if (restores > 0) {
    platform::Env().log.SetEcho(false);
    threads.clear();
    for (int w = 0; w < workers; ++w) threads.emplace_back(RestoreWorker, w, game, work, restores, deadline);
    for (auto& t : threads) t.join();
    std::printf(
        "kills inside a second restore of a day: %d (runs %d, rounds %d, %d of them found the store before the "
        "second restore)\n",
        restoreKills.load(), restoreRuns.load(), restoreRounds.load(), restoresCut.load());
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf(
      "kills: %d (launches %d, %d ended before their kill; %d in the start, %d after a save of their launch), "
      "workers: %d, failures: %d, worst loss: %d frames = %.3f s of play, %.1f s\n",
      kills.load(), launches.load(), endedAlone.load(), inStart.load(), afterSave.load(), workers, failures.load(),
      worstLossFrames.load(), worstLossFrames * kFrame, seconds);
  if (kills < target) std::printf("only %d of %d kills before the deadline\n", kills.load(), target);
  if (recoveryKills < recoveries)
    std::printf("only %d of %d kills inside recovery before the deadline\n", recoveryKills.load(), recoveries);
  if (restoreKills < restores)
    std::printf("only %d of %d kills inside a second restore before the deadline\n", restoreKills.load(), restores);
  bool done = failures == 0 && kills >= target && recoveryKills >= recoveries && restoreKills >= restores;
  if (done) fs::remove_all(work);
  return done ? 0 : 1;
}
