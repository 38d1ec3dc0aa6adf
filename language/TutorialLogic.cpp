#include "language/TutorialLogic.h"

#include "platform/Registry.h"

void TutorialLogic::Register() {
  auto& r = platform::Registry::Instance();
  using T = TutorialLogic;
  r.ControllerClass<TutorialLogic>();
  r.Field("TutorialLogic.LogoDone", &T::LogoDone);
  r.Field("TutorialLogic.SettingsCalled", &T::SettingsCalled);
  r.Field("TutorialLogic.BeforeStart", &T::BeforeStart);
  r.Field("TutorialLogic.ShownBeforePopups", &T::ShownBeforePopups);
  r.Field("TutorialLogic.BeforeDone", &T::BeforeDone);
  r.Field("TutorialLogic.BeforeDoneDone", &T::BeforeDoneDone);
  r.Field("TutorialLogic.TutorialStart", &T::TutorialStart);
  r.Field("TutorialLogic.TutorialDone", &T::TutorialDone);
  r.Field("TutorialLogic.PopupAlreadyShown", &T::PopupAlreadyShown);
  r.Field("TutorialLogic.ShownPopups", &T::ShownPopups);
  r.Field("TutorialLogic.curr_timeFade", &T::curr_timeFade);
  r.Field("TutorialLogic.TasksDone", &T::TasksDone);
  r.Field("TutorialLogic.TaskRequement", &T::TaskRequement);
  r.Field("TutorialLogic.StatTempFingerCircles", &T::StatTempFingerCircles);
  r.Field("TutorialLogic.LetterPulse", &T::LetterPulse);
  r.Field("TutorialLogic.curr_timePulse", &T::curr_timePulse);
  r.Field("TutorialLogic.FadeOrNot", &T::FadeOrNot);
  r.InstanceField("TutorialLogic.TutorialIsOn", &T::TutorialIsOn);
  r.InstanceField("TutorialLogic.CounterOfDiamondStat", &T::CounterOfDiamondStat);
}
