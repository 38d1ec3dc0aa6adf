#pragma once

#include <string>
#include <vector>

#include "platform/Links.h"

// Opens links with the desktop's opener (xdg-open), started directly with an argument list:
// no shell sees the link, so no text in it can run a command. Refuses anything that is not
// an https link, with an error line in the log. Each opener is waited for by a small thread
// of its own, so it is reaped the moment it ends (no zombie until the next open) without a
// SIGCHLD handler that would take other children's exits from the rest of the program.
class DesktopLinkOpener : public platform::LinkOpener {
 public:
  // program: the opener looked up on PATH; tests pass a stand-in.
  explicit DesktopLinkOpener(std::string program = "xdg-open");
  ~DesktopLinkOpener() override;

  // Starts the opener for url and returns at once; false when refused or not started.
  bool Open(const std::string& url) override;
  std::string LastOpened() const override { return opened.empty() ? std::string() : opened.back(); }
  // Every link handed to the opener.
  std::vector<std::string> opened;

 private:
  std::string program_;
};
