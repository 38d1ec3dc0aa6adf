/*
 * Turns arrays of floats, integers and flags into tagged byte blocks, writes them to the
 * preferences store as Base64 text, and reads them back. A setter runs Pack, then EncodeBase64,
 * then SetString; a getter goes through StoredBlock, the matching Unpack, a try at the backup copy
 * on a fault, and Report. The value converters share one class-wide cursor and scratch buffer, so
 * Initialize must run before the first value of each block, and two blocks must never be worked on
 * in turns.
 */
#include "persistence/PackedPrefs.h"

#include <bit>
#include <cstring>

#include "platform/Services.h"

using platform::Env;

// The name goes into log lines and restore reasons only; the block itself carries the numeric tag.
const char* PackedPrefs::TagName(ArrayType type) {
  switch (type) {
    case ArrayType::Float:
      return "Float";
    case ArrayType::Int32:
      return "Int32";
    case ArrayType::Bool:
      return "Bool";
    case ArrayType::String:
      return "String";
    case ArrayType::Vector2:
      return "Vector2";
    case ArrayType::Vector3:
      return "Vector3";
    case ArrayType::Quaternion:
      return "Quaternion";
    case ArrayType::Color:
      return "Color";
  }
  return "?";
}

// ---- Values at the cursor -----------------------------------------------------------------

void PackedPrefs::Initialize() {
  // The scratch buffer holds a value in the device's own order; the offsets walk it so that
  // the block always receives the least significant byte first.
  if constexpr (std::endian::native == std::endian::little) {
    orderFirst_ = 0;
    orderStep_ = 1;
  } else {
    // On a big-endian device the integer 1 lies in scratch_ as 00 00 00 01, so walking from index
    // 3 down to 0 still puts 01 first in the block.
    orderFirst_ = 3;
    orderStep_ = -1;
  }
  // Byte 0 is the type tag, so values start at byte 1.
  cursor_ = 1;
}

// Writes in place and never grows the block, so the caller must have sized it for every value
// beforehand.
void PackedPrefs::ConvertTo4Bytes(std::vector<uint8_t>& block) {
  for (int i = 0; i < 4; ++i) block[cursor_ + i] = scratch_[orderFirst_ + orderStep_ * i];
  cursor_ += 4;
}

void PackedPrefs::ConvertFrom4Bytes(const std::vector<uint8_t>& block) {
  for (int i = 0; i < 4; ++i) scratch_[orderFirst_ + orderStep_ * i] = block[cursor_ + i];
  cursor_ += 4;
}

void PackedPrefs::ConvertInt32ToBytes(int32_t value, std::vector<uint8_t>& block) {
  // Copying the raw bytes keeps the exact bit pattern, with no numeric conversion and no alignment
  // demand.
  std::memcpy(scratch_, &value, 4);
  ConvertTo4Bytes(block);
}

void PackedPrefs::ConvertFloatToBytes(float value, std::vector<uint8_t>& block) {
  std::memcpy(scratch_, &value, 4);
  ConvertTo4Bytes(block);
}

int32_t PackedPrefs::ConvertBytesToInt32(const std::vector<uint8_t>& block) {
  ConvertFrom4Bytes(block);
  int32_t v;
  std::memcpy(&v, scratch_, 4);
  return v;
}

float PackedPrefs::ConvertBytesToFloat(const std::vector<uint8_t>& block) {
  ConvertFrom4Bytes(block);
  float v;
  std::memcpy(&v, scratch_, 4);
  return v;
}

// ---- Blocks -----------------------------------------------------------------------------

std::vector<uint8_t> PackedPrefs::PackFloats(const std::vector<float>& values) {
  // One tag byte plus four bytes a value: three floats give 13 bytes, and an empty array still
  // gives a sound block of one byte.
  std::vector<uint8_t> block(1 + 4 * values.size());
  block[0] = static_cast<uint8_t>(ArrayType::Float);
  Initialize();
  for (float v : values) ConvertFloatToBytes(v, block);
  return block;
}

std::vector<uint8_t> PackedPrefs::PackInts(const std::vector<int32_t>& values) {
  std::vector<uint8_t> block(1 + 4 * values.size());
  block[0] = static_cast<uint8_t>(ArrayType::Int32);
  Initialize();
  for (int32_t v : values) ConvertInt32ToBytes(v, block);
  return block;
}

std::vector<uint8_t> PackedPrefs::PackBools(const std::vector<bool>& values) {
  // Tag, four-byte count, then one bit a flag, rounded up to whole bytes. Eleven flags take 5 + 2
  // = 7 bytes, and flag 10 is bit 2 of byte 6. The count is stored because the padding bits of the
  // last byte can't be told from real false flags.
  std::vector<uint8_t> block(5 + (values.size() + 7) / 8, 0);
  block[0] = static_cast<uint8_t>(ArrayType::Bool);
  for (size_t j = 0; j < values.size(); ++j)
    if (values[j]) block[5 + j / 8] |= static_cast<uint8_t>(1u << (j % 8));
  Initialize();
  ConvertInt32ToBytes(static_cast<int32_t>(values.size()), block);
  return block;
}

