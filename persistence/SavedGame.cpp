#include "economy/GlobalVariables.h"
#include "platform/Services.h"

// Placeholder until the saved game is built: the timer runs, nothing is written.
void GlobalVariables::LoadGame() {}
void GlobalVariables::SaveGame() {}
void GlobalVariables::TimerSave() {
  curr_timeSave -= platform::Env().time.deltaTime;
  if (curr_timeSave <= 0) {
    SaveGame();
    curr_timeSave = 1.5f;
  }
}
void GlobalVariables::QuitHandler() { SaveGame(); }
void GlobalVariables::FocusHandler(bool hasFocus) {
  platform::Env().log.Info(std::string("Focus: ") + (hasFocus ? "True" : "False"));
}
