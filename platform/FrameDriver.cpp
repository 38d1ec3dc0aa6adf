/*
 * Steps the scene's controllers through their life: pending ones are started by rank, started ones
 * are updated, and each public step ends by committing the preferences. Start and Frame share
 * StartPending, which leaves a controller on an inactive object pending, so the next frame tries
 * it again.
 */
#include "platform/FrameDriver.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/Registry.h"
#include "platform/Services.h"

namespace platform {

void FrameDriver::StartPending() {
  Scene& scene = TheScene();
  // Each class's rank as registered: lower ranks start first, one rank in scene order.
  const Registry& registry = Registry::Instance();
  std::vector<std::pair<int, Controller*>> pending;
  for (Controller* c : scene.AllControllers())
    if (!c->started && !c->removed) pending.emplace_back(registry.StartRank(c->TypeName()), c);
  // The sort must be stable to keep scene order within a rank: ranks 1, 0, 1 start as second,
  // first, third.
  std::stable_sort(pending.begin(), pending.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& entry : pending) {
    Controller* c = entry.second;
    // A controller on an inactive object starts when its object is first active.
    if (!c->gameObject->ActiveInHierarchy()) continue;
    // Marked before the call, so Start is not entered again even if it throws.
    c->started = true;
    c->Start();
  }
}

void FrameDriver::Start() {
  started_ = true;
  StartPending();
  Env().prefs->Commit();
}

void FrameDriver::Frame(float dt) {
  Environment& env = Env();
  Scene& scene = *env.scene;
  env.time.deltaTime = dt;
  env.time.sinceStart += dt;
  ++env.time.frameCount;
  if (advanceClockWithFrames) env.clock->Advance(dt);
  StartPending();
  const auto& all = scene.AllControllers();
  // The count is fixed before the updates, so a controller appended meanwhile waits for the next
  // frame.
  size_t n = all.size();
  for (size_t i = 0; i < n && i < all.size(); ++i) {
    Controller* c = all[i];
    if (!c->started || c->removed) continue;
    if (!c->gameObject->ActiveInHierarchy()) continue;
    c->Update();
  }
  scene.EndFrame();
  env.prefs->Commit();
}

void FrameDriver::Quit() {
  Scene& scene = TheScene();
  // A copy, so handlers may change the scene's list during the loop.
  std::vector<Controller*> all = scene.AllControllers();
  for (Controller* c : all)
    if (c->started && !c->removed) c->OnApplicationQuit();
  Env().prefs->Commit();
}

void FrameDriver::Focus(bool hasFocus) {
  Scene& scene = TheScene();
  std::vector<Controller*> all = scene.AllControllers();
  for (Controller* c : all)
    if (c->started && !c->removed) c->OnApplicationFocus(hasFocus);
  Env().prefs->Commit();
}

}  // namespace platform
