#include "language/TutorialLogic.h"

#include <cmath>

#include "economy/GlobalVariables.h"
#include "economy/StatisticScript.h"
#include "language/LanguageController.h"
#include "platform/Registry.h"
#include "platform/Services.h"
#include "progression/DiamondLogic.h"
#include "screens/MenuController.h"

using platform::GameObject;
using platform::TheScene;
using LC = LanguageController;

namespace {

constexpr const char* kWho = "TutorialLogic";

// The robber's five lines and the twenty task texts, in the order they are shown.
const std::string* const kBeforeLines[5] = {&LC::BeforePopUp1, &LC::BeforePopUp2, &LC::BeforePopUp3, &LC::BeforePopUp4,
                                            &LC::BeforePopUp5};
// Text k is entry k - 1. The table holds addresses, not copies, so after a switch of language the
// texts still to come appear in the new one.
const std::string* const kTaskTexts[20] = {
    &LC::Traning1PopUP,  &LC::Traning2PopUP,  &LC::Traning3PopUP,  &LC::Traning4PopUP,  &LC::Traning5PopUP,
    &LC::Traning6PopUP,  &LC::Traning7PopUP,  &LC::Traning8PopUP,  &LC::Traning9PopUP,  &LC::Traning10PopUP,
    &LC::Traning11PopUP, &LC::Traning12PopUP, &LC::Traning13PopUP, &LC::Traning14PopUP, &LC::Traning15PopUP,
    &LC::Traning16PopUP, &LC::Traning17PopUP, &LC::Traning18PopUP, &LC::Traning19PopUP, &LC::Traning20PopUP};

// Only entry 0 counts: owning a later item without the first does not finish the task.
bool FirstOwned(const std::vector<int32_t>& own) { return !own.empty() && own[0] > 0; }
bool MenuOpen(int i) { return MenuController::OpenedMenuGlob[i]; }

// Ties to the even number, as every conversion of the game.
int NearestEven(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

// ---- start and frame steps ----------------------------------------------------------------

void TutorialLogic::Start() {
  auto& scene = TheScene();
  // RemoveSelf does not end this method. The look-ups below still run, because RemovePictures
  // needs both pictures.
  if (!TutorialIsOn) RemoveSelf();
  StartBackground = scene.Get("BlackBackground", kWho);
  ClownImage = scene.Get("RobberClown", kWho);
  // The fades change these kept colours and then write them to the images, so they have to start
  // from what the scene shows.
  StartBackgroundColor = StartBackground->GetImage(kWho).color;
  ClownImageColor = ClownImage->GetImage(kWho).color;
  // The baseline for the first task, which counts only circles made after this Start.
  StatTempFingerCircles = StatisticScript::StatFingerCircles;
  POPUpContainer = scene.Get("POPUpLayer", kWho);
  // A guide switched off leaves no backdrop over the game either.
  if (TutorialDone || !TutorialIsOn) {
    RemovePictures();
    RemoveSelf();
  }
}

void TutorialLogic::Update() {
  if (TutorialDone) {
    RemovePictures();
    RemoveSelf();
  }
  if (BeforeDoneDone) RemovePictures();
  if (!LogoDone) return;

  if (!BeforeDoneDone) {
    if (!SettingsCalled && !BeforeStart) {
      // Asked for once a run: with another popup open the intro is not shown this run.
      GlobalVariables::StaticShowPopup("PopupIntro");
      SettingsCalled = true;
    }
    if (BeforeStart && !BeforeDone) CheckBeforePopUPshown();
    if (!BeforeStart && LayerEmpty()) {
      // Each step adds 0.05, so from an alpha of 0 the robber needs 20 steps of at least 0.05
      // seconds, about one second in all. The lines wait for BeforeStart.
      FadeBeforeGetStart(true, false);
      if (ClownImageColor.a > 0.99f) BeforeStart = true;
    }
    if (BeforeStart && !BeforeDone && LayerEmpty() && ShownBeforePopups == 5) {
      // The count is 5 once the last line has opened, and the empty layer shows that it has been
      // closed too.
      FadeBeforeGetStart(false, false);
      if (ClownImageColor.a < 0.01f) BeforeDone = true;
    }
  } else {
    RemovePictures();
  }

  // The welcome popup comes back whenever it was closed without a choice.
  if (!TutorialDone && !TutorialStart && LayerEmpty() && BeforeDone) {
    // Empty names make ShowPopup skip its text writes, so the copy opens with the texts its
    // template holds.
    ShowPopup("PopupTutorial", "", "", "", "");
    ShownBeforePopups += 1;
  }
  // Six is the five lines plus one welcome popup. The backdrop then loses 0.05 every 0.1 seconds,
  // about two seconds from full to gone.
  if (ShownBeforePopups == 6) {
    FadeBeforeGetStart(false, true);
    if (StartBackground && StartBackgroundColor.a < 0.05f) BeforeDoneDone = true;
  }
  if (!TutorialDone && TutorialStart) {
    // Texts are checked before completions, so a task finished in this frame gets its next text in
    // the following one.
    CheckTask();
    CheckTaskCompleted();
    TimerPulseArrowColor();
  }
}

bool TutorialLogic::Configure(const std::string& field, const std::string& value) {
  if (field != "TutorialIsOn") return false;
  auto v = platform::Codec<bool>::Parse(value);
  // An unreadable value leaves TutorialIsOn as it was and is reported as not taken.
  if (!v) return false;
  TutorialIsOn = *v;
  return true;
}

void TutorialLogic::RemovePictures() {
  // The pointers are dropped with the destruction, so a later frame never touches them.
  if (ClownImage) TheScene().Destroy(ClownImage);
  if (StartBackground) TheScene().Destroy(StartBackground);
  ClownImage = StartBackground = nullptr;
}

bool TutorialLogic::LayerEmpty() {
  if (!POPUpContainer) POPUpContainer = TheScene().Get("POPUpLayer", kWho);
  return POPUpContainer->ChildCount() == 0;
}

// ---- the before phase ---------------------------------------------------------------------

void TutorialLogic::CheckBeforePopUPshown() {
  // The empty layer makes the lines come one at a time, and the range test keeps the index inside
  // the five entries of kBeforeLines.
  if (!LayerEmpty() || ShownBeforePopups < 0 || ShownBeforePopups > 4) return;
  ShowPopup("BeforePopup", "NoticeBefore", *kBeforeLines[ShownBeforePopups], "BeforeButtonOK", LC::ButtonContinue);
  ShownBeforePopups += 1;
}

void TutorialLogic::WriteAlpha(GameObject* o, const platform::Color& kept) {
  // Writes the whole kept colour and not just its alpha, so a tint set on the image elsewhere is
  // lost at the next fade step.
  if (o && o->image) o->image->color = kept;
}

// Makes at most one step a call. With ChangeBackground true the backdrop fades out and ShowClown
// has no effect; otherwise ShowClown picks the direction for the robber.
void TutorialLogic::FadeBeforeGetStart(bool ShowClown, bool ChangeBackground) {
  // The robber and the backdrop are gone once the before phase is over; nothing is left to fade.
  GameObject* target = ChangeBackground ? StartBackground : ClownImage;
  if (!target) return;
  platform::Color& kept = ChangeBackground ? StartBackgroundColor : ClownImageColor;
  float reset = 0.05f, change = 0.05f;
  bool runs = false;
  if (ChangeBackground) {
    runs = kept.a > 0.01f;
    reset = 0.1f;
    change = -0.05f;
  } else if (ShowClown) {
    runs = kept.a < 1.0f;
  } else {
    runs = kept.a > 0.01f;
    change = -0.05f;
  }
  if (!runs) return;
  curr_timeFade -= platform::Env().time.deltaTime;
  if (curr_timeFade > 0) return;
  // Set to the full interval without carrying over lost time, so one slow frame gives one step and
  // not several.
  curr_timeFade = reset;
  kept.a += change;
  WriteAlpha(target, kept);
}

// ---- popups and the welcome choice --------------------------------------------------------

void TutorialLogic::ShowPopup(const std::string& NamePopup, const std::string& NameOfText, const std::string& TextToAdd,
                              const std::string& NameButton, const std::string& ButtonText) {
  if (PopupAlreadyShown) return;
  auto& scene = TheScene();
  const char* who = "TutorialLogic.ShowPopup";
  GameObject* layer = scene.Get("POPUpLayer", who);
  GameObject* templ = scene.Get(NamePopup, who);
  // The label and the button are the template's own, so an open copy is never written instead.
  if (!NameOfText.empty()) templ->GetDescendant(NameOfText, who)->GetLabel(who).text = TextToAdd;
  if (!NameButton.empty() && !ButtonText.empty()) {
    GameObject* button = templ->GetDescendant(NameButton, who);
    GameObject* first = button->Child(0);
    if (!first) button->Lacks("has no child for its label", who);
    first->GetLabel(who).text = ButtonText;
  }
  // Whole pixels: each half of the screen size rounded toward zero.
  const int w = scene.ScreenWidth(), h = scene.ScreenHeight();
  const int halfWidth = w / 2, halfHeight = h / 2;
  platform::Vec3 at{static_cast<double>(halfWidth), static_cast<double>(halfHeight), 0};
  // On a screen 1920 high, 1920 / 4.5 is 426.67, which puts the robber's line at 427 instead of
  // the centre at 960.
  if (NamePopup == "BeforePopup") at.y = NearestEven(h / 4.5);
  platform::Vec3 rotation = templ->localRotation;
  // Keeps the template's world angle under the new parent: with the template at 30 and the layer
  // at 10, the copy gets 20.
  rotation.z = templ->WorldRotationZ() - layer->WorldRotationZ();
  // Comes after the writes to the template, so the copy opens with the new texts.
  GameObject* copy = scene.Instantiate(*templ, at, rotation, layer);
  copy->localScale = {1, 1, 1};
}

void TutorialLogic::SetStateOfTutorial(bool State) {
  // One choice a game: a second press of the welcome popup's buttons before it has left
  // would count a popup that never opened and pass by the first task's text.
  if (TutorialStart || TutorialDone) return;
  TutorialDone = !State;
  TutorialStart = State;
  PopupAlreadyShown = false;
  ShownPopups += 1;
}

void TutorialLogic::SetPopUpAlreadyShown(bool NoForShowAnotherPopup) { PopupAlreadyShown = NoForShowAnotherPopup; }

// ---- the tasks ----------------------------------------------------------------------------

int TutorialLogic::HighestTaskDone() {
  // Searches from the top, so gaps do not matter: flags 0 and 2 give 2. Indexes past the end of a
  // short list count as not done.
  for (int i = 9; i >= 0; --i)
    if (static_cast<size_t>(i) < TasksDone.size() && TasksDone[i]) return i;
  return -1;
}

void TutorialLogic::ShowText(int k) {
  ShowPopup("PopupWithText", "NoticePWT", *kTaskTexts[k - 1], "", "");
  // Has to follow ShowPopup, which opens nothing while this flag is true.
  PopupAlreadyShown = true;
  ShownPopups += 1;
}

// n is the count to wait for and k the text to show. ShowText raises the count, so the same entry
// does not fire twice.
void TutorialLogic::StageEntry(int n, int k, const char* arrow) {
  if (ShownPopups != n || PopupAlreadyShown) return;
  ShowText(k);
  if (arrow) {
    AcceptArrowColor(arrow, 1.0f);
    LetterPulse = arrow;
  }
}

void TutorialLogic::CheckTask() {
  if (PopupAlreadyShown) return;
  // Each stage waits for the popup count its entries name; after one popup has opened the
  // later entries wait for it to be closed.
  switch (HighestTaskDone()) {
    case -1:
      if (TutorialStart) StageEntry(1, 1);
      break;
    case 0:
      StageEntry(2, 2);
      StageEntry(3, 3, "C");
      break;
    case 1:
      StageEntry(4, 4);
      StageEntry(5, 5, "L");
      break;
    case 2:
      StageEntry(6, 6);
      StageEntry(7, 7);
      StageEntry(8, 8);
      break;
    case 3:
      StageEntry(9, 9, "L2");
      break;
    case 4:
      StageEntry(10, 10);
      StageEntry(11, 11, "R2");
      break;
    case 5:
      StageEntry(12, 12);
      StageEntry(13, 13);
      break;
    case 6:
      StageEntry(14, 14);
      StageEntry(15, 15, "R");
      break;
    case 7:
      StageEntry(16, 16);
      StageEntry(17, 17);
      break;
    case 8:
      StageEntry(18, 18);
      break;
    default:
      StageEntry(19, 19);
      if (ShownPopups == 20 && !PopupAlreadyShown) {
        ShowText(20);
        // Set as the last text opens, so the next Update removes the guide without waiting for
        // that popup to be closed.
        TutorialDone = true;
        TutorialStart = false;
      }
      break;
  }
}

void TutorialLogic::ArrowOff(const char* letter) {
  AcceptArrowColor(letter, 0.0f);
  LetterPulse.clear();
}

void TutorialLogic::TaskCompleted(int task) {
  TasksDone[task] = true;
  PopupAlreadyShown = false;
}

int TutorialLogic::PopupsBeforeTask(int task) {
  // The popup count once the last text that asks for the task has been shown.
  static constexpr int32_t kAfterTexts[10] = {2, 4, 6, 9, 10, 12, 14, 16, 18, 19};
  return task >= 0 && task < 10 ? kAfterTexts[task] : 0;
}

void TutorialLogic::CheckTaskCompleted() {
  using G = GlobalVariables;
  using S = StatisticScript;
  if (TasksDone.size() < kTaskFlags) TasksDone.resize(kTaskFlags, false);
  // Only the task after the highest finished one can finish, and only once every text that
  // asks for it has been shown and closed: a task done early, or already done when its text
  // opens, counts in the first frame after that text was closed, and no text is passed by.
  const int task = HighestTaskDone() + 1;
  if (task > 9 || PopupAlreadyShown || ShownPopups < PopupsBeforeTask(task)) return;
  const int32_t circles = TaskRequement.empty() ? 10 : TaskRequement[0];
  switch (task) {
    case 0:
      if (static_cast<int64_t>(S::StatFingerCircles) >= static_cast<int64_t>(StatTempFingerCircles) + circles)
        TaskCompleted(0);
      break;
    case 1:
      if (FirstOwned(G::ClicksOwn) && !MenuOpen(1)) {
        TaskCompleted(1);
        ArrowOff("C");
      }
      break;
    case 2:
      if (MenuOpen(0)) {
        TaskCompleted(2);
        ArrowOff("L");
      }
      break;
    case 3:
      if (!MenuOpen(0)) TaskCompleted(3);
      break;
    case 4:
      if (MenuOpen(3)) {
        TaskCompleted(4);
        ArrowOff("L2");
      }
      break;
    case 5:
      if (!MenuOpen(3)) {
        TaskCompleted(5);
        ArrowOff("R2");
      }
      break;
    case 6:
      if (FirstOwned(G::PropertyOwn) && !MenuOpen(0)) {
        TaskCompleted(6);
        DiamondLogic::DiamondAdd(3);
        CounterOfDiamondStat = S::StatForDiamondsBuy;
        DiamondCountTaken = true;
      }
      break;
    case 7:
      if (MenuOpen(2)) {
        TaskCompleted(7);
        ArrowOff("R");
      }
      break;
    case 8:
      if (MenuOpen(2) && MenuController::SelectedInVault == 3 && LayerEmpty()) TaskCompleted(8);
      break;
    default:
      // The offers counted here are those of this run; when task 6 finished in an earlier
      // run its count is gone, and the vault closed after the last text is enough.
      if (!MenuOpen(2) && (!DiamondCountTaken || static_cast<int64_t>(S::StatForDiamondsBuy) >=
                                                     static_cast<int64_t>(CounterOfDiamondStat) + 1))
        TaskCompleted(9);
      break;
  }
}

void TutorialLogic::TimerPulseArrowColor() {
  if (LetterPulse.empty()) return;
  curr_timePulse -= platform::Env().time.deltaTime;
  if (curr_timePulse > 0) return;
  curr_timePulse = 0.05f;
  const char* who = "TutorialLogic.TimerPulseArrowColor";
  const float a = TheScene().Get("Arrow" + LetterPulse, who)->GetImage(who).color.a;
  if (a == 0) return;
  // The lower bound is compared in single precision, the upper one in double: the float just
  // under 0.95 on the way up keeps rising to 1.
  if (a <= 0.5f)
    FadeOrNot = true;
  else if (static_cast<double>(a) >= 0.95)
    FadeOrNot = false;
  // Moves the arrow by 0.05 every 0.05 seconds between about 0.5 and 1; FadeOrNot is true on the
  // way up.
  AcceptArrowColor(LetterPulse, FadeOrNot ? a + 0.05f : a - 0.05f);
}

void TutorialLogic::AcceptArrowColor(const std::string& Letter, float ColorA) {
  const char* who = "TutorialLogic.AcceptArrowColor";
  TheScene().Get("Arrow" + Letter, who)->GetImage(who).color.a = ColorA;
}

// ---- resuming a saved game ----------------------------------------------------------------

void TutorialLogic::ResumeTasks() {
  // Trims a longer list as well as padding a shorter one.
  if (TasksDone.size() != kTaskFlags) TasksDone.resize(kTaskFlags, false);
  // Sets the count to a value that CheckTask has an entry for at the resumed stage. Task 4 as the
  // highest gives 12 and also marks task 5, because text 12 belongs to the stage after task 5.
  switch (HighestTaskDone()) {
    case 9:
      ShownPopups = 19;
      break;
    case 8:
      ShownPopups = 18;
      break;
    case 7:
      ShownPopups = 18;
      TasksDone[8] = true;
      break;
    case 6:
      ShownPopups = 15;
      break;
    case 5:
      ShownPopups = 12;
      break;
    case 4:
      ShownPopups = 12;
      TasksDone[5] = true;
      break;
    case 3:
      ShownPopups = 9;
      break;
    case 2:
      ShownPopups = 9;
      TasksDone[3] = true;
      break;
    case 1:
      ShownPopups = 5;
      break;
    case 0:
      ShownPopups = 2;
      break;
    default:
      break;
  }
}

void TutorialLogic::Register() {
  auto& r = platform::Registry::Instance();
  // Starts third: reads the loaded tutorial state and the filled texts.
  r.ControllerClass<TutorialLogic>(/*startRank=*/2);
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
  REGISTER_FIELD(TutorialLogic::DiamondCountTaken);
  REGISTER_FIELD(TutorialLogic::StartBackgroundColor);
  REGISTER_FIELD(TutorialLogic::ClownImageColor);

  // The buttons' actions are class-wide: the last task popup is closed after the guide has
  // removed itself.
  REGISTER_OP(TutorialLogic::SetStateOfTutorial);
  REGISTER_OP(TutorialLogic::SetPopUpAlreadyShown);
  REGISTER_OP(TutorialLogic::CheckBeforePopUPshown);
  REGISTER_OP(TutorialLogic::CheckTask);
  REGISTER_OP(TutorialLogic::CheckTaskCompleted);
  REGISTER_OP(TutorialLogic::TimerPulseArrowColor);
  REGISTER_OP(TutorialLogic::SaveTutorial);
  REGISTER_OP(TutorialLogic::LoadTutorial);

  for (const char* name : {"BlackBackground", "RobberClown", "POPUpLayer", "PopupIntro", "BeforePopup", "PopupTutorial",
                           "PopupWithText", "ArrowC", "ArrowL", "ArrowL2", "ArrowR2", "ArrowR"})
    r.Require(name, kWho);
}
