#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Arrays and booleans in the preferences store, which keeps only single values. An array is
// packed into a byte block that starts with a type tag, and the block is stored as Base64
// text under the key. The bytes are little-endian on every device.
class PackedPrefs {
 public:
  enum class ArrayType : uint8_t {
    Float = 0,
    Int32 = 1,
    Bool = 2,
    String = 3,
    Vector2 = 4,
    Vector3 = 5,
    Quaternion = 6,
    Color = 7
  };

  // Each setter returns true once the text has been handed to the store.
  static bool SetFloatArray(const std::string& key, const std::vector<float>& floatArray);
  static bool SetIntArray(const std::string& key, const std::vector<int32_t>& intArray);
  static bool SetBoolArray(const std::string& key, const std::vector<bool>& boolArray);
  // Each getter returns an empty array for a missing key (silently). A broken block is taken
  // from the store's backup copy when that holds a sound one, else it reads as empty (with
  // an error line in the log).
  static std::vector<float> GetFloatArray(const std::string& key);
  static std::vector<int32_t> GetIntArray(const std::string& key);
  static std::vector<bool> GetBoolArray(const std::string& key);

  // Single flags: the integer 1 for true, 0 for false; only 1 reads as true.
  static bool SetBool(const std::string& name, bool value);
  static bool GetBool(const std::string& name);

  static const char* TagName(ArrayType type);

  // ---- The block format without the store (the getters above and the fuzzer use these) ----

  static std::vector<uint8_t> PackFloats(const std::vector<float>& values);
  static std::vector<uint8_t> PackInts(const std::vector<int32_t>& values);
  static std::vector<uint8_t> PackBools(const std::vector<bool>& values);

  enum class Fault { None, Corrupt, WrongTag };
  template <class T>
  struct Unpacked {
    std::vector<T> values;
    Fault fault = Fault::None;
  };
  // A corrupt or mistagged block gives no values, except a boolean block whose count is
  // beyond both kMaxBoolCount and the bits it holds: it is reported corrupt but keeps the
  // flags it does hold, so a damaged count does not wipe them.
  static Unpacked<float> UnpackFloats(const std::vector<uint8_t>& block);
  static Unpacked<int32_t> UnpackInts(const std::vector<uint8_t>& block);
  static Unpacked<bool> UnpackBools(const std::vector<uint8_t>& block);
  static constexpr int32_t kMaxBoolCount = 1 << 20;

  // Standard Base64 with "=" fill and no line breaks. Decoding refuses every other text
  // (foreign characters, a bad length, misplaced fill, stray low bits), so a decoded block
  // always encodes back to the very same text.
  static std::string EncodeBase64(const std::vector<uint8_t>& block);
  static std::optional<std::vector<uint8_t>> DecodeBase64(std::string_view text);

 private:
  // The cursor into the current block, the scratch buffer for one value and the byte-order
  // offsets are class-wide: packing and unpacking must not interleave (one game thread).
  static inline size_t cursor_ = 1;
  static inline uint8_t scratch_[4] = {0, 0, 0, 0};
  static inline int orderFirst_ = 0;
  static inline int orderStep_ = 1;

  static void Initialize();
  static bool SaveBytes(const std::string& key, const std::vector<uint8_t>& block);
  static void ConvertInt32ToBytes(int32_t value, std::vector<uint8_t>& block);
  static void ConvertFloatToBytes(float value, std::vector<uint8_t>& block);
  static int32_t ConvertBytesToInt32(const std::vector<uint8_t>& block);
  static float ConvertBytesToFloat(const std::vector<uint8_t>& block);
  static void ConvertTo4Bytes(std::vector<uint8_t>& block);
  static void ConvertFrom4Bytes(const std::vector<uint8_t>& block);
  template <class T, class Unpack>
  static std::vector<T> ReadArray(const std::string& key, Unpack unpack, const char* tagName);
  template <class T>
  static std::vector<T> Report(const std::string& key, Unpacked<T>&& u, const char* tagName);
  static std::optional<std::vector<uint8_t>> StoredBlock(const std::string& key);
};
