/*
 * Turns pointer positions into binding calls by hit testing against the shared layout. Press picks
 * the button and the scroll view under the point, Move updates dragging and hover while held, and
 * Release decides whether a click happened. Bindings can change the scene, so Run sets bindingsRan
 * and Rebuild lays out again before the next hit test. Object pointers kept between events are
 * checked with Alive before use, because the object may have gone in the meantime.
 */
#include "app/desktop/PointerRouter.h"

#include <algorithm>
#include <cmath>

#include "platform/Registry.h"
#include "platform/Services.h"

namespace desktop {

using platform::GameObject;

bool PointerRouter::Handles(const GameObject& o, Kind kind) {
  switch (kind) {
    case Kind::Press:
      return o.button || (o.pointer && (!o.pointer->onDown.empty() || !o.pointer->onUp.empty()));
    case Kind::Enter:
      return o.pointer && (!o.pointer->onEnter.empty() || !o.pointer->onExit.empty());
    case Kind::Scroll:
      return o.scroll.has_value();
  }
  return false;
}

// The blocking test looks at the object that was hit, not at its parents. An image with alpha of
// 0.01 or less lets the pointer through to what lies beneath, unless the object also has a button,
// scroll view or slider.
GameObject* PointerRouter::TargetAt(double x, double y, Kind kind) const {
  const auto& entries = layout_.Entries();
  for (int i : layout_.HitsAt(x, y)) {
    // The object under the pointer, or the nearest of its parents that handles the event.
    for (int a = i; a >= 0; a = entries[a].parent)
      if (Handles(*entries[a].object, kind)) return entries[a].object;
    const GameObject& o = *entries[i].object;
    bool blocks = (o.image && o.image->color.a > 0.01f) || o.button || o.scroll || o.slider;
    if (blocks) return nullptr;
  }
  return nullptr;
}

GameObject* PointerRouter::PressTargetAt(double x, double y) const { return TargetAt(x, y, Kind::Press); }
GameObject* PointerRouter::EnterTargetAt(double x, double y) const { return TargetAt(x, y, Kind::Enter); }
GameObject* PointerRouter::ScrollViewAt(double x, double y) const { return TargetAt(x, y, Kind::Scroll); }

// The address is looked up in the layout before o is read, as the object may no longer exist. The
// name then tells it from a new object placed at the same address. The answer is as fresh as the
// last Rebuild.
bool PointerRouter::Alive(GameObject* o, const std::string& name) const {
  return o && layout_.IndexOf(o) >= 0 && o->Name() == name && !o->destroyed;
}

void PointerRouter::Rebuild() {
  if (!bindingsRan) return;
  if (auto* scene = const_cast<platform::Scene*>(layout_.LaidOutScene())) layout_.Build(*scene);
  bindingsRan = false;
}

// A failing call is logged and the remaining bindings still run. The flag is set even then, since
// the call may have changed something before it failed.
void PointerRouter::Run(const std::vector<platform::Binding>& bindings) {
  auto& reg = platform::Registry::Instance();
  for (const auto& b : bindings) {
    if (platform::Status s = reg.Call(b.call, b.arg, b.hasArg); !s) platform::Env().log.Error(s.Error());
    bindingsRan = true;
  }
}

// Inactive branches are skipped whole. Parents are visited before children and a later match
// replaces an earlier one, so the last in tree order wins.
GameObject* PointerRouter::CloseButtonOf(GameObject& popup) {
  GameObject* found = nullptr;
  auto visit = [&found](auto& self, GameObject& o) -> void {
    if (!o.ActiveSelf() || o.destroyed) return;
    if (o.button && o.button->onClick.size() == 1) {
      const std::string& call = o.button->onClick.front().call;
      if (call == "GlobalVariables.ClosePopupWindow" || call == "ExperienceLogic.CloseLevelPopup") found = &o;
    }
    for (const auto& c : o.Children()) self(self, *c);
  };
  visit(visit, popup);
  return found;
}

bool PointerRouter::Escape() {
  if (held_) return false;  // a press in progress finishes first
  GameObject* layer = platform::TheScene().Find("POPUpLayer");
  if (!layer) return false;
  GameObject* top = nullptr;
  for (const auto& c : layer->Children())
    if (c->ActiveSelf() && !c->destroyed) top = c.get();
  GameObject* close = top ? CloseButtonOf(*top) : nullptr;
  if (!close) return false;
  Run(close->button->onClick);
  Rebuild();
  return true;
}

void PointerRouter::SetHovered(GameObject* o) {
  // The same address with a dead object behind it does not return here, so a replacement object
  // still gets its enter event.
  if (hovered_ == o && (!o || Alive(o, hoveredName_))) return;
  GameObject* old = hovered_;
  std::string oldName = hoveredName_;
  hovered_ = o;
  hoveredName_ = o ? o->Name() : std::string();
  if (Alive(old, oldName) && old->pointer) Run(old->pointer->onExit);
  Rebuild();
  if (Alive(o, hoveredName_) && o->pointer) Run(o->pointer->onEnter);
}

void PointerRouter::Press(double x, double y) {
  Rebuild();
  auto& input = platform::Env().input;
  input.touchX = x;
  input.touchY = y;
  held_ = true;
  dragging_ = false;
  pressX_ = lastX_ = x;
  pressY_ = lastY_ = y;
  // The scroll view and the press target are found separately, so a button inside a list can end
  // in either a click or a drag.
  scroll_ = ScrollViewAt(x, y);
  scrollName_ = scroll_ ? scroll_->Name() : std::string();
  pressed_ = PressTargetAt(x, y);
  pressedName_ = pressed_ ? pressed_->Name() : std::string();
  layout_.pressed = pressed_;
  layout_.hovered = nullptr;
  // A finger that goes down inside an object has entered it.
  SetHovered(EnterTargetAt(x, y));
  Rebuild();
  if (Alive(pressed_, pressedName_) && pressed_->pointer) Run(pressed_->pointer->onDown);
}

void PointerRouter::Move(double x, double y) {
  auto& input = platform::Env().input;
  input.touchX = x;
  input.touchY = y;
  if (!held_) {
    // The mouse without a button held: what it is over lights up.
    Rebuild();
    layout_.hovered = PressTargetAt(x, y);
    return;
  }
  Rebuild();
  if (Alive(scroll_, scrollName_)) {
    bool vertical = scroll_->scroll->vertical;
    double along = vertical ? y - pressY_ : x - pressX_;
    // The offset grows as the finger moves up or, in a horizontal list, left; y grows upwards,
    // hence the opposite signs.
    double step = vertical ? y - lastY_ : lastX_ - x;
    if (!dragging_ && std::abs(along) >= kDragThreshold) {
      // The list catches up with the whole way the finger went since the press.
      dragging_ = true;
      // With a press at y 500 and moves to 510 and 530, the first does nothing and the second
      // scrolls by 30, not 20.
      step = vertical ? along : -along;
    }
    if (dragging_) {
      ScrollRange r = layout_.RangeOf(scroll_);
      scroll_->scroll->offset = std::clamp(scroll_->scroll->offset + step, r.lo, r.hi);
      bindingsRan = true;  // the content moved: lay out again before the next hit test
    }
  }
  lastX_ = x;
  lastY_ = y;
  Rebuild();
  // Held down it looks pressed while the pointer stays on it and no drag began.
  layout_.pressed = !dragging_ && PressTargetAt(x, y) == pressed_ ? pressed_ : nullptr;
  SetHovered(EnterTargetAt(x, y));
}

void PointerRouter::Release(double x, double y) {
  if (!held_) return;
  // This runs while held_ is still true, so a last jump past the threshold counts as a drag and
  // cancels the click.
  Move(x, y);
  held_ = false;
  Rebuild();
  GameObject* under = PressTargetAt(x, y);
  bool click = !dragging_ && under == pressed_;
  if (Alive(pressed_, pressedName_)) {
    if (pressed_->pointer) Run(pressed_->pointer->onUp);
    // The up handler may have removed the button, so the layout is refreshed and Alive asked again
    // before the click.
    Rebuild();
    if (click && Alive(pressed_, pressedName_) && pressed_->button) Run(pressed_->button->onClick);
  }
  Rebuild();
  SetHovered(nullptr);
  pressed_ = nullptr;
  layout_.pressed = nullptr;
  scroll_ = nullptr;
  dragging_ = false;
}

void PointerRouter::Wheel(double x, double y, double clicks) {
  Rebuild();
  GameObject* view = ScrollViewAt(x, y);
  if (!view) return;
  ScrollRange r = layout_.RangeOf(view);
  // Two clicks up take 240 off the offset, stopping at r.lo.
  view->scroll->offset = std::clamp(view->scroll->offset - clicks * kWheelStep, r.lo, r.hi);
  bindingsRan = true;
  Rebuild();
}

void PointerRouter::Leave() { layout_.hovered = nullptr; }

void PointerRouter::Cancel() {
  held_ = false;
  pressed_ = nullptr;
  layout_.pressed = nullptr;
  layout_.hovered = nullptr;
  scroll_ = nullptr;
  dragging_ = false;
  // The exit bindings run last, when Held() is already false and the press is forgotten.
  SetHovered(nullptr);
}

}  // namespace desktop
