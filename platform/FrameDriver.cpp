/*
 * Takes the controllers through start, frames and application events, committing the preferences
 * at the end of each. Start and Frame share StartPending, which sets the started flag that updates
 * and events test, so a controller not yet started gets neither. Frame sets the time before it
 * runs controllers, and lets the scene finish the frame before the commit.
 */
#include "platform/FrameDriver.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/Services.h"

namespace platform {

int FrameDriver::StartRank(const char* typeName) {
  if (std::strcmp(typeName, "GlobalVariables") == 0) return 0;
  if (std::strcmp(typeName, "LanguageController") == 0) return 1;
  if (std::strcmp(typeName, "TutorialLogic") == 0) return 2;
  return 3;
}

void FrameDriver::StartPending() {
  Scene& scene = TheScene();
  std::vector<Controller*> pending;
  for (Controller* c : scene.AllControllers())
    if (!c->started && !c->removed) pending.push_back(c);
  // Stable, so controllers of equal rank keep their scene order.
  std::stable_sort(pending.begin(), pending.end(),
                   [](Controller* a, Controller* b) { return StartRank(a->TypeName()) < StartRank(b->TypeName()); });
  for (Controller* c : pending) {
    // A controller on an inactive object starts when its object is first active.
    if (!c->gameObject->ActiveInHierarchy()) continue;
    // Set before the call, so that a StartPending reached from inside Start would not start it
    // twice.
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
  // Fixed before the loop: controllers appended by an Update wait for the next frame, and the
  // second test covers a list that shrinks.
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
