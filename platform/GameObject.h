#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Components.h"
#include "platform/Controller.h"
#include "platform/Math.h"

namespace platform {

class Scene;

// Where an object stays when the screen's height differs from the scene's own (a tall phone):
// with the bottom edge (as laid out), with the middle (moves by half the difference), with the
// top edge (moves by all of it); a stretched object grows by the difference about its own
// centre, and one that fills the screen grows and stays in its middle.
enum class Anchor : unsigned char { Bottom, Middle, Top, Stretch, Fill };

// A 2D interface object: a name, an active flag, a parent with ordered children, a local
// transform, a size for drawing and hit-testing, and optional components. Objects belong to
// their Scene; create and destroy them through it.
class GameObject {
 public:
  const std::string& Name() const { return name_; }
  GameObject* Parent() const { return parent_; }
  Scene* OwnerScene() const { return scene_; }

  // Own flag; an object is shown and found only when it and all its parents are active.
  bool ActiveSelf() const { return active_; }
  bool ActiveInHierarchy() const;
  // Activates or deactivates the object; takes effect at once.
  void SetActive(bool active) { active_ = active; }

  int ChildCount() const { return static_cast<int>(children_.size()); }
  // Returns the n-th child (0-based) or null when there is none.
  GameObject* Child(int n) const;
  // Returns the direct child with this name, active or not, or null.
  GameObject* FindChild(std::string_view name) const;
  // Returns the direct child with this name, active or not; a missing one is a fault of the
  // scene: throws SceneFault `scene object "P" has no child "C" (needed by W)`.
  GameObject* GetChild(std::string_view name, std::string_view neededBy) const;
  // Returns the first object with this name below this one (depth first), active or not.
  GameObject* FindDescendant(std::string_view name) const;
  // The same; a missing one throws SceneFault `scene object "P" has nothing named "C" below it
  // (needed by W)`.
  GameObject* GetDescendant(std::string_view name, std::string_view neededBy) const;
  const std::vector<std::unique_ptr<GameObject>>& Children() const { return children_; }
  // Its place among its parent's children (children are drawn in order, the last on top);
  // -1 for an object at the top of the scene.
  int SiblingIndex() const;
  // Moves it to that place among its parent's children (clamped to the list), the others
  // keeping their order. Objects at the top of the scene stay where they are.
  void SetSiblingIndex(int index);

 private:
  // The parts every frame's layout reads of every object come first, so that they share the
  // first few cache lines: the tree, the transform, the components' presence.
  friend class Scene;
  std::string name_;
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  bool active_ = true;

 public:
  bool destroyed = false;  // Destroy was called; gone at the end of the frame

  // Local transform relative to the parent; rotation in Euler degrees (z turns in the screen).
  Vec3 localPosition;
  Vec3 localRotation;
  Vec3 localScale{1, 1, 1};
  double width = 0, height = 0;
  // How the object follows a screen taller or shorter than the scene was laid out for.
  Anchor anchor = Anchor::Bottom;

  // World position (logical screen pixels, origin bottom-left, y up).
  Vec3 Position() const;
  void SetPosition(const Vec3& world);
  // World rotation about the screen's normal, in degrees.
  double WorldRotationZ() const;
  // World scale factors in x and y.
  double WorldScaleX() const;
  double WorldScaleY() const;
  // Moves the object along its own axes (its rotation applies, its scale does not).
  void Translate(const Vec3& delta);
  // Turns the object about its own axes by these Euler angles in degrees.
  void Rotate(const Vec3& degrees);

  // The small components first, the ones only events read last.
  std::optional<ScrollView> scroll;
  std::optional<ParticleEffect> particles;
  std::optional<Slider> slider;
  std::optional<Image> image;
  std::optional<TextLabel> text;
  std::optional<Button> button;
  std::optional<PointerHandlers> pointer;
  std::optional<AudioPlayer> audio;
  std::vector<std::unique_ptr<Controller>> controllers;

  // Returns the first text label in this object or below it (this object first), or null.
  TextLabel* LabelInOrBelow();

  // This object's own components; a missing one is a fault of the scene: throws SceneFault
  // `scene object "P" has no text label (needed by W)` (image, slider alike).
  TextLabel& GetLabel(std::string_view neededBy);
  Image& GetImage(std::string_view neededBy);
  Slider& GetSlider(std::string_view neededBy);
  // The first text label in this object or below it (the label of a button); throws
  // `scene object "P" holds no text label (needed by W)` when there is none.
  TextLabel& GetLabelInOrBelow(std::string_view neededBy);

  // Throws SceneFault `scene object "P" <what> (needed by W)`, the one shape of every missing
  // part of an object.
  [[noreturn]] void Lacks(std::string_view what, std::string_view neededBy) const;

  // Returns the first controller of type T on this object, or null.
  template <class T>
  T* GetController() const {
    for (auto& c : controllers)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->removed) return t;
    return nullptr;
  }

  // Plays or stops this object's particle effect, and with withChildren those below it.
  void PlayParticles(bool withChildren);
  void StopParticles(bool withChildren);
};

}  // namespace platform
