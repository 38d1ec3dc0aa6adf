#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/Adverts.h"

namespace platform {

// The headless back end, driven by the runner's `advert` commands: placements become ready
// when the script says so, and an advert shown ends with the result the script gives.
class ScriptedAdverts : public AdvertService, public ScriptableAdverts {
 public:
  bool IsSupported() const override { return supported; }
  void Initialize(const std::string& gameId, bool testMode) override {
    initializedWith = gameId;
    this->testMode = testMode;
  }
  bool IsReady(const std::string& placement) const override;
  void Show(const std::string& placement, std::function<void(AdvertResult)> done) override;

  void SetReady(const std::string& placement, bool ready) override { ready_[placement] = ready; }
  bool Finish(AdvertResult result) override;
  bool Showing() const { return static_cast<bool>(pending_); }

  bool supported = true;
  bool testMode = false;
  std::string initializedWith;
  std::string lastShown;

 private:
  std::map<std::string, bool> ready_;
  std::function<void(AdvertResult)> pending_;
};

}  // namespace platform
