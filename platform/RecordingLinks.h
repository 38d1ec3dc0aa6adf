#pragma once

#include <string>
#include <vector>

#include "platform/Links.h"

namespace platform {

// The headless back end: opens nothing, keeps every https link it was asked to open and
// refuses (with an error line) anything else.
class RecordingLinks : public LinkOpener {
 public:
  bool Open(const std::string& url) override;
  std::string LastOpened() const override { return opened.empty() ? std::string() : opened.back(); }
  std::vector<std::string> opened;
};

}  // namespace platform
