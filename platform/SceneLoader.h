#pragma once

#include <stdexcept>
#include <string>

#include "platform/Scene.h"

namespace platform {

// A scene file that cannot be used: the message is one line naming the file and the object.
class SceneLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a scene file (JSON) into the scene, attaching controllers by class name and checking
// every binding against the registry, then checks that every object the code needs exists
// and is active. Throws SceneLoadError on the first fault.
//
// Files named by "include" entries are read relative to the including file's folder.
void LoadSceneFile(const std::string& path, Scene& scene);
// The same from text; baseDir resolves includes.
void LoadSceneText(const std::string& text, const std::string& fileName, const std::string& baseDir, Scene& scene,
                   bool checkRequired = true);

}  // namespace platform
