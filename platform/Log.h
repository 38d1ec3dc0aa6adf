#pragma once

#include <string>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

// The game's log: information, warning and error lines. Every line is kept for tests to read
// and, when echo is on, written to standard error as it comes.
class Log {
 public:
  void Info(const std::string& text) { Write(LogLevel::Info, text); }
  void Warning(const std::string& text) { Write(LogLevel::Warning, text); }
  void Error(const std::string& text) { Write(LogLevel::Error, text); }
  void Write(LogLevel level, const std::string& text);

  // Every line written so far, oldest first.
  const std::vector<LogLine>& Lines() const { return lines_; }
  // True when some line of this level equals text exactly.
  bool Has(LogLevel level, const std::string& text) const;
  void Clear() { lines_.clear(); }
  void SetEcho(bool echo) { echo_ = echo; }

 private:
  std::vector<LogLine> lines_;
  bool echo_ = false;
};

}  // namespace platform