PackedPrefs::Unpacked<float> PackedPrefs::UnpackFloats(const std::vector<uint8_t>& block) {
  Unpacked<float> u;
  // The length test also guarantees that the read loop ends exactly at the end of the block, never
  // in the middle of a value. It comes before the tag test, so a block of a bad length is Corrupt
  // whatever its tag.
  if (block.empty() || (block.size() - 1) % 4 != 0) {
    u.fault = Fault::Corrupt;
  } else if (block[0] != static_cast<uint8_t>(ArrayType::Float)) {
    u.fault = Fault::WrongTag;
  } else {
    Initialize();
    u.values.reserve((block.size() - 1) / 4);
    while (cursor_ < block.size()) u.values.push_back(ConvertBytesToFloat(block));
  }
  return u;
}

PackedPrefs::Unpacked<int32_t> PackedPrefs::UnpackInts(const std::vector<uint8_t>& block) {
  Unpacked<int32_t> u;
  if (block.empty() || (block.size() - 1) % 4 != 0) {
    u.fault = Fault::Corrupt;
  } else if (block[0] != static_cast<uint8_t>(ArrayType::Int32)) {
    u.fault = Fault::WrongTag;
  } else {
    Initialize();
    u.values.reserve((block.size() - 1) / 4);
    while (cursor_ < block.size()) u.values.push_back(ConvertBytesToInt32(block));
  }
  return u;
}

PackedPrefs::Unpacked<bool> PackedPrefs::UnpackBools(const std::vector<uint8_t>& block) {
  Unpacked<bool> u;
  // Five bytes are the smallest sound block: the tag and a count of 0.
  if (block.size() < 5) {
    u.fault = Fault::Corrupt;
    return u;
  }
  if (block[0] != static_cast<uint8_t>(ArrayType::Bool)) {
    u.fault = Fault::WrongTag;
    return u;
  }
  Initialize();
  int32_t count = ConvertBytesToInt32(block);
  if (count < 0) {
    u.fault = Fault::Corrupt;
    return u;
  }
  // Elements without a bit in the block read as false; only an absurd count is cut back.
  size_t held = (block.size() - 5) * 8;
  size_t n = static_cast<size_t>(count);
  // A 7-byte block holds 16 bits. A count of 100 there gives 100 flags, the last 84 false, with no
  // fault; a count of 2000000 passes the limit, so it is cut to 16 and marked Corrupt. This also
  // bounds the memory a damaged count can claim.
  if (count > kMaxBoolCount && n > held) {
    u.fault = Fault::Corrupt;
    n = held;
  }
  u.values.assign(n, false);
  for (size_t j = 0; j < n && j < held; ++j) u.values[j] = (block[5 + j / 8] >> (j % 8)) & 1u;
  return u;
}

// ---- Base64 -----------------------------------------------------------------------------

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Returns -1 for every character outside the alphabet, "=" included, which is how misplaced fill
// gets refused.
int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}
}  // namespace

