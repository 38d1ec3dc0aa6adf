#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/Adverts.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Links.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Scene.h"

namespace platform {

// Frame timing: the elapsed seconds of the current frame, set by the frame driver.
struct FrameTime {
  float deltaTime = 1.0f / 60.0f;
  double sinceStart = 0;
  long frameCount = 0;
};

// Pointer and keyboard state that the front end keeps for the game.
struct Input {
  double touchX = 0, touchY = 0;  // last touch position, logical pixels
  float horizontal = 0;           // -1 left .. +1 right (arrow keys, A/D)
};

enum class DevicePlatform { Android, IPhone, Other };

// Resources loaded by path ("OwnGraphics/ICONS/QuestionMark", "Sounds/BuyAny"). A path is
// looked up once; later requests are answered from memory. A missing resource is not an
// error: it gives the empty text.
class Resources {
 public:
  // Sets the folder that holds the resource tree and the file endings tried for each path.
  void SetRoot(const std::string& folder) {
    root_ = folder;
    cache_.clear();
  }
  const std::string& Root() const { return root_; }
  // Returns the path if a picture exists under it, else the empty text.
  const std::string& LoadPicture(const std::string& path) { return Lookup(path, {".png", ".bmp"}); }
  // Returns the path if an audio clip exists under it, else the empty text.
  const std::string& LoadClip(const std::string& path) { return Lookup(path, {".wav", ".ogg"}); }
  // The file behind a found path, for the device back ends.
  std::string FileOf(const std::string& path) const;
  // Number of file-system look-ups made so far (the cache's misses).
  long fileLookups = 0;

 private:
  const std::string& Lookup(const std::string& path, std::initializer_list<const char*> endings);
  std::string root_;
  std::unordered_map<std::string, std::string> cache_;  // path -> path or ""
  std::unordered_map<std::string, std::string> files_;  // path -> file
};

// Everything the game asks of the platform. One environment exists per process; the front
// end fills it before the scene starts.
struct Environment {
  Environment();
  std::unique_ptr<Scene> scene;
  std::unique_ptr<Prefs> prefs;
  std::unique_ptr<Clock> clock;
  Log log;
  RandomFactory random;
  FrameTime time;
  Input input;
  std::unique_ptr<AudioBackend> audio;
  std::unique_ptr<LinkOpener> links;
  std::unique_ptr<AdvertService> adverts;
  DevicePlatform device = DevicePlatform::Other;
  Resources resources;
};

// The process's environment.
Environment& Env();
// Shorthand for the scene of the environment.
inline Scene& TheScene() { return *Env().scene; }

}  // namespace platform
