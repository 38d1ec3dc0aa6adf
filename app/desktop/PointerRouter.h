#pragma once

#include <string>
#include <vector>

#include "app/desktop/SceneLayout.h"
#include "platform/Components.h"

namespace desktop {

// Turns one pointer (the mouse, or the first finger on a touch screen) into the scene's
// events, in logical pixels:
// - the topmost object under the pointer takes it; an object that does not handle the event
//   passes it to its parents, and a visible image that handles nothing blocks everything
//   beneath it (an open popup's full-screen backdrop blocks the game);
// - a press and a release on the same button run its click bindings;
// - finger down and up call the pointer handlers of the object pressed (the release goes to
//   the object that took the press, wherever the finger is lifted);
// - while held, moving into an object sends its enter event and leaving it its exit event;
// - a drag that starts in a scroll view scrolls its "Content" and cancels the click;
// - the layout learns which button is held down (while the pointer stays on it) and which
//   one the mouse is over without a button held, so they are drawn pressed and lit.
class PointerRouter {
 public:
  explicit PointerRouter(SceneLayout& layout) : layout_(layout) {}

  void Press(double x, double y);
  void Move(double x, double y);
  void Release(double x, double y);
  // Mouse wheel over (x, y): clicks up (positive) move the list back towards its start.
  void Wheel(double x, double y, double clicks);
  // Lets go of the pointer when the window loses focus: no release and no click; an entered
  // object gets its exit event.
  void Cancel();
  // The mouse left the window (or a finger lifted): nothing is under it any more.
  void Leave();

  bool Held() const { return held_; }

  // The Escape key: presses the close button of the popup on top (the last open one in the
  // popup layer) as a click would. False when no popup is open or it has no close button.
  bool Escape();
  // A popup's close button: the last button in it whose click only closes a popup (the
  // "X", "OK", "No, thanks" or "Skip" of the game's popups); null when it has none.
  static platform::GameObject* CloseButtonOf(platform::GameObject& popup);
  // Set after every event that ran bindings: the layout must be built again before the
  // next hit test.
  bool bindingsRan = false;
  // Pixels the pointer must travel in a scroll view before the press becomes a drag.
  static constexpr double kDragThreshold = 24;
  static constexpr double kWheelStep = 120;

  // Objects of the kinds below, found by the rules above; null when none takes the point.
  platform::GameObject* PressTargetAt(double x, double y) const;
  platform::GameObject* EnterTargetAt(double x, double y) const;
  platform::GameObject* ScrollViewAt(double x, double y) const;

 private:
  enum class Kind { Press, Enter, Scroll };
  platform::GameObject* TargetAt(double x, double y, Kind kind) const;
  static bool Handles(const platform::GameObject& o, Kind kind);
  // The object still stands in the layout (not destroyed, still active).
  bool Alive(platform::GameObject* o, const std::string& name) const;
  void Run(const std::vector<platform::Binding>& bindings);
  void SetHovered(platform::GameObject* o);
  void Rebuild();

  SceneLayout& layout_;
  bool held_ = false;
  platform::GameObject* pressed_ = nullptr;
  std::string pressedName_;
  platform::GameObject* hovered_ = nullptr;
  std::string hoveredName_;
  platform::GameObject* scroll_ = nullptr;
  std::string scrollName_;
  bool dragging_ = false;
  double pressX_ = 0, pressY_ = 0, lastX_ = 0, lastY_ = 0;
};

}  // namespace desktop
