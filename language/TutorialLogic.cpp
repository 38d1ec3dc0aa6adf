#include "language/TutorialLogic.h"

#include "platform/Registry.h"

void TutorialLogic::Register() {
  auto& r = platform::Registry::Instance();
  r.ControllerClass<TutorialLogic>();
  REGISTER_FIELD(TutorialLogic::LogoDone);
  REGISTER_FIELD(TutorialLogic::SettingsCalled);
  REGISTER_FIELD(TutorialLogic::BeforeStart);
  REGISTER_FIELD(TutorialLogic::ShownBeforePopups);
  REGISTER_FIELD(TutorialLogic::BeforeDone);
  REGISTER_FIELD(TutorialLogic::BeforeDoneDone);
  REGISTER_FIELD(TutorialLogic::TutorialStart);
  REGISTER_FIELD(TutorialLogic::TutorialDone);
  REGISTER_FIELD(TutorialLogic::PopupAlreadyShown);
  REGISTER_FIELD(TutorialLogic::ShownPopups);
  REGISTER_FIELD(TutorialLogic::curr_timeFade);
  REGISTER_FIELD(TutorialLogic::TasksDone);
  REGISTER_FIELD(TutorialLogic::TaskRequement);
  REGISTER_FIELD(TutorialLogic::StatTempFingerCircles);
  REGISTER_FIELD(TutorialLogic::LetterPulse);
  REGISTER_FIELD(TutorialLogic::curr_timePulse);
  REGISTER_FIELD(TutorialLogic::FadeOrNot);
  REGISTER_FIELD(TutorialLogic::TutorialIsOn);
  REGISTER_FIELD(TutorialLogic::CounterOfDiamondStat);
}
