#include "platform/Log.h"

#include <cstdio>

namespace platform {

void Log::Write(LogLevel level, const std::string& text) {
  // Keep a bounded history so a long session cannot grow the log without limit.
  if (lines_.size() >= 100000) lines_.erase(lines_.begin(), lines_.begin() + 50000);
  lines_.push_back({level, text});
  if (echo_) {
    const char* tag = level == LogLevel::Info ? "info" : level == LogLevel::Warning ? "warning" : "error";
    std::fprintf(stderr, "[%s] %s\n", tag, text.c_str());
  }
}

bool Log::Has(LogLevel level, const std::string& text) const {
  for (auto& l : lines_)
    if (l.level == level && l.text == text) return true;
  return false;
}

}  // namespace platform
