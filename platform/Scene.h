#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/GameObject.h"

namespace platform {

// A fault of the scene content that the game cannot go on from (a needed object is missing).
// The front ends catch it, print its one line and stop.
class SceneFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Row n of a list or a repeat: the base name for row 0, base + " (n)" from row 1 on.
std::string RowName(std::string_view base, int n);
// The same written into out, whose buffer a refresh of many rows reuses.
void RowNameInto(std::string& out, std::string_view base, int n);

// The one scene: a tree of objects under an invisible root, an index of names, and the
// logical screen size. Look-ups by name find active objects only.
class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // Logical screen size in pixels (1080 x 1920 unless the front end sets another).
  int ScreenWidth() const { return screenWidth_; }
  int ScreenHeight() const { return screenHeight_; }
  // Sets the logical screen size; every object already in the scene, templates and inactive
  // ones too, follows the change of height by its anchor at once.
  void SetScreenSize(int w, int h);

  // Creates an object under parent (null: the top level), last among its siblings.
  GameObject* Create(const std::string& name, GameObject* parent = nullptr);

  // Returns an active object with this name (the first in scene order), or null quietly.
  GameObject* Find(std::string_view name) const;
  // Returns the active object with this name; a missing one is a fault of the scene:
  // throws SceneFault `scene has no active object "X" (needed by Y)`.
  GameObject* Get(std::string_view name, std::string_view neededBy) const;
  // Returns any object with this name, active or not (for the loader and tools).
  GameObject* FindAny(const std::string& name) const;

  // Copies the template with all children and controllers under parent at the world
  // position and rotation given; the copy is named template + "(Clone)". Controllers of the
  // copy start before their first frame step.
  GameObject* Instantiate(const GameObject& original, const Vec3& worldPosition, const Vec3& rotation,
                          GameObject* parent);

  // Destroys the object at the end of the current frame; until then look-ups still find it
  // and its parent still counts it as a child.
  void Destroy(GameObject* object);
  // Removes every object destroyed during the frame. Called by the frame driver.
  void EndFrame();

  // Visits every object in scene order (parents before children, siblings in order).
  void ForEach(const std::function<void(GameObject&)>& visit) const;
  const std::vector<std::unique_ptr<GameObject>>& Roots() const;
  GameObject& Root() { return *root_; }

  // Returns the first controller of type T on an active object, in scene order, or null.
  template <class T>
  T* FindController() const {
    T* found = nullptr;
    FindFirst([&](GameObject& o) {
      if (!o.ActiveInHierarchy()) return false;
      found = o.GetController<T>();
      return found != nullptr;
    });
    return found;
  }

  // Called when an object joins or leaves the name index (by Create, Instantiate, EndFrame).
  void IndexName(GameObject* o);
  void UnindexName(GameObject* o);
  // Renames an object, keeping the index true.
  void Rename(GameObject* o, const std::string& name);

  // Attaches a controller to an object; it starts before its first frame step.
  Controller* Attach(GameObject* o, std::unique_ptr<Controller> c);
  // Every attached controller in the order of attachment (the frame driver's list).
  const std::vector<Controller*>& AllControllers() const { return controllers_; }

 private:
  // The objects of a name in the index: the one object, or those of the index (null for
  // none); through recent_ for a name asked before.
  struct Named {
    GameObject* one = nullptr;
    const std::vector<GameObject*>* many = nullptr;
  };
  Named Look(std::string_view name) const;
  bool FindFirst(const std::function<bool(GameObject&)>& pred) const;
  std::unique_ptr<GameObject> CloneTree(const GameObject& src, GameObject* parent, const std::string& name);
  void UnindexTree(GameObject* o);

  std::unique_ptr<GameObject> root_;
  std::unordered_map<std::string, std::vector<GameObject*>> byName_;
  // The controllers look up the same names every frame: each name asked is remembered in a
  // small table, with where its objects stand, until any object joins or leaves the index
  // (generation_ counts those).
  struct alignas(64) Recent {
    size_t hash = 0;
    uint64_t generation = 0;  // 0: empty
    Named objects;
    uint8_t size = 0;
    char name[31] = {};
  };
  static constexpr size_t kRecent = 512;
  mutable std::array<Recent, kRecent> recent_{};
  uint64_t generation_ = 1;
  std::vector<GameObject*> pendingDestroy_;
  std::vector<Controller*> controllers_;
  int screenWidth_ = 1080;
  int screenHeight_ = 1920;
};

}  // namespace platform
