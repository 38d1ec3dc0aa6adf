#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/WholeFile.h"

namespace fs = std::filesystem;
using platform::Status;

namespace {

class WholeFile : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/zandorix-wholefile-XXXXXX";
    dir = mkdtemp(tmpl);
    fs::permissions(dir, fs::perms(0755));  // so that a player without rights can look in
  }
  void TearDown() override {
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir, ec)) fs::permissions(e.path(), fs::perms::owner_all, ec);
    fs::permissions(dir, fs::perms::owner_all, ec);
    fs::remove_all(dir, ec);
  }

  static void Put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  static std::string Text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }
  // Every name below the folder with the content of each file ("/" for a folder).
  std::map<std::string, std::string> Tree() const {
    std::map<std::string, std::string> t;
    for (const auto& e : fs::recursive_directory_iterator(dir))
      t[fs::relative(e.path(), dir).string()] = e.is_directory() ? "/" : Text(e.path().string());
    return t;
  }

  // What f answers in a child process, after limit() there: a file size limit, a player who
  // may not write. The child's failure to set itself up is an answer too.
  static std::string InChild(const std::function<bool()>& limit, const std::function<Status()>& f) {
    int out[2];
    if (pipe(out) != 0) return "no pipe";
    pid_t pid = fork();
    if (pid == 0) {
      close(out[0]);
      std::string said = limit() ? "said: " + f().Error() : "cannot set up the child";
      ssize_t n = write(out[1], said.data(), said.size());
      _exit(n == static_cast<ssize_t>(said.size()) ? 0 : 1);
    }
    close(out[1]);
    std::string said;
    char buf[512];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return said;
  }
  // Drops to a player who owns nothing here when the test runs with every right.
  static bool AsPlayerWithoutRights() { return geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0); }

  std::string dir;
};

