#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Controller.h"
#include "platform/Math.h"
#include "platform/Scene.h"

// The first-run guide. After the logo: the intro popup (language), the robber fading in on
// the black backdrop with his five lines, the welcome popup with START and Skip while the
// backdrop fades away, then the ten tasks, each announced by text popups and, where a button
// must be found, by a pulsing arrow.
class TutorialLogic : public platform::ControllerOf<TutorialLogic> {
 public:
  static constexpr const char* kTypeName = "TutorialLogic";

  static inline bool LogoDone = false;
  static inline bool SettingsCalled = false;
  static inline bool BeforeStart = false;
  static inline int32_t ShownBeforePopups = 0;
  static inline bool BeforeDone = false;
  static inline bool BeforeDoneDone = false;
  static inline bool TutorialStart = false;
  static inline bool TutorialDone = false;
  static inline bool PopupAlreadyShown = false;
  static inline int32_t ShownPopups = 0;
  static inline float curr_timeFade = 0.05f;
  static inline platform::GameObject* POPUpContainer = nullptr;

  // Task state. Flags 0 to 9 are the ten tasks; flag 10 is kept for the saved layout.
  static constexpr size_t kTaskFlags = 11;
  static inline std::vector<bool> TasksDone = std::vector<bool>(kTaskFlags, false);
  static inline std::vector<int32_t> TaskRequement = {10, 1, 1, 1, 5};
  static inline int32_t StatTempFingerCircles = 0;
  static inline std::string LetterPulse;
  static inline float curr_timePulse = 0.05f;
  static inline bool FadeOrNot = false;

  // State of the one guide object in the scene.
  bool TutorialIsOn = true;
  platform::GameObject* StartBackground = nullptr;
  platform::Color StartBackgroundColor;
  platform::GameObject* ClownImage = nullptr;
  platform::Color ClownImageColor;
  int32_t CounterOfDiamondStat = 0;
  // CounterOfDiamondStat was taken in this run (task 6 finished in it); not saved.
  bool DiamondCountTaken = false;

  void Start() override;
  // Removals, the before phase, the welcome popup, the backdrop fade, then the task steps.
  void Update() override;
  // The scene may switch the guide off: "TutorialIsOn": false.
  bool Configure(const std::string& field, const std::string& value) override;

  // Opens a copy of the template under "POPUpLayer", first writing TextToAdd into its label
  // NameOfText and ButtonText into the first child of its button NameButton (each when
  // given). "BeforePopup" sits low on the screen, under the robber; the rest at the centre.
  // Plays no sound and opens over other popups; does nothing while PopupAlreadyShown.
  static void ShowPopup(const std::string& NamePopup, const std::string& NameOfText, const std::string& TextToAdd,
                        const std::string& NameButton, const std::string& ButtonText);
  // The welcome popup's choice: START with true, Skip with false.
  static void SetStateOfTutorial(bool State);
  // The close button of a task popup passes false, so the next task popup may open.
  static void SetPopUpAlreadyShown(bool NoForShowAnotherPopup);
  // Opens the next of the robber's five lines when no popup is open.
  void CheckBeforePopUPshown();
  // One step of a fade: robber in (ShowClown), robber out (neither), backdrop out
  // (ChangeBackground, whatever ShowClown says).
  void FadeBeforeGetStart(bool ShowClown, bool ChangeBackground);

  // The task steps, once a frame while the tasks run: open the stage's next popup, notice a
  // finished task, pulse the arrow.
  void CheckTask();
  void CheckTaskCompleted();
  void TimerPulseArrowColor();
  // Sets the alpha of the image "Arrow" + Letter, keeping its colour.
  static void AcceptArrowColor(const std::string& Letter, float ColorA);

  // Save and load the tutorial's rows of the key table (persistence/SaveKeys.cpp): the
  // finished flag, which marks a saved game, the task flags, the start, the popups shown and
  // the before phase. Loading resumes a game saved during the tasks at the stage it had
  // reached.
  static void SaveTutorial();
  static void LoadTutorial();
  // The popup counter for the stage of the highest finished task (task 2, 4 or 7 also
  // counts the task after it as finished). Part of loading.
  static void ResumeTasks();
  static void Register();

 private:
  // The index of the highest finished task, or -1 for none.
  static int HighestTaskDone();
  // ShownPopups once every text that asks for the task has been shown.
  static int PopupsBeforeTask(int task);
  static bool LayerEmpty();
  // Opens task popup k (1 to 20) and counts it.
  static void ShowText(int k);
  // Entry "n: text k" of a stage, with the arrow that comes with it (null for none).
  static void StageEntry(int n, int k, const char* arrow = nullptr);
  static void ArrowOff(const char* letter);
  // Marks a task finished and lets the next task popup open.
  static void TaskCompleted(int task);
  // Removes the robber picture and the backdrop (once; they are gone after this frame).
  void RemovePictures();
  static void WriteAlpha(platform::GameObject* o, const platform::Color& kept);
};
