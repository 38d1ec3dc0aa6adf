// libFuzzer target for the packed preference arrays: any stored text and any block.
//  - decoding text that is Base64 and encoding the block again gives the very same text;
//  - a block that reads as an array packs and reads back to the same values (floats bit
//    for bit), and numeric blocks pack back to the very same bytes;
//  - reading the text through the store never crashes, whatever it holds.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "persistence/PackedPrefs.h"
#include "platform/Services.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
  }
}

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

void Block(const std::vector<uint8_t>& block) {
  auto f = PackedPrefs::UnpackFloats(block);
  if (f.fault == PackedPrefs::Fault::None) {
    auto packed = PackedPrefs::PackFloats(f.values);
    Check(packed == block, "a float block packs back to its bytes");
    Check(SameBits(PackedPrefs::UnpackFloats(packed).values, f.values), "floats read back bit for bit");
  } else {
    Check(f.values.empty(), "a broken float block gives no values");
  }
  auto i = PackedPrefs::UnpackInts(block);
  if (i.fault == PackedPrefs::Fault::None) {
    auto packed = PackedPrefs::PackInts(i.values);
    Check(packed == block, "an int block packs back to its bytes");
    Check(PackedPrefs::UnpackInts(packed).values == i.values, "ints read back");
  } else {
    Check(i.values.empty(), "a broken int block gives no values");
  }
  auto b = PackedPrefs::UnpackBools(block);
  if (b.fault == PackedPrefs::Fault::None || !b.values.empty()) {
    auto again = PackedPrefs::UnpackBools(PackedPrefs::PackBools(b.values));
    Check(again.fault == PackedPrefs::Fault::None && again.values == b.values, "bools read back");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (auto block = PackedPrefs::DecodeBase64(text)) {
    Check(PackedPrefs::EncodeBase64(*block) == text, "decoded text encodes back to itself");
    Block(*block);
  }
  Block(std::vector<uint8_t>(data, data + size));

  auto& env = platform::Env();
  env.prefs->SetString("K", text);
  (void)PackedPrefs::GetFloatArray("K");
  (void)PackedPrefs::GetIntArray("K");
  (void)PackedPrefs::GetBoolArray("K");
  env.log.Clear();
  return 0;
}