TEST_F(WholeFile, ReplacesTheTargetWholeAndLeavesNothingBeside) {
  const std::string path = dir + "/window.txt";
  struct Case {
    const char* name;
    std::string before;  // empty: no file yet
    std::string after;
  } cases[] = {
      {"a first file", "", "30 40 400 700 0\n"},
      {"a longer file made shorter", std::string(100000, 'x'), "short\n"},
      {"a short file made longer", "old\n", std::string(300000, 'y')},
      {"a file emptied", "something\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(path);
    if (!c.before.empty()) Put(path, c.before);
    Status s = platform::WriteFileWhole(path, c.after);
    ASSERT_TRUE(s) << s.Error();
    EXPECT_EQ(Tree(), (std::map<std::string, std::string>{{"window.txt", c.after}}));
  }
  // The permissions asked for, and a name as long as a folder takes, whose temporary would not
  // fit beside it under the name and a suffix.
  const std::string secret = dir + "/" + std::string(255, 's');
  ASSERT_TRUE(platform::WriteFileWhole(secret, "save text", 0600));
  EXPECT_EQ(Text(secret), "save text");
  EXPECT_EQ(fs::status(secret).permissions() & fs::perms::all, fs::perms(0600));
  EXPECT_EQ(Tree().size(), 2u);
}

// A run killed mid-write leaves its temporary; a later run that gets the same process id (a
// container starts the game as the same few processes each time) writes all the same.
TEST_F(WholeFile, ATemporaryLeftByAKilledRunOfTheSameIdIsNoHindrance) {
  const std::string path = dir + "/window.txt";
  for (int n = 1; n <= 64; ++n)
    Put(dir + "/.window.txt.tmp-" + std::to_string(getpid()) + "-" + std::to_string(n), "stale");
  Status s = platform::WriteFileWhole(path, "30 40 400 700 0\n");
  ASSERT_TRUE(s) << s.Error();
  EXPECT_EQ(Text(path), "30 40 400 700 0\n");
}

// Each failure names the file and why in one line, and leaves the folder as it was: the old
// target whole, no temporary.
TEST_F(WholeFile, AFailureKeepsTheOldTargetAndNoTemporary) {
  fs::create_directories(dir + "/folder.txt/inside");
  Put(dir + "/folder.txt/inside/kept", "kept");
  Put(dir + "/report.html", "the old report");
  fs::create_directories(dir + "/locked");
  Put(dir + "/locked/report.html", "the old report");
  fs::permissions(dir + "/locked", fs::perms(0555));
  Put(dir + "/plain", "a file, not a folder");
  const auto before = Tree();
  const std::string big(1 << 20, 'z');

  struct Case {
    const char* name;
    std::string path;
    std::function<bool()> limit;
    std::string said;
  } cases[] = {
      {"a folder where the file should be", dir + "/folder.txt", [] { return true; },
       "cannot write the report " + dir + "/folder.txt: it is a folder"},
      {"a missing folder", dir + "/missing/report.html", [] { return true; },
       "cannot write the report " + dir + "/missing/report.html: No such file or directory"},
      {"a file where the folder should be", dir + "/plain/report.html", [] { return true; },
       "cannot write the report " + dir + "/plain/report.html: Not a directory"},
      {"a read-only folder", dir + "/locked/report.html", AsPlayerWithoutRights,
       "cannot write the report " + dir + "/locked/report.html: Permission denied"},
      // The disk takes the first 64 KiB of the new report and no more.
      {"a disk that fills up half way", dir + "/report.html",
       [] {
         std::signal(SIGXFSZ, SIG_IGN);
         rlimit r{1 << 16, 1 << 16};
         return setrlimit(RLIMIT_FSIZE, &r) == 0;
       },
       "cannot write the report " + dir + "/report.html: File too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(InChild(c.limit, [&] { return platform::WriteFileWhole(c.path, big, 0644, "the report"); }),
              "said: " + c.said);
    EXPECT_EQ(Tree(), before);
  }
}

// A pipe (or a device: /dev/null, named by a player who wants the text gone) is not replaced
// by a plain file of the text.
TEST_F(WholeFile, APipeWhereTheFileShouldBeIsLeftAsItIs) {
  const std::string pipe = dir + "/save.txt";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_EQ(platform::WriteFileWhole(pipe, "the text", 0600, "the save text").Error(),
            "cannot write the save text " + pipe + ": it is a device, a pipe or a socket, not a file");
  struct stat st {};
  ASSERT_EQ(::lstat(pipe.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(WholeFile, MovesAFileMadeElsewhereIntoPlace) {
  Put(dir + "/store.backup", "old copy");
  Put(dir + "/store.backup-new", "new copy");
  ASSERT_TRUE(platform::MoveIntoPlace(dir + "/store.backup-new", dir + "/store.backup"));
  EXPECT_EQ(Tree(), (std::map<std::string, std::string>{{"store.backup", "new copy"}}));
  // A folder made whole goes into place as well (the clips' cache).
  fs::create_directories(dir + "/clips.part/sounds");
  Put(dir + "/clips.part/sounds/coin.ogg", "coin");
  ASSERT_TRUE(platform::MoveIntoPlace(dir + "/clips.part", dir + "/clips"));
  EXPECT_EQ(Text(dir + "/clips/sounds/coin.ogg"), "coin");
  // Set aside: the store keeps its content under the new name.
  ASSERT_TRUE(platform::MoveAside(dir + "/store.backup", dir + "/store.damaged-1"));
  EXPECT_EQ(Text(dir + "/store.damaged-1"), "new copy");
  EXPECT_FALSE(fs::exists(dir + "/store.backup"));
}

TEST_F(WholeFile, AMoveThatFailsLeavesBothSides) {
  Put(dir + "/store", "the store");
  fs::create_directories(dir + "/clips/sounds");
  Put(dir + "/clips/sounds/coin.ogg", "theirs");
  fs::create_directories(dir + "/clips.part");
  Put(dir + "/clips.part/coin.ogg", "ours");
  const auto before = Tree();
  struct Case {
    const char* name;
    std::function<Status()> move;
    std::string said;
  } cases[] = {
      {"nothing to move", [&] { return platform::MoveIntoPlace(dir + "/store.new", dir + "/store"); },
       "cannot put " + dir + "/store.new in place of " + dir + "/store: No such file or directory"},
      {"a file over a folder", [&] { return platform::MoveIntoPlace(dir + "/store", dir + "/clips"); },
       "cannot put " + dir + "/store in place of " + dir + "/clips: Is a directory"},
      {"a folder over a folder that is full (another build made the clips)",
       [&] { return platform::MoveIntoPlace(dir + "/clips.part", dir + "/clips"); },
       "cannot put " + dir + "/clips.part in place of " + dir + "/clips: Directory not empty"},
      {"aside into a missing folder", [&] { return platform::MoveAside(dir + "/store", dir + "/gone/store"); },
       "cannot move " + dir + "/store to " + dir + "/gone/store: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Status s = c.move();
    EXPECT_EQ(s.Error(), c.said);
    EXPECT_FALSE(s.Ok());
    EXPECT_EQ(Tree(), before);
  }
  EXPECT_EQ(platform::SyncFolder(dir + "/gone").Error(),
            "cannot sync the folder " + dir + "/gone: No such file or directory");
}

}  // namespace
