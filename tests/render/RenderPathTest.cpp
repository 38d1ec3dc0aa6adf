/*
 * Checks how the drawing path is chosen from an explicit request, drawing in memory and what is
 * known of the display. Each table row goes through ChoosePath once, and the path, both follow-up
 * flags and the presence of a reason are compared. The rows fix the precedence: a request beats
 * everything, memory beats the display's facts, and measured costs count only for a renderer not
 * known to be software.
 */
#include "app/desktop/RenderPath.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using desktop::ChoosePath;
using desktop::RenderPath;
using probe::DisplayFacts;

namespace {

struct ChoiceCase {
  // Becomes the test's name suffix, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  // Empty leaves the choice to the other inputs.
  std::optional<RenderPath> asked;
  bool inMemory;
  DisplayFacts facts;
  RenderPath path;
  bool probe, measure;
};

class PathChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(PathChoice, FollowsTheDisplay) {
  const ChoiceCase& c = GetParam();
  // Qualified because the fixture of the same name hides the result type here.
  desktop::PathChoice got = ChoosePath(c.asked, c.inMemory, c.facts);
  EXPECT_EQ(got.path, c.path);
  EXPECT_EQ(got.probe, c.probe);
  EXPECT_EQ(got.measure, c.measure);
  EXPECT_FALSE(got.reason.empty());
}

// Default facts stand for a display not yet looked at, the one case that expects a probe.
const DisplayFacts kUnknown{};
const DisplayFacts kNoGl{true, "", -1, -1};
const DisplayFacts kLlvmpipe{true, "llvmpipe (LLVM 15.0.6, 256 bits)", -1, -1};
const DisplayFacts kSoftpipe{true, "Gallium 0.4 on softpipe", -1, -1};
const DisplayFacts kSwrast{true, "Software Rasterizer", -1, -1};
const DisplayFacts kGpuNew{true, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", -1, -1};
// The last two figures are the software and GL costs, with -1 for unmeasured. Here only software's
// is missing, so Software is expected with measure still set.
const DisplayFacts kGpuHalf{true, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", -1, 3.5};
// GL costs 2.5 against 6.0, so Accelerated wins with nothing left to measure.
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

}  // namespace
