#pragma once

#include <string>

namespace platform {

// Opens external links (the store page of the review request).
class LinkOpener {
 public:
  virtual ~LinkOpener() = default;
  // Opens url; returns false (and logs) when the link is refused or cannot be opened.
  virtual bool Open(const std::string& url) = 0;
  // Returns the link opened last, or the empty text when none was.
  virtual std::string LastOpened() const = 0;
};

}  // namespace platform
