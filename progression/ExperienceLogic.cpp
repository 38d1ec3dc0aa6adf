#include "progression/ExperienceLogic.h"

#include "platform/Registry.h"

// Placeholder until experience and levels are built.
void ExperienceLogic::RefreshLevel() {}
void ExperienceLogic::ExpAdd(int) {}
void ExperienceLogic::SetReward() {}
void ExperienceLogic::LevelAppearPopup(double, bool) {}
void ExperienceLogic::GiveReward(double, bool) {}
void ExperienceLogic::CloseLevelPopup(const std::string&) {}
void ExperienceLogic::Register() {
  auto& r = platform::Registry::Instance();
  r.ControllerClass<ExperienceLogic>();
  r.InstanceOp<ExperienceLogic>("ExperienceLogic.CloseLevelPopup", &ExperienceLogic::CloseLevelPopup);
}