std::string PackedPrefs::EncodeBase64(const std::vector<uint8_t>& block) {
  std::string out;
  out.reserve((block.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= block.size(); i += 3) {
    uint32_t v = (uint32_t{block[i]} << 16) | (uint32_t{block[i + 1]} << 8) | block[i + 2];
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  size_t rest = block.size() - i;
  if (rest == 1) {
    // A lone byte fills the first character and two bits of the second; the other four bits stay
    // zero, as DecodeBase64 demands.
    uint32_t v = uint32_t{block[i]} << 16;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += "==";
  } else if (rest == 2) {
    uint32_t v = (uint32_t{block[i]} << 16) | (uint32_t{block[i + 1]} << 8);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

std::optional<std::vector<uint8_t>> PackedPrefs::DecodeBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    bool last = i + 4 == text.size();
    int fill = 0;
    // Fill counts only in the last group, and the third character counts only when the fourth is
    // "=" too. In "AB=C" fill is therefore 0, and the "=" reaches Sextet and is refused.
    if (last) fill = (text[i + 3] == '=') + (text[i + 3] == '=' && text[i + 2] == '=');
    int s[4];
    for (int k = 0; k < 4; ++k) {
      if (k >= 4 - fill) {
        s[k] = 0;
        continue;
      }
      s[k] = Sextet(text[i + k]);
      if (s[k] < 0) return std::nullopt;
    }
    uint32_t v = (uint32_t(s[0]) << 18) | (uint32_t(s[1]) << 12) | (uint32_t(s[2]) << 6) | uint32_t(s[3]);
    out.push_back(static_cast<uint8_t>(v >> 16));
    if (fill < 2) out.push_back(static_cast<uint8_t>(v >> 8));
    if (fill < 1) out.push_back(static_cast<uint8_t>(v));
    // Bits that the fill leaves over must be zero, or two texts would give one block.
    if (fill == 1 && (v & 0xFF) != 0) return std::nullopt;
    // "QQ==" gives v = 0x410000 and the byte 0x41. "QR==" gives 0x411000, the same byte with a
    // stray bit, and is refused.
    if (fill == 2 && (v & 0xFFFF) != 0) return std::nullopt;
  }
  return out;
}

// ---- The store --------------------------------------------------------------------------

bool PackedPrefs::SaveBytes(const std::string& key, const std::vector<uint8_t>& block) {
  Env().prefs->SetString(key, EncodeBase64(block));
  return true;
}

bool PackedPrefs::SetFloatArray(const std::string& key, const std::vector<float>& floatArray) {
  return SaveBytes(key, PackFloats(floatArray));
}

bool PackedPrefs::SetIntArray(const std::string& key, const std::vector<int32_t>& intArray) {
  return SaveBytes(key, PackInts(intArray));
}

bool PackedPrefs::SetBoolArray(const std::string& key, const std::vector<bool>& boolArray) {
  return SaveBytes(key, PackBools(boolArray));
}

// Keeps two cases apart for ReadArray: no value means the key is missing, which is silent, while
// an empty block means unreadable text, which every Unpack reports as Corrupt.
std::optional<std::vector<uint8_t>> PackedPrefs::StoredBlock(const std::string& key) {
  auto& prefs = *Env().prefs;
  if (!prefs.HasKey(key)) return std::nullopt;
  auto block = DecodeBase64(prefs.GetString(key));
  // Text that is no Base64 reads like a block of the wrong length.
  return block ? std::move(*block) : std::vector<uint8_t>{};
}

template <class T>
std::vector<T> PackedPrefs::Report(const std::string& key, Unpacked<T>&& u, const char* tagName) {
  if (u.fault == Fault::Corrupt) {
    Env().log.Error("Corrupt preference file for " + key);
  } else if (u.fault == Fault::WrongTag) {
    Env().log.Error(key + (tagName ? std::string(" is not a ") + tagName + " array" : " is not a boolean array"));
  }
  return std::move(u.values);
}

// A block that cannot be read is taken from the store's backup copy when that copy holds a
// sound one; otherwise the fault is logged and the array reads as empty.
template <class T, class Unpack>
std::vector<T> PackedPrefs::ReadArray(const std::string& key, Unpack unpack, const char* tagName) {
  auto block = StoredBlock(key);
  if (!block) return {};
  Unpacked<T> u = unpack(*block);
  if (u.fault != Fault::None) {
    // The backup must decode and unpack as the same array type without a fault, so one damaged
    // copy is not swapped for another.
    auto sound = [&](const platform::Prefs& backup) {
      auto b = DecodeBase64(backup.GetString(key));
      return b && unpack(*b).fault == Fault::None;
    };
    std::string why = u.fault == Fault::Corrupt ? "a damaged array"
                                                : "not a " + std::string(tagName ? tagName : "boolean") + " array";
    if (Env().prefs->RestoreFromBackup(key, why, sound)) {
      // The local block still holds the damaged bytes, so the restored text is read afresh. If the
      // key is now gone, the empty block turns into a Corrupt fault.
      block = StoredBlock(key);
      u = unpack(block ? *block : std::vector<uint8_t>{});
    }
  }
  // Report passes on whatever values were unpacked, even with a fault, so the flags kept from a
  // boolean block with an absurd count still reach the caller along with the error line.
  return Report(key, std::move(u), tagName);
}

std::vector<float> PackedPrefs::GetFloatArray(const std::string& key) {
  return ReadArray<float>(key, UnpackFloats, TagName(ArrayType::Float));
}

std::vector<int32_t> PackedPrefs::GetIntArray(const std::string& key) {
  return ReadArray<int32_t>(key, UnpackInts, TagName(ArrayType::Int32));
}

std::vector<bool> PackedPrefs::GetBoolArray(const std::string& key) {
  // A null tag name selects the "boolean" wording in the messages.
  return ReadArray<bool>(key, UnpackBools, nullptr);
}

bool PackedPrefs::SetBool(const std::string& name, bool value) {
  Env().prefs->SetInt(name, value ? 1 : 0);
  return true;
}

bool PackedPrefs::GetBool(const std::string& name) { return Env().prefs->GetInt(name) == 1; }
