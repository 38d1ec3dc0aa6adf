/*
 * Turns numbers into their shortest text through one template, which sends floating-point types to
 * the platform's ToChars and integers to std::to_chars.
 */
#include "platform/NumberText.h"

#include <type_traits>

#include "platform/Charconv.h"

namespace platform {

template <class T>
static std::string ToText(T v) {
  char buf[64];
  std::to_chars_result r;
  if constexpr (std::is_floating_point_v<T>)
    r = ToChars(buf, buf + sizeof buf, v);
  else
    r = std::to_chars(buf, buf + sizeof buf, v);
  auto [p, ec] = r;
  // The conversion writes no terminating zero, so the end pointer sets the length.
  return ec == std::errc() ? std::string(buf, p) : std::string();
}

std::string ShortestText(double v) { return ToText(v); }
std::string ShortestText(float v) { return ToText(v); }
std::string ShortestText(int32_t v) { return ToText(v); }
std::string ShortestText(int64_t v) { return ToText(v); }

}  // namespace platform
