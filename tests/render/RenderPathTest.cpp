/*
 * Checks how a drawing path is chosen from what is known of the display, and how those facts are
 * kept on disk between runs. The first half feeds ChoosePath a table of wishes and display facts
 * and compares the path, the two follow-up flags and the presence of a reason. The second half
 * writes facts to a real file under the test output folder and reads them back, then puts damaged
 * content in its place. The last test derives the file's name from environment variables, which
 * must be set before ForThisDisplay is called.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "WindowFixture.h"
#include "app/desktop/RenderPath.h"

using desktop::ChoosePath;
using desktop::DisplayFacts;
using desktop::RenderPath;

namespace {

struct ChoiceCase {
  // Becomes part of the test's name, where gtest takes only letters, digits and underscores.
  const char* name;
  // Empty when nobody asked for a path; a given wish wins over the facts, even accelerated drawing
  // on llvmpipe.
  std::optional<RenderPath> asked;
  bool inMemory;
  DisplayFacts facts;
  RenderPath path;
  bool probe, measure;
};

class PathChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(PathChoice, FollowsTheDisplay) {
  const ChoiceCase& c = GetParam();
  desktop::PathChoice got = ChoosePath(c.asked, c.inMemory, c.facts);
  EXPECT_EQ(got.path, c.path);
  EXPECT_EQ(got.probe, c.probe);
  EXPECT_EQ(got.measure, c.measure);
  EXPECT_FALSE(got.reason.empty());
}

// The fields are probed, the GL renderer's name, then the CPU cost of software and of accelerated
// drawing. A negative cost means not measured yet; an empty name after a probe means no GL.
const DisplayFacts kUnknown{};
const DisplayFacts kNoGl{true, "", -1, -1};
const DisplayFacts kLlvmpipe{true, "llvmpipe (LLVM 15.0.6, 256 bits)", -1, -1};
const DisplayFacts kSoftpipe{true, "Gallium 0.4 on softpipe", -1, -1};
const DisplayFacts kSwrast{true, "Software Rasterizer", -1, -1};
const DisplayFacts kGpuNew{true, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", -1, -1};
// Only the accelerated cost is known, so the software path is expected next, with measuring on, to
// get the missing figure.
const DisplayFacts kGpuHalf{true, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", -1, 3.5};
// With both costs known the lower one wins and measuring stops: 2.5 against 6.0 gives accelerated
// here, 1.5 against 4.0 gives software below.
const DisplayFacts kGpuGlCheaper{true, "NVIDIA GeForce GTX 1060/PCIe/SSE2", 6.0, 2.5};
const DisplayFacts kGpuSoftwareCheaper{true, "AMD Radeon RX 580", 1.5, 4.0};

INSTANTIATE_TEST_SUITE_P(
    Render, PathChoice,
    ::testing::Values(
        ChoiceCase{"asked_software_on_gpu", RenderPath::Software, false, kGpuGlCheaper, RenderPath::Software, false,
                   false},
        ChoiceCase{"asked_accelerated_on_llvmpipe", RenderPath::Accelerated, false, kLlvmpipe, RenderPath::Accelerated,
                   false, false},
        ChoiceCase{"drawn_in_memory", std::nullopt, true, kGpuGlCheaper, RenderPath::Software, false, false},
        ChoiceCase{"unknown_display", std::nullopt, false, kUnknown, RenderPath::Software, true, false},
        ChoiceCase{"no_gl", std::nullopt, false, kNoGl, RenderPath::Software, false, false},
        ChoiceCase{"llvmpipe", std::nullopt, false, kLlvmpipe, RenderPath::Software, false, false},
        ChoiceCase{"softpipe", std::nullopt, false, kSoftpipe, RenderPath::Software, false, false},
        ChoiceCase{"swrast", std::nullopt, false, kSwrast, RenderPath::Software, false, false},
        ChoiceCase{"gpu_unmeasured", std::nullopt, false, kGpuNew, RenderPath::Accelerated, false, true},
        ChoiceCase{"gpu_one_measured", std::nullopt, false, kGpuHalf, RenderPath::Software, false, true},
        ChoiceCase{"gpu_gl_cheaper", std::nullopt, false, kGpuGlCheaper, RenderPath::Accelerated, false, false},
        ChoiceCase{"gpu_software_cheaper", std::nullopt, false, kGpuSoftwareCheaper, RenderPath::Software, false,
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

// The facts file is outside input: whatever lies there, reading gives sane facts.
TEST(DisplayFactsFile, ReadsItsOwnWritingAndShrugsOffAnythingElse) {
  std::filesystem::path dir = std::filesystem::path(WindowTest::OutputDir()) / "display-facts";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  desktop::DisplayFactsFile file((dir / "display-x11-_0").string());

  EXPECT_FALSE(file.Read().probed) << "no file yet";
  // The line break inside the name must come back as a space, and the unmeasured -1 must still
  // read as negative.
  ASSERT_TRUE(file.Write(DisplayFacts{true, "Mesa Intel(R) UHD\nGraphics", 4.25, -1}));
  DisplayFacts back = file.Read();
  EXPECT_TRUE(back.probed);
  EXPECT_EQ(back.gl, "Mesa Intel(R) UHD Graphics");
  EXPECT_DOUBLE_EQ(back.softwareCpu, 4.25);
  EXPECT_LT(back.acceleratedCpu, 0);

  for (const char* bytes : {"", "software_cpu=\n", "software_cpu=abc\naccelerated_cpu=-3\n", "\x01\x02=\xff",
                            "accelerated_cpu=1e400\n", "gl"}) {
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // Read opens the file.
    std::ofstream(file.Path(), std::ios::trunc) << bytes;
    DisplayFacts f = file.Read();
    EXPECT_FALSE(f.probed) << bytes;
    EXPECT_LT(f.softwareCpu, 0) << bytes;
    EXPECT_LT(f.acceleratedCpu, 0) << bytes;
  }
  // A megabyte of filler precedes a well-formed line, which must not be picked up.
  std::ofstream(file.Path(), std::ios::trunc) << std::string(1 << 20, 'x') << "\ngl=llvmpipe\n";
  EXPECT_FALSE(file.Read().probed) << "a huge file is not read";
  // The file has to go first, as a folder cannot be created under a name already taken by a file.
  std::filesystem::remove(file.Path());
  std::filesystem::create_directories(file.Path());
  EXPECT_FALSE(file.Read().probed) << "a folder where the file should be";
  EXPECT_FALSE(file.Write(kLlvmpipe)) << "nor written over";
}

TEST(DisplayFactsFile, ItsNameTakesOnlyPlainCharactersFromTheDisplay) {
  std::filesystem::path cache = std::filesystem::path(WindowTest::OutputDir()) / "display-cache";
  setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  // Slashes and the colon turn into underscores while dots stay, so the result is one file name
  // that cannot climb out of the cache folder.
  setenv("DISPLAY", "../../etc/x:0/..", 1);
  auto file = desktop::DisplayFactsFile::ForThisDisplay();
  ASSERT_TRUE(file);
  EXPECT_EQ(std::filesystem::path(file->Path()).parent_path(), cache / "zandorix");
  EXPECT_EQ(std::filesystem::path(file->Path()).filename(), "display-x11-.._.._etc_x_0_..");
  // With neither display variable set there is nothing to name the file after, so none is
  // returned.
  unsetenv("DISPLAY");
  EXPECT_FALSE(desktop::DisplayFactsFile::ForThisDisplay());
}

}  // namespace
