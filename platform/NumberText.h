#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/Charconv.h"

namespace platform {

// The shortest text that reads back to the same value in its own type (std::to_chars).
std::string ShortestText(double v);
std::string ShortestText(float v);
std::string ShortestText(int32_t v);
std::string ShortestText(int64_t v);

// Parses a whole text as a number of type T; fails on trailing characters or overflow.
template <class T>
std::optional<T> ParseNumber(std::string_view s) {
  T v{};
  if (s.empty()) return std::nullopt;
  if (s.front() == '+') s.remove_prefix(1);
  std::from_chars_result r;
  if constexpr (std::is_floating_point_v<T>)
    r = FromChars(s.data(), s.data() + s.size(), v);
  else
    r = std::from_chars(s.data(), s.data() + s.size(), v);
  auto [p, ec] = r;
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace platform
