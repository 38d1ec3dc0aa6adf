/*
 * Plays a pretend advert against a clock that moves only in Tick. Show stores the callback and
 * starts a countdown; the end of the countdown, Skip or Finish passes the outcome to Give, which
 * queues it in results_ until Deliver runs the callbacks. The result and the screen end
 * separately: ended_ marks the result as given, while showing_ stays true until TakeDown.
 */
#include "app/device/TestAdverts.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Services.h"

using platform::AdvertResult;

namespace {
// Infinity is later than any clock reading, so a placement switched off stays unready until
// SetReady or TakeDown stores a new time.
constexpr double kNever = std::numeric_limits<double>::infinity();
}

void TestAdverts::Initialize(const std::string& gameId, bool testMode) {
  if (initialized_) return;
  initialized_ = true;
  firstReady_ = now_ + kFirstReadySeconds;
  platform::Env().log.Info("Test adverts for game " + gameId + (testMode ? "" : " (asked for real ones)") +
                           ": no advertising network on the desktop");
}

double TestAdverts::ReadyAt(const std::string& placement) const {
  auto it = readyAt_.find(placement);
  return it == readyAt_.end() ? firstReady_ : it->second;
}

bool TestAdverts::IsReady(const std::string& placement) const {
  return initialized_ && !showing_ && now_ >= ReadyAt(placement);
}

void TestAdverts::Show(const std::string& placement, std::function<void(AdvertResult)> done) {
  if (!IsReady(placement)) {
    results_.push_back({std::move(done), AdvertResult::Failed});
    return;
  }
  showing_ = true;
  ended_ = false;
  placement_ = placement;
  shownFor_ = 0;
  done_ = std::move(done);
}

void TestAdverts::SetReady(const std::string& placement, bool ready) { readyAt_[placement] = ready ? now_ : kNever; }

void TestAdverts::Give(AdvertResult result) {
  // Keeps the first result: Finish with Failed after the countdown has ended still leaves Finished
  // queued.
  if (ended_) return;
  ended_ = true;
  results_.push_back({std::move(done_), result});
  done_ = nullptr;
}

void TestAdverts::TakeDown() {
  showing_ = false;
  readyAt_[placement_] = now_ + kReadyAgainSeconds;
}

bool TestAdverts::Finish(AdvertResult result) {
  if (!showing_) return false;
  // At the end of the countdown the result is given already; the advert only goes.
  Give(result);
  TakeDown();
  return true;
}

bool TestAdverts::Skip() {
  if (!showing_ || Over()) return false;
  Give(AdvertResult::Skipped);
  TakeDown();
  return true;
}

bool TestAdverts::Close() {
  if (!Over()) return false;
  TakeDown();
  return true;
}

int TestAdverts::SecondsLeft() const {
  if (!showing_) return 0;
  return static_cast<int>(std::ceil(std::max(0.0, kAdvertSeconds - shownFor_)));
}

bool TestAdverts::Tick(double seconds) {
  // Written as a negation so that NaN is refused too and cannot spoil now_.
  if (!(seconds > 0)) return false;
  now_ += seconds;
  if (!showing_) return false;
  shownFor_ += seconds;
  if (ended_ || !Over()) return false;
  Give(AdvertResult::Finished);  // "Reward earned!" is shown from now on
  return true;
}

void TestAdverts::Deliver() {
  // A result may show another advert; that one's result waits for the next delivery.
  std::vector<Result> ready;
  // The swap also keeps the loop valid, since a callback that calls Show may append to results_.
  ready.swap(results_);
  for (Result& r : ready)
    if (r.done) r.done(r.result);
}
