#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Options.h"

namespace {

struct RendererCase {
  std::vector<std::string> args;
  bool ok;
  std::string renderer;  // when ok
  std::string error;     // when not
};

class RendererFlag : public ::testing::TestWithParam<RendererCase> {};

TEST_P(RendererFlag, IsReadOrRefusedInOneLine) {
  const RendererCase& c = GetParam();
  std::vector<std::string> words{"zandorix"};
  words.insert(words.end(), c.args.begin(), c.args.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  Options o;
  platform::Status parsed = ParseOptions(static_cast<int>(argv.size()), argv.data(), o);
  ASSERT_EQ(static_cast<bool>(parsed), c.ok) << parsed.Error();
  if (c.ok)
    EXPECT_EQ(o.renderer, c.renderer);
  else
    EXPECT_EQ(parsed.Error(), c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Options, RendererFlag,
    ::testing::Values(
        RendererCase{{}, true, "", ""}, RendererCase{{"--renderer", "software"}, true, "software", ""},
        RendererCase{{"--renderer", "accelerated"}, true, "accelerated", ""},
        RendererCase{{"--renderer"}, false, "", "--renderer needs a value"},
        RendererCase{{"--renderer", ""}, false, "", "--renderer needs software or accelerated, got \"\""},
        RendererCase{
            {"--renderer", "Software"}, false, "", "--renderer needs software or accelerated, got \"Software\""},
        RendererCase{{"--renderer", "opengl"}, false, "", "--renderer needs software or accelerated, got \"opengl\""}));

TEST(Options, UsageNamesTheRendererFlag) {
  EXPECT_NE(std::string(UsageText()).find("--renderer software|accelerated"), std::string::npos);
}

}  // namespace
