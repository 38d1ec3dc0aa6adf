// Two copies of the game started at the same moment on one data directory, again and
// again: exactly one of them must start, and the other must be refused with the line that
// another copy is running.
//
//   persistence_pairs --game ZANDORIX --pairs N --work DIR

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;
namespace fs = std::filesystem;

namespace {

std::atomic<int> pairs{0}, bothRefused{0}, bothStarted{0}, failures{0};
std::mutex printing;

void Fail(const std::string& what) {
  ++failures;
  std::lock_guard<std::mutex> lock(printing);
  std::fprintf(stderr, "%s\n", what.c_str());
}

pid_t Start(const std::string& game, const std::string& dir, const std::string& script, const std::string& err) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> args = {game, "--headless", "--data-dir", dir, "--script", script};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, game.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

std::string Slurp(const std::string& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), {}};
}

void Worker(int id, const std::string& game, const std::string& work, int target) {
  std::string script = work + "/p" + std::to_string(id) + ".script";
  // Long enough that the first copy still runs when the second one has decided.
  std::ofstream(script) << "seconds 10000000\n";
  while (pairs++ < target) {
    std::string dir = work + "/p" + std::to_string(id);
    fs::remove_all(dir);  // a new store each time: the race of creating it is part of the test
    std::string err[2] = {dir + ".a.err", dir + ".b.err"};
    pid_t pid[2] = {Start(game, dir, script, err[0]), Start(game, dir, script, err[1])};
    if (pid[0] < 0 || pid[1] < 0) {
      Fail("cannot start " + game);
      return;
    }
    // The refused copy ends at once; the other plays on until it is killed.
    int ended = -1, status = 0;
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ended < 0 && std::chrono::steady_clock::now() < giveUp) {
      for (int i = 0; i < 2 && ended < 0; ++i)
        if (waitpid(pid[i], &status, WNOHANG) == pid[i]) ended = i;
      if (ended < 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    int other = ended < 0 ? -1 : 1 - ended;
    if (ended >= 0) {
      // Give the other one time to be refused too, if it is going to be.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      int otherStatus = 0;
      if (waitpid(pid[other], &otherStatus, WNOHANG) == pid[other]) {
        ++bothRefused;
        Fail("both copies ended: " + Slurp(err[0]) + " / " + Slurp(err[1]));
        continue;
      }
      std::string line = Slurp(err[ended]);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 1 ||
          line.find("another copy of the game is already using " + dir) == std::string::npos)
        Fail("the copy that ended did not say another copy runs (status " + std::to_string(status) + "): " + line);
    } else {
      ++bothStarted;
      Fail("both copies started on " + dir);
    }
    for (pid_t p : pid) ::kill(p, SIGKILL);
    for (int i = 0; i < 2; ++i)
      if (i != ended) waitpid(pid[i], &status, 0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string game, work = fs::temp_directory_path().string() + "/zandorix-pairs";
  int target = 300;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--game"))
      game = argv[i + 1];
    else if (!std::strcmp(argv[i], "--pairs"))
      target = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--work"))
      work = argv[i + 1];
  }
  if (game.empty()) {
    std::fprintf(stderr, "usage: persistence_pairs --game ZANDORIX [--pairs N] [--work DIR]\n");
    return 2;
  }
  fs::remove_all(work);
  fs::create_directories(work);
  auto started = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  for (int w = 0; w < 6; ++w) threads.emplace_back(Worker, w, game, work, target);
  for (auto& t : threads) t.join();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("pairs started together: %d, both refused: %d, both started: %d, failures: %d, %.1f s\n", target,
              bothRefused.load(), bothStarted.load(), failures.load(), seconds);
  if (failures == 0) fs::remove_all(work);
  return failures == 0 ? 0 : 1;
}
