#pragma once

#include <memory>
#include <string>

namespace platform {

class GameObject;

// A behaviour attached to a scene object. The frame driver calls Start once before the
// controller's first Update, and Update once per frame while its object is active.
class Controller {
 public:
  virtual ~Controller() = default;

  // Runs once, before the first frame step of this controller.
  virtual void Start() {}
  // Runs every frame while the object is active in the scene.
  virtual void Update() {}
  // Application events, delivered to every controller: the game quits; focus changes.
  virtual void OnApplicationQuit() {}
  virtual void OnApplicationFocus(bool hasFocus) { (void)hasFocus; }
  // Sets a per-object field from the scene file; returns false for a field it does not have
  // or a value it cannot take.
  virtual bool Configure(const std::string& field, const std::string& value) {
    (void)field;
    (void)value;
    return false;
  }
  // Makes a new instance with this instance's field values, for a copy of its object.
  virtual std::unique_ptr<Controller> Clone() const = 0;
  // The registered class name, as the scene file spells it.
  virtual const char* TypeName() const = 0;

  GameObject* gameObject = nullptr;
  bool started = false;
  bool removed = false;  // set by RemoveSelf: no more steps after the current frame
  // Removes this controller from its object at the end of the current frame.
  void RemoveSelf() { removed = true; }
};

// CRTP helper that supplies Clone and TypeName for a controller class.
template <class Derived>
class ControllerOf : public Controller {
 public:
  std::unique_ptr<Controller> Clone() const override {
    auto copy = std::make_unique<Derived>(static_cast<const Derived&>(*this));
    copy->gameObject = nullptr;
    copy->started = false;
    copy->removed = false;
    return copy;
  }
  const char* TypeName() const override { return Derived::kTypeName; }
};

}  // namespace platform
