#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Adverts.h"

// The desktop's advertising service. There is no advertising network on the desktop, so
// every advert is a test advert that the window draws over the game: a countdown, a Skip
// button while it runs and a Close button at its end. The reward is earned when the countdown
// reaches its end (the result is finished from then on, whatever follows); Close only takes
// the advert off the screen. Placements become ready a few seconds after initialisation and
// again a while after each advert. Time is the real time of the window's steps, given by the
// front end; results wait until the front end delivers them between frames, on the game
// thread, each exactly once.
class TestAdverts : public platform::AdvertService, public platform::ScriptableAdverts {
 public:
  static constexpr double kFirstReadySeconds = 3;
  static constexpr double kReadyAgainSeconds = 15;
  static constexpr double kAdvertSeconds = 5;

  bool IsSupported() const override { return true; }
  void Initialize(const std::string& gameId, bool testMode) override;
  bool IsReady(const std::string& placement) const override;
  // A placement that is not ready (or any while another advert shows) fails at once; the
  // failure is delivered like any other result.
  void Show(const std::string& placement, std::function<void(platform::AdvertResult)> done) override;

  // The script's hand: readiness now, and the end of the advert as if the player had watched
  // it to the end (finished), pressed Skip (skipped), or it had broken off (failed).
  void SetReady(const std::string& placement, bool ready) override;
  bool Finish(platform::AdvertResult result) override;

  // Moves the service's clock on by the step's seconds. True when this step brought the
  // countdown to its end: the finished result is then waiting for delivery.
  bool Tick(double seconds);
  // Runs the results that have come in, oldest first; each callback runs once.
  void Deliver();

  // The player's buttons on the advert: Skip while the countdown runs (skipped), Close at its
  // end (the advert goes; its result was given when the countdown ended). Each returns false
  // when that button is not there.
  bool Skip();
  bool Close();

  bool Initialized() const { return initialized_; }
  bool Showing() const { return showing_; }
  const std::string& ShowingPlacement() const { return placement_; }
  // Whole seconds left of the countdown (0 at its end).
  int SecondsLeft() const;
  bool Over() const { return showing_ && shownFor_ >= kAdvertSeconds; }
  // How much of the countdown has run, from 0 to 1.
  double Progress() const { return showing_ ? std::min(1.0, shownFor_ / kAdvertSeconds) : 0.0; }
  size_t PendingResults() const { return results_.size(); }

 private:
  // The advert's result, given once; the screen stays until TakeDown.
  void Give(platform::AdvertResult result);
  void TakeDown();
  double ReadyAt(const std::string& placement) const;

  struct Result {
    std::function<void(platform::AdvertResult)> done;
    platform::AdvertResult result;
  };
  bool initialized_ = false;
  double now_ = 0;
  double firstReady_ = 0;
  std::map<std::string, double> readyAt_;  // placement -> when it is ready (next)
  bool showing_ = false;                   // the advert covers the game
  bool ended_ = false;                     // its result is given
  std::string placement_;
  double shownFor_ = 0;
  std::function<void(platform::AdvertResult)> done_;
  std::vector<Result> results_;
};
