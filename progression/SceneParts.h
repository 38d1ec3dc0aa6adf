#pragma once

#include <string>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Services.h"

// Scene look-ups shared by the progression controllers. A part that the code needs and the
// scene lacks stops the game as a fault of the scene, naming the object and who needs it.
namespace progression {

// The named child (active or not) of parent.
inline platform::GameObject* ChildOf(platform::GameObject* parent, const std::string& name, const std::string& who) {
  platform::GameObject* c = parent->FindChild(name);
  if (!c)
    throw platform::SceneFault("scene object \"" + parent->Name() + "\" has no child \"" + name + "\" (needed by " +
                               who + ")");
  return c;
}

// The text label on the object itself.
inline platform::TextLabel& LabelOn(platform::GameObject* o, const std::string& who) {
  if (!o->text)
    throw platform::SceneFault("scene object \"" + o->Name() + "\" has no text label (needed by " + who + ")");
  return *o->text;
}

// The first text label in the object or below it (the label of a button).
inline platform::TextLabel& LabelInside(platform::GameObject* o, const std::string& who) {
  platform::TextLabel* l = o->LabelInOrBelow();
  if (!l) throw platform::SceneFault("scene object \"" + o->Name() + "\" holds no text label (needed by " + who + ")");
  return *l;
}

inline platform::Image& ImageOn(platform::GameObject* o, const std::string& who) {
  if (!o->image) throw platform::SceneFault("scene object \"" + o->Name() + "\" has no image (needed by " + who + ")");
  return *o->image;
}

// The label of the active object with this name.
inline platform::TextLabel& Label(const std::string& name, const std::string& who) {
  return LabelOn(platform::TheScene().Get(name, who), who);
}

// The colour of a scene image that serves as a colour source ("CanBuy", "RestartActive").
inline platform::Color ColourOf(const std::string& name, const std::string& who) {
  return ImageOn(platform::TheScene().Get(name, who), who).color;
}

// Row n of a list: the base name for row 0, base + " (n)" from row 1 on.
inline std::string RowName(const std::string& base, int n) {
  return n == 0 ? base : base + " (" + std::to_string(n) + ")";
}

}  // namespace progression
