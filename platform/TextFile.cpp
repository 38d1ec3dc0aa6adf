#include "platform/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// Closes the descriptor however the read ends.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

std::string SizeText(size_t bytes) {
  if (bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

Status ReadRegularFile(const std::string& path, size_t maxBytes, std::string& text) {
  Descriptor d{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (d.fd < 0) return std::strerror(errno);
  struct stat st {};
  if (::fstat(d.fd, &st) != 0) return std::strerror(errno);
  if (S_ISDIR(st.st_mode)) return "it is a folder";
  if (!S_ISREG(st.st_mode)) return "it is not a regular file";
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) return "it is larger than " + SizeText(maxBytes);
  text.clear();
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(d.fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::strerror(errno);
    if (n == 0) break;
    // The file may grow while it is read: the limit holds for what is read, too.
    if (text.size() + static_cast<size_t>(n) > maxBytes) return "it is larger than " + SizeText(maxBytes);
    text.append(buf, static_cast<size_t>(n));
  }
  return {};
}

}  // namespace platform
