#include "screens/BonusController.h"

#include "language/TutorialLogic.h"
#include "platform/Registry.h"

using platform::Env;
using platform::GameObject;
using platform::TheScene;

void BonusController::Start() {
  CurrentTime = DrawInterval();
  Bonus = TheScene().Get("BonusMoneyInst", "BonusController.Start");
}

void BonusController::Update() {
  if (!TutorialLogic::TutorialDone) return;
  const float dt = Env().time.deltaTime;
  // The countdown runs while a bonus flies: a new one is due 50 to 99 seconds after the last
  // was made, not after it left.
  CurrentTime -= dt;
  if (CurrentTime <= 0) {
    CreateBonus();
    CurrentTime = DrawInterval();
  }
  if (GameObject* flying = TheScene().Find(kCopyName)) {
    // The copy this controller made, while it is still there; else the one found by name.
    if (!StillFlying(CloneBonus)) CloneBonus = flying;
    MoveTimer -= dt;
    if (MoveTimer <= 0) {
      MoveStep();
      MoveTimer = kStepSeconds;
    }
  } else {
    CloneBonus = nullptr;
    MoveTimer = kStepSeconds;
  }
}

bool BonusController::StillFlying(const GameObject* copy) {
  if (!copy) return false;
  GameObject* canvas = TheScene().Find("Canvas");
  if (!canvas) return false;
  for (auto& c : canvas->Children())
    if (c.get() == copy) return !copy->destroyed;
  return false;
}

void BonusController::CreateBonus() {
  auto& scene = TheScene();
  GameObject* canvas = scene.Get("Canvas", "BonusController.CreateBonus");
  // One bonus at a time: one still flying when the next falls due (only very low frame rates
  // allow that) is taken away, or it would hang where it stands with nothing to move it.
  if (GameObject* old = scene.Find(kCopyName)) scene.Destroy(old);
  const int halfWidth = scene.ScreenWidth() / 2, halfHeight = scene.ScreenHeight() / 2;
  platform::Vec3 rotation = Bonus->localRotation;
  rotation.z = Bonus->WorldRotationZ() - canvas->WorldRotationZ();
  CloneBonus = scene.Instantiate(*Bonus, {-static_cast<double>(halfWidth), static_cast<double>(halfHeight), 0},
                                 rotation, canvas);
  CloneBonus->localScale = {1, 1, 1};
}

void BonusController::MoveStep() {
  auto& scene = TheScene();
  const int w = scene.ScreenWidth(), h = scene.ScreenHeight();
  // Whole-number thirds and quarters of the height, rounded toward zero.
  const int turnDown = h - h / 3, turnUp = h / 4;
  const double y = CloneBonus->Position().y;
  if (y > turnDown) MoveUP = false;
  double step;
  if (y <= turnUp) {
    step = YSpeed;
    MoveUP = true;
  } else {
    step = MoveUP ? YSpeed : -YSpeed;
  }
  CloneBonus->Translate({static_cast<double>(XSpeed), step, 0});
  // Half a screen past the right edge: missed.
  if (w * 1.5 < CloneBonus->Position().x) scene.Destroy(CloneBonus);
}

void BonusController::Register() {
  auto& r = platform::Registry::Instance();
  r.ControllerClass<BonusController>();
  REGISTER_FIELD(BonusController::CurrentTime);
  REGISTER_FIELD(BonusController::MoveTimer);
  REGISTER_FIELD(BonusController::MoveUP);
  REGISTER_FIELD(BonusController::XSpeed);
  REGISTER_FIELD(BonusController::YSpeed);
  r.Require("BonusMoneyInst", BonusController::kTypeName);
  r.Require("Canvas", BonusController::kTypeName);
}
