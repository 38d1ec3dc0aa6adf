/*
 * Looks resources up under a root folder, remembering each answer, and builds the one environment
 * of the process with recording and scripted back ends in place from the start.
 */
#include "platform/Services.h"

#include "platform/RecordingAudio.h"
#include "platform/RecordingLinks.h"
#include "platform/ScriptedAdverts.h"

#include <filesystem>

namespace platform {

const std::string& Resources::Lookup(const std::string& path, std::initializer_list<const char*> endings) {
  auto it = cache_.find(path);
  if (it != cache_.end()) return it->second;
  ++fileLookups;
  std::string found;
  // Without a root, or with ".." in the path, the disk is not touched; the empty answer is still
  // cached and counted.
  if (!root_.empty() && path.find("..") == std::string::npos) {
    for (const char* e : endings) {
      std::filesystem::path f = std::filesystem::path(root_) / (path + e);
      std::error_code ec;
      if (std::filesystem::is_regular_file(f, ec)) {
        found = path;
        files_[path] = f.string();
        break;
      }
    }
  }
  // The reference stays valid while the map grows, until SetRoot clears the cache.
  return cache_.emplace(path, found).first->second;
}

std::string Resources::FileOf(const std::string& path) const {
  auto it = files_.find(path);
  return it == files_.end() ? std::string() : it->second;
}

Environment::Environment()
    : scene(std::make_unique<Scene>()),
      prefs(std::make_unique<MemoryPrefs>()),
      clock(std::make_unique<SystemClock>()),
      audio(std::make_unique<RecordingAudio>()),
      links(std::make_unique<RecordingLinks>()),
      adverts(std::make_unique<ScriptedAdverts>()) {}

Environment& Env() {
  static Environment env;
  return env;
}

}  // namespace platform
