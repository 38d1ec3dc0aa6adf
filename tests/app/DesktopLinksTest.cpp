/*
 * Runs DesktopLinkOpener against a small shell script that takes the place of the desktop's opener
 * and records its first argument in a file. The tests then read that file, the opener's own list
 * of opened links, the log and the process table to see what really happened. The opener runs as a
 * separate process, so results are polled for with a time limit instead of being read at once.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/device/DesktopLinks.h"
#include "platform/Services.h"

namespace fs = std::filesystem;

namespace {

// A stand-in for the desktop's opener that writes its one argument to a file.
class LinkOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's folder; the
    // removal below clears what an earlier process with the same id may have left.
    dir_ = fs::temp_directory_path() / ("zandorix-links-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    opener_ = dir_ / "opener";
    // The script writes to arg.tmp and then renames it, so once "arg" exists its content is
    // complete and a polling reader cannot see half of it. The temporary stream closes at the end
    // of the statement, before anything starts the script.
    std::ofstream(opener_) << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << (dir_ / "arg.tmp").string() << "\"\nmv \""
                           << (dir_ / "arg.tmp").string() << "\" \"" << (dir_ / "arg").string() << "\"\n";
    fs::permissions(opener_, fs::perms::owner_all);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // What the opener was given, once it has run (empty if it never did).
  std::string ArgumentSeen() {
    // Waits at most 500 x 10 ms = 5 s. If the file never comes, the stream below fails to open and
    // the result is an empty string.
    for (int i = 0; i < 500 && !fs::exists(dir_ / "arg"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(dir_ / "arg");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  fs::path dir_, opener_;
};

TEST_F(LinkOpenerTest, TheLinkReachesTheOpenerAsOneArgumentThatNoShellReads) {
  DesktopLinkOpener links(opener_.string());
  // The link carries characters a shell would act on: &, $(...), a semicolon, backquotes and a
  // pipe. ${IFS} stands in for the blank that a link may not hold, so a shell reading this would
  // create the file "ran".
  std::string url = "https://store.example/app?a=1&b=$(touch${IFS}" + (dir_ / "ran").string() + ");`id`|x";
  ASSERT_TRUE(links.Open(url));
  // This call must come before the check for "ran", because it waits until the opener has done its
  // work.
  EXPECT_EQ(ArgumentSeen(), url);
  EXPECT_FALSE(fs::exists(dir_ / "ran")) << "a command inside the link must never run";
  EXPECT_EQ(links.opened, std::vector<std::string>{url});
}

// Processes whose parent is this one, running or ended and not yet reaped.
int Children() {
  int n = 0;
  std::error_code ec;
  for (auto& e : fs::directory_iterator("/proc", ec)) {
    // Entries of /proc that are not processes have no stat file inside; the read fails and they
    // are skipped, as is a process that ends during the walk.
    std::ifstream in(e.path() / "stat");
    std::string line;
    if (!std::getline(in, line)) continue;
    // The second field of stat is the program name in parentheses and may itself hold blanks or
    // parentheses, so the fields are counted from the last ")". In "12 (a) b) Z 7 ..." the text
    // from two characters further on is "Z 7 ...", giving state Z and parent 7.
    auto close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size()) continue;
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    long parent = 0;
    rest >> state >> parent;
    n += parent == getpid();
  }
  return n;
}

TEST_F(LinkOpenerTest, AnOpenerIsReapedAsSoonAsItEnds) {
  DesktopLinkOpener links(opener_.string());
  ASSERT_TRUE(links.Open("https://store.example/app"));
  ASSERT_EQ(ArgumentSeen(), "https://store.example/app");
  // No further open and no shutdown: the ended opener must not stay behind as a zombie.
  int left = 1;
  // An ended child stays in /proc until it is reaped, so the count reaches 0 only after that; the
  // limit is again 5 s.
  for (int i = 0; i < 500 && (left = Children()) != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(left, 0);
}

TEST_F(LinkOpenerTest, LinksThatAreNotPlainHttpsAreRefusedWithALogLine) {
  DesktopLinkOpener links(opener_.string());
  for (const std::string url : {"http://store.example/app", "file:///etc/passwd", "https://", "HTTPS://x.example",
                                " https://x.example", "https://x.example/a b", "https://x.example/\n"}) {
    platform::Env().log.Clear();
    EXPECT_FALSE(links.Open(url)) << url;
    EXPECT_TRUE(platform::Env().log.Has(platform::LogLevel::Error, "refused to open a link that is not https: " + url))
        << url;
  }
  // A wrongly started opener would need a moment to write its file, so the check for its absence
  // waits first.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(fs::exists(dir_ / "arg")) << "a refused link starts nothing";
  EXPECT_TRUE(links.opened.empty());
}

TEST_F(LinkOpenerTest, AMissingOpenerIsReportedNotClaimedAsOpened) {
  DesktopLinkOpener links((dir_ / "no-such-opener").string());
  EXPECT_FALSE(links.Open("https://store.example/app"));
  EXPECT_TRUE(links.opened.empty());
  // Only the start of the message is compared, so the test does not depend on the words that
  // follow it.
  bool logged = false;
  for (auto& line : platform::Env().log.Lines())
    logged |= line.level == platform::LogLevel::Error && line.text.rfind("could not start ", 0) == 0;
  EXPECT_TRUE(logged);
}

}  // namespace
