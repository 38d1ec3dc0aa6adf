#include "platform/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A hidden name beside path that no other writer uses: this process's id and a count, and at
// most 200 bytes of the file's own name, so the temporary's name is never too long where the
// file's is not.
std::string TemporaryBeside(const std::string& path) {
  static std::atomic<unsigned> made{0};
  const std::string folder = FolderOf(path), name = NameOf(path).substr(0, 200);
  const std::string temp =
      "." + name + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(made.fetch_add(1) + 1);
  return path.find('/') == std::string::npos ? temp : folder + (folder == "/" ? "" : "/") + temp;
}

bool WriteAll(int fd, std::string_view text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// fsync of a file or folder by its name; errno says why on failure.
bool SyncPath(const std::string& path, bool folder) {
  const int fd = ::open(path.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  const int err = errno;
  ::close(fd);
  errno = err;
  return ok;
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Why a file cannot be written whole at path: a folder stands there, or a device, a pipe or a
// socket, which a rename would replace with a plain file (as root, /dev/null itself); null
// when nothing or a file (or a link) stands there.
const char* InTheWay(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) return nullptr;
  return S_ISDIR(st.st_mode) ? "it is a folder" : "it is a device, a pipe or a socket, not a file";
}

// from renamed to to, and the folders of both synced (one folder when they share it).
Status Rename(const std::string& from, const std::string& to, const std::string& failure) {
  if (std::rename(from.c_str(), to.c_str()) != 0) return failure + std::strerror(errno);
  const std::string there = FolderOf(to), here = FolderOf(from);
  if (!SyncPath(there, true) || (here != there && !SyncPath(here, true)))
    return to + " is in place, but its folder cannot be synced: " + std::strerror(errno);
  return {};
}

}  // namespace

Status WriteFileWhole(const std::string& path, std::string_view text, unsigned mode, const std::string& what) {
  const std::string named = "cannot write " + (what.empty() ? "" : what + " ") + path + ": ";
  if (const char* why = InTheWay(path)) return named + why;
  const std::string temp = TemporaryBeside(path);
  // A file of that name is left by an earlier run killed mid-write that had this process's id.
  ::unlink(temp.c_str());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return named + std::strerror(errno);
  const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
  std::string why = written ? "" : std::strerror(errno);
  if (::close(fd) != 0 && written) why = std::strerror(errno);
  if (why.empty() && std::rename(temp.c_str(), path.c_str()) != 0) why = std::strerror(errno);
  if (!why.empty()) {
    ::unlink(temp.c_str());
    return named + why;
  }
  if (!SyncPath(FolderOf(path), true))
    return path + " is written, but its folder cannot be synced: " + std::strerror(errno);
  return {};
}

Status MoveIntoPlace(const std::string& from, const std::string& to) {
  const std::string failure = "cannot put " + from + " in place of " + to + ": ";
  if (!SyncPath(from, IsFolder(from))) return failure + std::strerror(errno);
  return Rename(from, to, failure);
}

Status MoveAside(const std::string& from, const std::string& to) {
  return Rename(from, to, "cannot move " + from + " to " + to + ": ");
}

Status SyncFolder(const std::string& folder) {
  if (!SyncPath(folder, true)) return "cannot sync the folder " + folder + ": " + std::strerror(errno);
  return {};
}

}  // namespace platform
