// The headless back ends of the platform's device interfaces.
#include "platform/RecordingLinks.h"
#include "platform/ScriptedAdverts.h"
#include "platform/Services.h"

namespace platform {

bool RecordingLinks::Open(const std::string& url) {
  if (url.rfind("https://", 0) != 0) {
    Env().log.Error("refused to open a link that is not https: " + url);
    return false;
  }
  opened.push_back(url);
  return true;
}

bool ScriptedAdverts::IsReady(const std::string& placement) const {
  auto it = ready_.find(placement);
  return it != ready_.end() && it->second;
}

void ScriptedAdverts::Show(const std::string& placement, std::function<void(AdvertResult)> done) {
  lastShown = placement;
  pending_ = std::move(done);
}

bool ScriptedAdverts::Finish(AdvertResult result) {
  if (!pending_) return false;
  auto done = std::move(pending_);
  pending_ = nullptr;
  done(result);
  return true;
}

}  // namespace platform
