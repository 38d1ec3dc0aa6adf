#include "platform/NumberText.h"

namespace platform {

template <class T>
static std::string ToText(T v) {
  char buf[64];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, p) : std::string();
}

std::string ShortestText(double v) { return ToText(v); }
std::string ShortestText(float v) { return ToText(v); }
std::string ShortestText(int32_t v) { return ToText(v); }
std::string ShortestText(int64_t v) { return ToText(v); }

}  // namespace platform
