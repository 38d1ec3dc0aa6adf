#include "app/device/DesktopLinks.h"

#include <spawn.h>
#include <sys/wait.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/Services.h"

extern char** environ;

namespace {

// An https link of printable characters without blanks: the opener is a script on most
// desktops, so nothing that could split or end an argument gets through.
bool IsPlainHttpsLink(const std::string& url) {
  if (url.rfind("https://", 0) != 0 || url.size() == 8) return false;
  return std::all_of(url.begin(), url.end(), [](char ch) {
    auto c = static_cast<unsigned char>(ch);
    return c > 0x20 && c != 0x7f;
  });
}

}  // namespace

DesktopLinkOpener::DesktopLinkOpener(std::string program) : program_(std::move(program)) {}

DesktopLinkOpener::~DesktopLinkOpener() = default;

bool DesktopLinkOpener::Open(const std::string& url) {
  auto& log = platform::Env().log;
  if (!IsPlainHttpsLink(url)) {
    log.Error("refused to open a link that is not https: " + url);
    return false;
  }
  std::string program = program_;
  std::string link = url;
  char* argv[] = {program.data(), link.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    log.Error("could not start " + program_ + " to open " + url + ": " + std::strerror(rc));
    return false;
  }
  // The waiting thread needs nothing of this object, so it may outlive it; an opener that
  // never ends holds one sleeping thread until the game exits.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  opened.push_back(url);
  return true;
}
