// The headless back ends of the platform's device interfaces.
#include "platform/ClipLength.h"
#include "platform/RecordingAudio.h"
#include "platform/RecordingLinks.h"
#include "platform/ScriptedAdverts.h"
#include "platform/Services.h"

namespace platform {

namespace {

// Drops the older half of a full record in one step, as the log does.
void Record(std::vector<std::string>& history, std::string entry) {
  if (history.size() >= 2 * RecordingAudio::kHistory)
    history.erase(history.begin(), history.begin() + static_cast<std::ptrdiff_t>(RecordingAudio::kHistory));
  history.push_back(std::move(entry));
}

}  // namespace

double RecordingAudio::LengthOf(const std::string& clip) const {
  auto it = lengths_.find(clip);
  return it == lengths_.end() ? -1 : it->second;
}

double RecordingAudio::Lookup(const std::string& clip) {
  auto it = lengths_.find(clip);
  if (it != lengths_.end()) return it->second;
  Resources& r = Env().resources;
  double seconds = r.LoadClip(clip).empty() ? -1 : ClipFileSeconds(r.FileOf(clip));
  lengths_[clip] = seconds;
  return seconds;
}

double RecordingAudio::Load(const std::string& clip) {
  Record(loads, clip);
  return Lookup(clip);
}

void RecordingAudio::Play(const std::string& playerName, const AudioPlayer& player) {
  Record(plays, playerName + ":" + player.clip + (player.mute ? " (muted)" : ""));
  Playing& p = players_[playerName];
  p.clip = player.clip;
  p.startedAt = Env().time.sinceStart;
  // A clip that was never loaded is looked up now, as the device would have to.
  p.length = Lookup(player.clip);
  p.loop = player.loop;
  p.on = true;
}

void RecordingAudio::Stop(const std::string& playerName) {
  auto it = players_.find(playerName);
  if (it != players_.end()) it->second.on = false;
}

bool RecordingAudio::IsPlaying(const std::string& playerName) const {
  auto it = players_.find(playerName);
  if (it == players_.end() || !it->second.on || !(it->second.length > 0)) return false;
  const Playing& p = it->second;
  return p.loop || Env().time.sinceStart - p.startedAt < p.length;
}

void RecordingAudio::Apply(const std::string& playerName, const AudioPlayer& player) {
  auto it = players_.find(playerName);
  if (it == players_.end() || !it->second.on) return;
  Playing& p = it->second;
  if (player.loop && !p.loop) {
    // Looping from now on: a clip that has already ended does not start again by itself.
    if (Env().time.sinceStart - p.startedAt >= p.length) p.on = false;
  } else if (!player.loop && p.loop && p.length > 0) {
    // The current round plays to its end: count from the start of that round.
    double elapsed = Env().time.sinceStart - p.startedAt;
    p.startedAt += p.length * static_cast<long long>(elapsed / p.length);
  }
  p.loop = player.loop;
}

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
