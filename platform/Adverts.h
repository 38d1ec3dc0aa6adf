#pragma once

#include <functional>
#include <string>

namespace platform {

enum class AdvertResult { Finished, Skipped, Failed };

// A rewarded-video advertising service.
class AdvertService {
 public:
  virtual ~AdvertService() = default;
  // Tells whether the device has the service at all.
  virtual bool IsSupported() const = 0;
  // Starts the service for the game identifier; testMode shows test adverts only.
  virtual void Initialize(const std::string& gameId, bool testMode) = 0;
  // Tells whether an advert of the placement can be shown now.
  virtual bool IsReady(const std::string& placement) const = 0;
  // Shows the placement; done runs once, on the game thread, when the advert ends.
  virtual void Show(const std::string& placement, std::function<void(AdvertResult)> done) = 0;
};

// An advert service that the runner's `advert` commands can drive: the headless back end and
// the desktop's test adverts.
class ScriptableAdverts {
 public:
  virtual ~ScriptableAdverts() = default;
  // Makes the placement ready, or not ready, from now on.
  virtual void SetReady(const std::string& placement, bool ready) = 0;
  // Ends the advert now showing with result; false when none is showing.
  virtual bool Finish(AdvertResult result) = 0;
};

}  // namespace platform
