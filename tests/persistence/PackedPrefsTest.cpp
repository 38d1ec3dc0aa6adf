/*
 * Checks how PackedPrefs keeps arrays and flags in the preferences. An array becomes a block of
 * bytes stored as base64 text: a first byte for the kind (0 float, 1 int, 2 bool), then four bytes
 * a value with the lowest first, or for bools a four-byte count and one bit a flag. The tests
 * compare exact bytes, read arrays back, and feed in damaged texts to see what is returned and
 * logged.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "persistence/PackedPrefs.h"
#include "platform/Services.h"

using platform::Env;
using platform::LogLevel;
using Bytes = std::vector<uint8_t>;

namespace {

// The key must hold valid base64, because the decoded result is dereferenced without a check.
Bytes Stored(const std::string& key) { return *PackedPrefs::DecodeBase64(Env().prefs->GetString(key)); }

bool NoErrors() {
  for (auto& l : Env().log.Lines())
    if (l.level == LogLevel::Error) return false;
  return true;
}

struct BlockCase {
  const char* name;
  // Has to write under the key "K", the one the test reads.
  std::function<void()> write;
  Bytes block;
};

class PackedBlocks : public testing::TestWithParam<BlockCase> {};

TEST_P(PackedBlocks, WriteTheDocumentedBytesAsBase64) {
  GetParam().write();
  EXPECT_EQ(Stored("K"), GetParam().block);
  // Comparing the text as well as the decoded bytes pins the stored form itself.
  EXPECT_EQ(Env().prefs->GetString("K"), PackedPrefs::EncodeBase64(GetParam().block));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, PackedBlocks,
    testing::Values(BlockCase{"IntPair",
                              [] {
                                // Kind 1, then 1 as 1, 0, 0, 0 and 2 as 2, 0, 0, 0. There is no
                                // count: the length of the block gives it.
                                PackedPrefs::SetIntArray("K", {1, 2});
                              },
                              {1, 1, 0, 0, 0, 2, 0, 0, 0}},
                    BlockCase{"NegativeInt", [] { PackedPrefs::SetIntArray("K", {-2}); }, {1, 0xFE, 0xFF, 0xFF, 0xFF}},
                    BlockCase{"Float200", [] { PackedPrefs::SetFloatArray("K", {200.0f}); }, {0, 0, 0, 0x48, 0x43}},
                    BlockCase{"ThreeBools",
                              [] {
                                // The count 3 takes four bytes, then flags 0 and 2 set bits 0 and
                                // 2: 1 + 4 = 5.
                                PackedPrefs::SetBoolArray("K", {true, false, true});
                              },
                              {2, 3, 0, 0, 0, 5}},
                    BlockCase{"EmptyInts", [] { PackedPrefs::SetIntArray("K", {}); }, {1}},
                    BlockCase{"EmptyFloats", [] { PackedPrefs::SetFloatArray("K", {}); }, {0}},
                    BlockCase{"EmptyBools", [] { PackedPrefs::SetBoolArray("K", {}); }, {2, 0, 0, 0, 0}},
                    BlockCase{
                        "NineBoolsTakeTwoBytes",
                        [] {
                          // The eighth flag is the top bit of the first byte, 0x80, and the ninth
                          // opens a second byte as 0x01.
                          PackedPrefs::SetBoolArray("K", {false, false, false, false, false, false, false, true, true});
                        },
                        {2, 9, 0, 0, 0, 0x80, 0x01}}),
    [](const auto& info) { return info.param.name; });

TEST(PackedPrefs, Base64IsStandardWithFill) {
  EXPECT_EQ(PackedPrefs::EncodeBase64({1, 1, 0, 0, 0, 2, 0, 0, 0}), "AQEAAAACAAAA");
  // Five bytes leave two over after the first group of three, hence one fill sign; the single byte
  // below needs two.
  EXPECT_EQ(PackedPrefs::EncodeBase64({0, 0, 0, 0x48, 0x43}), "AAAASEM=");
  EXPECT_EQ(PackedPrefs::EncodeBase64({2, 3, 0, 0, 0, 5}), "AgMAAAAF");
  EXPECT_EQ(PackedPrefs::EncodeBase64({1}), "AQ==");
  // The bits split into 62, 63 and 60, which covers the two signs "+" and "/" that other base64
  // alphabets replace.
  EXPECT_EQ(PackedPrefs::EncodeBase64({0xFB, 0xFF}), "+/8=");
}

TEST(PackedPrefs, ArraysReadBackExactly) {
  // Values that a detour through decimal text or a plain comparison could blur: negative zero, the
  // smallest denormal, infinity and a number that rounds to 16777216 as a float.
  std::vector<float> f = {200.0f, -0.0f, 1e-45f, std::numeric_limits<float>::infinity(), 16777217.0f};
  std::vector<int32_t> i = {0, -1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
  std::vector<bool> b(17, false);
  // Seventeen flags take three bytes, and each of these is the first bit of its byte.
  b[0] = b[8] = b[16] = true;
  PackedPrefs::SetFloatArray("F", f);
  PackedPrefs::SetIntArray("I", i);
  PackedPrefs::SetBoolArray("B", b);
  auto fb = PackedPrefs::GetFloatArray("F");
  ASSERT_EQ(fb.size(), f.size());
  // Compares bytes, since -0.0f == 0.0f would hide a lost sign.
  for (size_t k = 0; k < f.size(); ++k) EXPECT_EQ(std::memcmp(&fb[k], &f[k], 4), 0) << k;
  EXPECT_EQ(PackedPrefs::GetIntArray("I"), i);
  EXPECT_EQ(PackedPrefs::GetBoolArray("B"), b);
  PackedPrefs::SetIntArray("E", {});
  EXPECT_TRUE(PackedPrefs::GetIntArray("E").empty());
  // A missing key reads like a stored empty array, and neither logs an error.
  EXPECT_TRUE(PackedPrefs::GetIntArray("Missing").empty());
  EXPECT_TRUE(NoErrors());
}

TEST(PackedPrefs, BoolCountBeyondTheBitsReadsFalse) {
  // The count says 12 but one byte holds only 8 flags: flags 0 to 7 read true, 8 to 11 read false,
  // and nothing is logged.
  Env().prefs->SetString("T", PackedPrefs::EncodeBase64({2, 12, 0, 0, 0, 0xFF}));
  std::vector<bool> want(12, false);
  for (int k = 0; k < 8; ++k) want[k] = true;
  EXPECT_EQ(PackedPrefs::GetBoolArray("T"), want);
  // Bits past the count are ignored.
  Env().prefs->SetString("T", PackedPrefs::EncodeBase64({2, 2, 0, 0, 0, 0xFF}));
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(PackedPrefs::GetBoolArray("T"), (std::vector<bool>{true, true}));
  EXPECT_TRUE(NoErrors());
}

struct BrokenCase {
  const char* name;
  std::string text;  // stored text
  int reader;        // 0 float, 1 int, 2 bool
  const char* line;  // the one error line, with K for the key
};

class BrokenBlocks : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenBlocks, ReadEmptyWithOneErrorLine) {
  // The expected lines contain this key, so the cases work only under this name.
  Env().prefs->SetString("PropertyOwn", GetParam().text);
  size_t n = GetParam().reader == 0   ? PackedPrefs::GetFloatArray("PropertyOwn").size()
             : GetParam().reader == 1 ? PackedPrefs::GetIntArray("PropertyOwn").size()
                                      : PackedPrefs::GetBoolArray("PropertyOwn").size();
  EXPECT_EQ(n, 0u);
  // Counts lines of every level and stops before Lines()[0] could read from an empty log.
  ASSERT_EQ(Env().log.Lines().size(), 1u);
  EXPECT_EQ(Env().log.Lines()[0].level, LogLevel::Error);
  EXPECT_EQ(Env().log.Lines()[0].text, GetParam().line);
}

// Both blocks are well formed; their cases fail only because a reader of another type is used.
const std::string kFloats = PackedPrefs::EncodeBase64(PackedPrefs::PackFloats({1.0f, 2.0f}));
const std::string kInts = PackedPrefs::EncodeBase64(PackedPrefs::PackInts({7}));

// SixBytes leaves five bytes after the kind, not a multiple of four. NegativeBoolCount holds -1.
// In "AR==" the unused low bits are not zero, where the byte 1 is written "AQ==". MissingFill has
// 11 characters, not a multiple of four.
INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenBlocks,
    testing::Values(BrokenCase{"FloatsReadAsInts", kFloats, 1, "PropertyOwn is not a Int32 array"},
                    BrokenCase{"IntsReadAsFloats", kInts, 0, "PropertyOwn is not a Float array"},
                    BrokenCase{"IntsReadAsBools", kInts, 2, "PropertyOwn is not a boolean array"},
                    BrokenCase{"SixBytes", PackedPrefs::EncodeBase64({1, 0, 0, 0, 0, 0}), 1,
                               "Corrupt preference file for PropertyOwn"},
                    BrokenCase{"EmptyText", "", 0, "Corrupt preference file for PropertyOwn"},
                    BrokenCase{"ShortBoolBlock", PackedPrefs::EncodeBase64({2, 1, 0, 0}), 2,
                               "Corrupt preference file for PropertyOwn"},
                    BrokenCase{"NegativeBoolCount", PackedPrefs::EncodeBase64({2, 0xFF, 0xFF, 0xFF, 0xFF, 1}), 2,
                               "Corrupt preference file for PropertyOwn"},
                    BrokenCase{"NotBase64", "AQEAAAAC*AAA", 1, "Corrupt preference file for PropertyOwn"},
                    BrokenCase{"LineBreak", "AQEA\nAAACAAAA", 1, "Corrupt preference file for PropertyOwn"},
                    BrokenCase{"FillInside", "AQ==AQEAAAAC", 1, "Corrupt preference file for PropertyOwn"},
                    BrokenCase{"StrayFillBits", "AR==", 1, "Corrupt preference file for PropertyOwn"},
                    BrokenCase{"MissingFill", "AQEAAAACAAA", 1, "Corrupt preference file for PropertyOwn"}),
    [](const auto& info) { return info.param.name; });

TEST(PackedPrefs, AbsurdBoolCountKeepsTheHeldFlags) {
  // A damaged count of two billion must neither allocate billions nor lose the real flags.
  Env().prefs->SetString("TasksDone", PackedPrefs::EncodeBase64({2, 0xFF, 0xFF, 0xFF, 0x7F, 0x05, 0x01}));
  std::vector<bool> want(16, false);
  want[0] = want[2] = want[8] = true;
  EXPECT_EQ(PackedPrefs::GetBoolArray("TasksDone"), want);
  // Unlike the cases in BrokenBlocks, the error is logged and the flags are still returned.
  EXPECT_TRUE(Env().log.Has(LogLevel::Error, "Corrupt preference file for TasksDone"));
}

TEST(PackedPrefs, OnlyOneIsTrue) {
  PackedPrefs::SetBool("A", true);
  PackedPrefs::SetBool("B", false);
  EXPECT_EQ(Env().prefs->GetInt("A"), 1);
  EXPECT_EQ(Env().prefs->GetInt("B"), 0);
  EXPECT_TRUE(PackedPrefs::GetBool("A"));
  EXPECT_FALSE(PackedPrefs::GetBool("B"));
  // GetBool accepts exactly 1, so another nonzero number reads false, as a missing key does.
  Env().prefs->SetInt("C", 2);
  EXPECT_FALSE(PackedPrefs::GetBool("C"));
  EXPECT_FALSE(PackedPrefs::GetBool("Missing"));
}

}  // namespace
