#include "platform/Services.h"

#include <filesystem>

namespace platform {

bool LinkOpener::Open(const std::string& url) {
  if (url.rfind("https://", 0) != 0) {
    Env().log.Error("refused to open a link that is not https: " + url);
    return false;
  }
  opened.push_back(url);
  return true;
}

bool AdvertService::IsReady(const std::string& placement) const {
  auto it = ready_.find(placement);
  return it != ready_.end() && it->second;
}

void AdvertService::Show(const std::string& placement, std::function<void(AdvertResult)> done) {
  lastShown = placement;
  pending_ = std::move(done);
}

bool AdvertService::Finish(AdvertResult result) {
  if (!pending_) return false;
  auto done = std::move(pending_);
  pending_ = nullptr;
  done(result);
  return true;
}

const std::string& Resources::Lookup(const std::string& path, std::initializer_list<const char*> endings) {
  auto it = cache_.find(path);
  if (it != cache_.end()) return it->second;
  ++fileLookups;
  std::string found;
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
      audio(std::make_unique<AudioBackend>()),
      links(std::make_unique<LinkOpener>()),
      adverts(std::make_unique<AdvertService>()) {}

Environment& Env() {
  static Environment env;
  return env;
}

}  // namespace platform
