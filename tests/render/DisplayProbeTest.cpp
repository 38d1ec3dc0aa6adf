/*
 * Checks how facts about a display's OpenGL are kept in a file and how a separate program supplies
 * them. DisplayFactsFile writes and reads the facts, and DisplayProbe starts a program with such a
 * file to fill. After Start, Ended is asked until it says true, and only then does the file show
 * the outcome. The tests use real files, shell scripts and environment variables, with their
 * folders under the window tests' output directory.
 */
#include "app/probe/DisplayProbe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "WindowFixture.h"

using probe::DisplayFacts;

namespace {

// A negative CPU figure means that none is known.
const DisplayFacts kLlvmpipe{true, "llvmpipe (LLVM 15.0.6, 256 bits)", -1, -1};

// The facts file is outside input: whatever lies there, reading gives sane facts.
TEST(DisplayFactsFile, ReadsItsOwnWritingAndShrugsOffAnythingElse) {
  std::filesystem::path dir = std::filesystem::path(WindowTest::OutputDir()) / "display-facts";
  // Files left by an earlier run would break the check that there is no file yet.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  probe::DisplayFactsFile file((dir / "display-x11-_0").string());

  EXPECT_FALSE(file.Read().probed) << "no file yet";
  // The file holds one fact to a line, so the line break inside the name has to come back as a
  // space.
  ASSERT_TRUE(file.Write(DisplayFacts{true, "Mesa Intel(R) UHD\nGraphics", 4.25, -1}));
  DisplayFacts back = file.Read();
  EXPECT_TRUE(back.probed);
  EXPECT_EQ(back.gl, "Mesa Intel(R) UHD Graphics");
  EXPECT_DOUBLE_EQ(back.softwareCpu, 4.25);
  EXPECT_LT(back.acceleratedCpu, 0);

  // Among these are a key without a value, a negative figure, raw bytes, a number beyond the range
  // of a double (1e400) and a key without its equals sign.
  for (const char* bytes : {"", "software_cpu=\n", "software_cpu=abc\naccelerated_cpu=-3\n", "\x01\x02=\xff",
                            "accelerated_cpu=1e400\n", "gl"}) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // Read opens it.
    std::ofstream(file.Path(), std::ios::trunc) << bytes;
    DisplayFacts f = file.Read();
    EXPECT_FALSE(f.probed) << bytes;
    EXPECT_LT(f.softwareCpu, 0) << bytes;
    EXPECT_LT(f.acceleratedCpu, 0) << bytes;
  }
  // A megabyte of filler stands before a well-formed line, which must have no effect.
  std::ofstream(file.Path(), std::ios::trunc) << std::string(1 << 20, 'x') << "\ngl=llvmpipe\n";
  EXPECT_FALSE(file.Read().probed) << "a huge file is not read";
  // The file has to go first, as a folder cannot be made where a file of that name lies.
  std::filesystem::remove(file.Path());
  std::filesystem::create_directories(file.Path());
  EXPECT_FALSE(file.Read().probed) << "a folder where the file should be";
  EXPECT_FALSE(file.Write(kLlvmpipe)) << "nor written over";
}

TEST(DisplayFactsFile, ItsNameTakesOnlyPlainCharactersFromTheDisplay) {
  std::filesystem::path cache = std::filesystem::path(WindowTest::OutputDir()) / "display-cache";
  setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  // Cleared so that DISPLAY alone names the display.
  unsetenv("WAYLAND_DISPLAY");
  setenv("DISPLAY", "../../etc/x:0/..", 1);
  auto file = probe::DisplayFactsFile::ForThisDisplay();
  ASSERT_TRUE(file);
  EXPECT_EQ(std::filesystem::path(file->Path()).parent_path(), cache / "zandorix");
  // Slashes and the colon become underscores while dots stay, so the value remains one file name
  // and cannot lead out of the folder.
  EXPECT_EQ(std::filesystem::path(file->Path()).filename(), "display-x11-.._.._etc_x_0_..");
  unsetenv("DISPLAY");
  EXPECT_FALSE(probe::DisplayFactsFile::ForThisDisplay());
}

// The display's OpenGL is asked of a program of its own. What it prints on its first line is
// kept once it has ended by itself with success; one that fails, hangs (and is stopped) or is
// not there leaves the file as it was, so the next start asks again.
TEST(DisplayProbe, KeepsOnlyWhatAProbeThatEndedWellAnswered) {
  const std::filesystem::path dir = std::filesystem::path(WindowTest::OutputDir()) / "display-probe";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The script is closed before its path is returned, since Linux refuses to run a file still open
  // for writing, and it needs the execute right to start.
  auto script = [&](const std::string& name, const std::string& body) {
    const std::filesystem::path file = dir / name;
    std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    return file.string();
  };
  struct Case {
    std::string name, program;
    bool starts, stop;
    std::optional<std::string> kept;  // the GL renderer in the file after; none: not probed
  };
  // An empty answer with exit 0 still counts as probed, unlike nullopt, and "half" is dropped
  // because of exit 3. In the hanging script exec puts sleep in the shell's place, so stopping
  // that one process leaves no child behind.
  const std::vector<Case> cases = {
      {"the real probe", ZANDORIX_TEST_GL_PROBE, true, false, "(any renderer)"},
      {"two lines", script("two-lines", "echo 'Mesa GPU X'; echo more"), true, false, "Mesa GPU X"},
      {"no OpenGL", script("nothing", "exit 0"), true, false, ""},
      {"a failing probe", script("fails", "echo half; exit 3"), true, false, std::nullopt},
      {"a hanging probe", script("hangs", "exec sleep 30"), true, true, std::nullopt},
      {"no program there", (dir / "absent").string(), false, false, std::nullopt},
      {"a folder", dir.string(), false, false, std::nullopt},
  };
  for (const Case& c : cases) {
    // Each case has a file of its own, so no answer can be mistaken for that of the case before.
    probe::DisplayFactsFile file((dir / ("display-" + c.name)).string());
    probe::DisplayProbe probe;
    ASSERT_EQ(probe.Start(file, c.program), c.starts) << c.name;
    if (c.starts) {
      if (c.stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Ended(false) only asks, while Ended(true) also stops a program that is still running.
        EXPECT_FALSE(probe.Ended(false)) << c.name;
        EXPECT_TRUE(probe.Ended(true)) << c.name;
      } else {
        bool ended = false;
        // Waits at most 300 times 50 ms, which is 15 seconds, and leaves as soon as the program
        // has ended.
        for (int k = 0; k < 300 && !ended; ++k) {
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          ended = probe.Ended(false);
        }
        EXPECT_TRUE(ended) << c.name;
      }
      EXPECT_FALSE(probe.Running()) << c.name;
    }
    const DisplayFacts facts = file.Read();
    EXPECT_EQ(facts.probed, c.kept.has_value()) << c.name;
    // The renderer's name depends on the machine, so "(any renderer)" is never compared.
    if (c.kept && c.name == "the real probe") {
      EXPECT_FALSE(facts.gl.empty()) << "offscreen, SDL draws OpenGL with Mesa";
    } else if (c.kept) {
      EXPECT_EQ(facts.gl, *c.kept) << c.name;
    }
  }
}

}  // namespace
