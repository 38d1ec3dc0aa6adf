#pragma once

#include "platform/Controller.h"

// Moves its object with the horizontal axis of a keyboard or controller; on a phone without
// such input it stays still.
class ShowcaseMovement : public platform::ControllerOf<ShowcaseMovement> {
 public:
  static constexpr const char* kTypeName = "ShowcaseMovement";

  void Update() override;
  static void Register();
};
