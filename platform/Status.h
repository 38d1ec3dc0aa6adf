#pragma once

#include <string>
#include <utility>

namespace platform {

// The outcome of anything that can fail: success, or one line saying what went wrong. The
// registry, the command line, the boot and the window's open all answer with it.
class [[nodiscard]] Status {
 public:
  Status() = default;  // success
  // A failure; implicit so that `return "what went wrong";` reads as it means.
  Status(std::string error) : error_(std::move(error)), failed_(true) {}  // NOLINT(google-explicit-constructor)
  Status(const char* error) : Status(std::string(error)) {}               // NOLINT(google-explicit-constructor)

  bool Ok() const { return !failed_; }
  explicit operator bool() const { return !failed_; }
  // What went wrong; empty on success.
  const std::string& Error() const { return error_; }

 private:
  std::string error_;
  bool failed_ = false;
};

}  // namespace platform
