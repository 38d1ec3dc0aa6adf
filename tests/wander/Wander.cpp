// A curious new player follows the first-run guide from a fresh store, many times over, each
// run from its own seed. Before every step the player does a few things at random (tabs and
// the side panel, buying what is on show, circles, any button of the popup on top except
// Skip and the adverts, the settings and their language buttons, quitting), then does what
// the guide's current text asks. A quit ends the launch; the next launch is a new game on
// the same data folder, with the clock moved on. Each launch runs in a process of its own,
// as the game keeps its state class-wide.
//
// Every run must reach the guide's end within kMaxSteps steps; the guide's texts open one
// after another in their order, each with its own text; the 3 diamonds come once, in the
// frame of task 6, and no frame changes the diamonds otherwise; a relaunch finds what the
// last launch had; the moving bonus counts down once the guide is over, and a last launch
// sees the guide finished and a bonus fly.
//
//   wander --seeds A-B [--work DIR] [--verbose]
//
// prints one line per run (seed, steps, launches, game seconds) and a summary; a failing run
// prints its seed and what went wrong, and the program exits 1. `--seeds S-S --verbose`
// replays one run action by action.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/headless/ScriptRunner.h"
#include "economy/GlobalVariables.h"
#include "economy/StatisticScript.h"
#include "language/LanguageController.h"
#include "language/TutorialLogic.h"
#include "platform/Clock.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "progression/DiamondLogic.h"
#include "screens/BonusController.h"
#include "screens/MenuController.h"

namespace {

using platform::GameObject;
using platform::TheScene;
using T = TutorialLogic;

// The bound on a whole run, in steps (one step: a few curious actions, one purposeful one,
// 1 to 12 frames). The longest of 2 000 seeds took 246 steps (154 s of play), a sixth of it;
// a stalled guide reaches it in a few seconds.
constexpr int kMaxSteps = 1500;
// Launches that may end in a quit; the one after them plays to the end.
constexpr int kQuittingLaunches = 6;

// What a launch hands back to the run: fixed-size, written whole through a pipe.
struct LaunchResult {
  char status = 'f';  // 'q' quit, 'd' guide finished (and the bonus counted down), 'c' check passed, 'f' failed
  int steps = 0;
  double seconds = 0;
  int diamonds = 0;
  int guidePaid = 0;  // times the guide paid its 3 diamonds, over the whole run
  int lastText = 0;   // the last task text seen open
  int resumeGaps = 0;
  char clock[32] = {};
  char reason[600] = {};
};

struct RunState {
  uint64_t seed = 0;
  int launch = 0;
  bool haveDiamonds = false;
  LaunchResult so;  // what the launches so far have reached
};

std::string FormatClock(const platform::DateTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                static_cast<int>(t.second));
  return buf;
}

struct Failure {
  std::string what;
};

const std::string* TaskText(int k) {
  using LC = LanguageController;
  static const std::string* const texts[20] = {
      &LC::Traning1PopUP,  &LC::Traning2PopUP,  &LC::Traning3PopUP,  &LC::Traning4PopUP,  &LC::Traning5PopUP,
      &LC::Traning6PopUP,  &LC::Traning7PopUP,  &LC::Traning8PopUP,  &LC::Traning9PopUP,  &LC::Traning10PopUP,
      &LC::Traning11PopUP, &LC::Traning12PopUP, &LC::Traning13PopUP, &LC::Traning14PopUP, &LC::Traning15PopUP,
      &LC::Traning16PopUP, &LC::Traning17PopUP, &LC::Traning18PopUP, &LC::Traning19PopUP, &LC::Traning20PopUP};
  return k >= 1 && k <= 20 ? texts[k - 1] : nullptr;
}

// One launch: the game booted on the run's folder, played until a quit or the guide's end.
class Launch {
 public:
  Launch(const RunState& run, const std::string& dir, const std::string& clock, bool verbose)
      : run_(run), dir_(dir), clock_(clock), verbose_(verbose), rng_(run.seed * 1000003u + run.launch * 7919u + 17u) {
    result_ = run.so;
  }

  LaunchResult Play() {
    try {
      Boot();
      if (run_.launch > kQuittingLaunches) {
        CheckFinishedGame();
        result_.status = 'c';
      } else {
        Steps();
      }
    } catch (const Failure& f) {
      result_.status = 'f';
      std::snprintf(result_.reason, sizeof result_.reason, "launch %d, step %d: %s", run_.launch, result_.steps,
                    f.what.c_str());
    } catch (const std::exception& e) {
      result_.status = 'f';
      std::snprintf(result_.reason, sizeof result_.reason, "launch %d, step %d: the game stopped: %s", run_.launch,
                    result_.steps, e.what());
    }
    return result_;
  }

 private:
  [[noreturn]] static void Fail(const std::string& what) { throw Failure{what}; }

  void Boot() {
    Options o;
    o.mode = RunMode::Script;
    o.headless = true;
    o.dataDir = dir_;
    o.seed = run_.seed * 100 + static_cast<uint64_t>(run_.launch) + 1;
    o.clock = clock_;
    if (platform::Status booted = game_.Boot(o, true); !booted) Fail("boot: " + booted.Error());
    host_ = std::make_unique<HeadlessHost>(game_.Driver());
    runner_ = std::make_unique<ScriptRunner>(game_.Driver(), *host_, out_, err_);
    if (T::TasksDone.size() < T::kTaskFlags) Fail("the loaded guide has fewer than eleven task flags");
    // What the last launch left is what this one finds.
    if (run_.haveDiamonds && DiamondLogic::Diamond != run_.so.diamonds)
      Fail("relaunched with " + std::to_string(DiamondLogic::Diamond) + " diamonds, quit with " +
           std::to_string(run_.so.diamonds));
    if (run_.so.guidePaid > 0 && !T::TasksDone[6]) Fail("the 3 diamonds were paid but task 6 came back undone");
  }

  void Do(const std::string& line) {
    if (verbose_) std::printf("  launch %d step %d: %s\n", run_.launch, result_.steps, line.c_str());
    int rc;
    try {
      rc = runner_->RunLine(line, ++lines_);
    } catch (const platform::SceneFault& e) {
      Fail("'" + line + "': " + e.what());
    }
    // A quit ends the script: its code is 0.
    if (rc >= 0 && !(rc == 0 && line == "quit"))
      Fail("'" + line + "' ended with " + std::to_string(rc) + ": " + err_.str());
  }

  uint32_t Roll(uint32_t n) { return static_cast<uint32_t>(rng_() % n); }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

  static bool Open(int menu) { return MenuController::OpenedMenuGlob[menu]; }
  static GameObject* Layer() { return TheScene().Find("POPUpLayer"); }
  static int HighestDone() {
    for (int i = 9; i >= 0; --i)
      if (T::TasksDone[static_cast<size_t>(i)]) return i;
    return -1;
  }
  // The popup copy that holds an object, or null when it is not in a popup.
  static GameObject* PopupOf(GameObject* o) {
    GameObject* layer = Layer();
    while (o && o->Parent() != layer) o = o->Parent();
    return o;
  }

  // Presses a button as a tap does. A popup stays until the end of the frame in which it was
  // closed; a second tap on it before then must pay nothing.
  bool Press(const std::string& path) {
    GameObject* o = ScriptRunner::Resolve(path);
    if (!o) return false;
    GameObject* popup = PopupOf(o);
    const bool closing = popup && std::find(closing_.begin(), closing_.end(), popup) != closing_.end();
    const double money = GlobalVariables::Money;
    const int diamonds = DiamondLogic::Diamond;
    const int64_t currency = GlobalVariables::RestartCurrency;
    Do("press \"" + path + "\"");
    if (closing && (GlobalVariables::Money != money || DiamondLogic::Diamond != diamonds ||
                    GlobalVariables::RestartCurrency != currency))
      Fail("a second tap on " + path + " before its popup left paid again");
    if (popup && o->button)
      for (const auto& b : o->button->onClick)
        if (b.call == "GlobalVariables.ClosePopupWindow" || b.call == "ExperienceLogic.CloseLevelPopup")
          closing_.push_back(popup);
    return true;
  }

  // One frame, with what every frame must keep.
  void Frame(float dt) {
    const int diamonds = DiamondLogic::Diamond;
    const bool paid = T::TasksDone[6];
    const int shown = T::ShownPopups;
    std::vector<std::string> texts;
    for (int k = 1; k <= 20; ++k) texts.push_back(*TaskText(k));
    char line[64];
    std::snprintf(line, sizeof line, "frames 1 %.6f", static_cast<double>(dt));
    Do(line);
    closing_.clear();
    result_.seconds += dt;
    if (!paid && T::TasksDone[6]) {
      if (DiamondLogic::Diamond - diamonds != 3)
        Fail("task 6 paid " + std::to_string(DiamondLogic::Diamond - diamonds) + " diamonds instead of 3");
      if (++result_.guidePaid > 1) Fail("the 3 diamonds of task 6 were paid twice");
    } else if (DiamondLogic::Diamond != diamonds) {
      Fail("a frame changed the diamonds from " + std::to_string(diamonds) + " to " +
           std::to_string(DiamondLogic::Diamond));
    }
    if (T::ShownPopups != shown) CheckTextOpened(shown, texts);
  }

  // The popup count went up in a frame: by one, for the next text, which is the one shown.
  void CheckTextOpened(int before, const std::vector<std::string>& textsBefore) {
    if (T::ShownPopups != before + 1)
      Fail("the popup count went from " + std::to_string(before) + " to " + std::to_string(T::ShownPopups) +
           " in one frame");
    const int k = T::ShownPopups - 1;
    GameObject* popup = ScriptRunner::Resolve("PopupWithText(Clone)/NoticePWT");
    if (!popup || !popup->text) Fail("text " + std::to_string(k) + " was counted but no task popup is open");
    const std::string& shownText = popup->text->text;
    if (k < 1 || k > 20 || (shownText != *TaskText(k) && shownText != textsBefore[static_cast<size_t>(k - 1)]))
      Fail("popup " + std::to_string(k) + " shows \"" + shownText + "\"");
    if (seenText_ && k != result_.lastText + 1)
      Fail("text " + std::to_string(k) + " followed text " + std::to_string(result_.lastText));
    if (!seenText_ && run_.launch > 0 && k > result_.lastText + 1) ++result_.resumeGaps;
    seenText_ = true;
    result_.lastText = k;
    if (k == 18) offersAtText18_ = StatisticScript::StatForDiamondsBuy;
  }

  void RunFrames(int n) {
    static constexpr float kTimes[] = {1.0f / 60, 1.0f / 30, 0.05f};
    const float dt = kTimes[Roll(3)];
    for (int i = 0; i < n; ++i) Frame(dt);
  }

  void Circle() {
    Do("pointer 540 1000");
    Do("down Playfield");
    for (const char* zone : {"RU", "RD", "LD", "LU"}) Do(std::string("enter ") + zone);
    Frame(1.0f / 60);
    Do("up Playfield");
  }

  // The buttons of the popup on top that a curious player may press: every one with an
  // action, but Skip and the adverts.
  static void PopupButtons(GameObject* o, const std::string& top, std::vector<std::string>& out) {
    for (const auto& child : o->Children()) {
      GameObject* c = child.get();
      if (!c->ActiveInHierarchy()) continue;
      if (c->button && !c->button->onClick.empty() && c->Name() != "ButtonSkipTraning") {
        bool advert = false;
        for (const auto& b : c->button->onClick) advert = advert || b.call.rfind("AdvertismentLogic.", 0) == 0;
        if (!advert) out.push_back(top + "/" + c->Name());
      }
      PopupButtons(c, top, out);
    }
  }

  GameObject* TopPopup() {
    GameObject* layer = Layer();
    return layer && layer->ChildCount() > 0 ? layer->Child(layer->ChildCount() - 1) : nullptr;
  }

  void ToggleTab(int which) {
    switch (which) {
      case 0:
        Press("ButtonCrew");
        break;
      case 1:
        Press("ButtonTools");
        break;
      case 2:
        Press("ButtonVault");
        break;
      default:
        Press(Open(3) ? "PointForVaultMenu" : "ButtonVaultMenuTab");
        break;
    }
  }

  // Something a curious player does; true when it was a quit.
  bool Curious() {
    const bool mayQuit = run_.launch < kQuittingLaunches;
    if (mayQuit && Chance(0.012)) return true;
    if (GameObject* top = TopPopup()) {
      if (!Chance(0.6)) return false;
      std::vector<std::string> buttons;
      PopupButtons(top, top->Name(), buttons);
      if (!buttons.empty()) Press(buttons[Roll(static_cast<uint32_t>(buttons.size()))]);
      return false;
    }
    const uint32_t r = Roll(100);
    if (r < 30) {
      ToggleTab(static_cast<int>(Roll(4)));
    } else if (r < 52) {
      std::vector<std::string> rows;
      auto add = [&](const char* base, int n) {
        for (int i = 0; i < n; ++i)
          rows.push_back(std::string(base) + (i ? " (" + std::to_string(i) + ")" : "") + "/BuyButton");
      };
      if (Open(0)) add("FormOfProperty", 3);
      if (Open(1)) add("FormOfClicks", 3);
      if (Open(2)) {
        add("FormOfVault", 2);
        add("FormOfDiamond", 5);
      }
      if (!rows.empty()) Press(rows[Roll(static_cast<uint32_t>(rows.size()))]);
    } else if (r < 68) {
      for (uint32_t i = 0, n = 1 + Roll(3); i < n; ++i) Circle();
    } else if (r < 76) {
      static const char* const pages[] = {"DiamondSwitchButton", "ButtonBackToVault2", "ButtonBackToVault1",
                                          "ButtonGrabMoney"};
      Press(pages[Roll(4)]);
    } else if (r < 86) {
      Press("ButtonSettings");
    } else if (r < 89) {
      Press("ButtonRestartMenu");
    } else if (r < 93) {
      Press("BuyAmount");  // one, ten or as many as the money allows, in the open panel
    }
    return false;
  }

  // Closes the popup on top with its own way out (never Skip, never a restart).
  void ClosePopup(GameObject* top) {
    for (const char* b : {"BeforeButtonOK", "ButtonStartTraning", "ButtonClosePWT", "ButtonOK", "ButtonClose",
                          "ButtonNoThanks", "ButtonResumeSkip"})
      if (Press(top->Name() + "/" + b)) return;
    Fail("no way to close the popup " + top->Name());
  }

  // Buys the first row of a catalogue: the tab opened, circles for the money, the row pressed.
  void BuyFirst(int menu, const char* tab, const char* row, double price, bool owned) {
    if (owned) {
      if (Open(menu)) Press(tab);
      return;
    }
    if (GlobalVariables::Money < price) {
      Circle();
      return;
    }
    if (!Open(menu))
      Press(tab);
    else
      Press(std::string(row) + "/BuyButton");
  }

  // What the guide's current text asks for.
  void Purpose() {
    if (GameObject* top = TopPopup()) {
      ClosePopup(top);
      return;
    }
    if (!T::TutorialStart || T::TutorialDone) return;  // the before phase fades by itself
    using G = GlobalVariables;
    switch (HighestDone() + 1) {
      case 0:
        Circle();
        break;
      case 1:
        BuyFirst(1, "ButtonTools", "FormOfClicks", G::ClicksCostNew[0], G::ClicksOwn[0] > 0);
        break;
      case 2:
        if (!Open(0)) Press("ButtonCrew");
        break;
      case 3:
        if (Open(0)) Press("ButtonCrew");
        break;
      case 4:
        if (!Open(3)) Press("ButtonVaultMenuTab");
        break;
      case 5:
        if (Open(3)) Press("PointForVaultMenu");
        break;
      case 6:
        BuyFirst(0, "ButtonCrew", "FormOfProperty", G::PropertyCostNew[0], G::PropertyOwn[0] > 0);
        break;
      case 7:
        if (!Open(2)) Press("ButtonVault");
        break;
      case 8:
        if (!Open(2))
          Press("ButtonVault");
        else if (MenuController::SelectedInVault != 3)
          Press("DiamondSwitchButton");
        break;
      case 9:
        // "Buy the first boost and close the tab": one offer after the text, if there is
        // the money for one, then the tab closed.
        if (StatisticScript::StatForDiamondsBuy > offersAtText18_ || !AffordableOffer()) {
          if (Open(2)) Press("ButtonVault");
        } else if (!Open(2)) {
          Press("ButtonVault");
        } else if (MenuController::SelectedInVault != 3) {
          Press("DiamondSwitchButton");
        } else {
          for (int i = 0; i < 5; ++i)
            if (DiamondLogic::Diamond >= DiamondLogic::DiamondOfferCost[static_cast<size_t>(i)] &&
                Press("FormOfDiamond" + (i ? " (" + std::to_string(i) + ")" : std::string()) + "/BuyButton"))
              break;
        }
        break;
      default:
        break;  // the last two texts: closed above
    }
  }

  static bool AffordableOffer() {
    const auto& cost = DiamondLogic::DiamondOfferCost;
    for (size_t i = 0; i < cost.size() && i < 5; ++i)
      if (DiamondLogic::Diamond >= cost[i]) return true;
    return false;
  }

  void Quit() {
    Do("quit");
    result_.status = 'q';
    result_.diamonds = DiamondLogic::Diamond;
    // Away for a moment or up to two hours; the clock goes on from where this launch left it.
    const double away = Chance(0.3) ? Roll(5) : 60 + Roll(7200);
    platform::DateTime next = platform::FromSeconds(platform::ToSeconds(platform::Env().clock->Now()) + away);
    std::snprintf(result_.clock, sizeof result_.clock, "%s", FormatClock(next).c_str());
  }

  void Steps() {
    for (;;) {
      if (result_.steps >= kMaxSteps)
        Fail("the guide did not end within " + std::to_string(kMaxSteps) + " steps (texts shown: " +
             std::to_string(T::ShownPopups) + ", highest task done: " + std::to_string(HighestDone()) + ")");
      ++result_.steps;
      for (uint32_t i = 0, n = Roll(4); i < n; ++i)
        if (Curious()) return Quit();
      Purpose();
      RunFrames(static_cast<int>(1 + Roll(12)));
      if (T::TutorialDone) return Finished();
    }
  }

  // The guide is over: the bonus countdown runs.
  void Finished() {
    auto* bonus = TheScene().FindController<BonusController>();
    if (!bonus) Fail("no moving bonus in the scene");
    const float before = bonus->CurrentTime;
    for (int i = 0; i < 60; ++i) Frame(1.0f / 30);
    if (!(bonus->CurrentTime < before - 1.5f)) Fail("the moving bonus does not count down after the guide");
    if (result_.guidePaid != 1)
      Fail("the guide ended with its 3 diamonds paid " + std::to_string(result_.guidePaid) + " times");
    Quit();
    result_.status = 'd';
  }

  // The launch after the end: the guide stays finished, nothing is paid again, a bonus flies.
  void CheckFinishedGame() {
    if (!T::TutorialDone) Fail("relaunched after the end with the guide not done");
    bool flew = false;
    for (int i = 0; i < 240 && !flew; ++i) {
      Frame(0.5f);
      flew = TheScene().Find("BonusMoneyInst(Clone)") != nullptr;
    }
    if (!flew) Fail("no moving bonus came within 120 s after the guide");
    if (TheScene().FindController<T>()) Fail("the finished guide is still in the scene");
  }

  const RunState& run_;
  std::string dir_, clock_;
  bool verbose_;
  std::mt19937_64 rng_;
  GameSession game_;
  std::unique_ptr<HeadlessHost> host_;
  std::unique_ptr<ScriptRunner> runner_;
  std::ostringstream out_, err_;
  int lines_ = 0;
  std::vector<GameObject*> closing_;  // popups closed since the last frame
  bool seenText_ = false;
  int offersAtText18_ = 0;  // offers bought in this launch when the text asking for one opened
  LaunchResult result_;
};

// Runs one launch in a child process and reads its result.
LaunchResult RunLaunch(const RunState& run, const std::string& dir, const std::string& clock, bool verbose) {
  int fds[2];
  LaunchResult failed;
  if (pipe(fds) != 0) {
    std::snprintf(failed.reason, sizeof failed.reason, "no pipe: %s", std::strerror(errno));
    return failed;
  }
  std::fflush(stdout);
  pid_t pid = fork();
  if (pid < 0) {
    std::snprintf(failed.reason, sizeof failed.reason, "no process: %s", std::strerror(errno));
    return failed;
  }
  if (pid == 0) {
    close(fds[0]);
    // The game's log goes beside the run's save; a failing run keeps its folder.
    if (!verbose) (void)std::freopen((dir + "/launch" + std::to_string(run.launch) + ".log").c_str(), "w", stderr);
    LaunchResult r;
    {
      Launch launch(run, dir, clock, verbose);
      r = launch.Play();
    }
    const char* p = reinterpret_cast<const char*>(&r);
    size_t left = sizeof r;
    while (left > 0) {
      ssize_t n = write(fds[1], p, left);
      if (n <= 0) break;
      p += n;
      left -= static_cast<size_t>(n);
    }
    close(fds[1]);
    std::fflush(stdout);
    std::exit(0);
  }
  close(fds[1]);
  LaunchResult r;
  char* p = reinterpret_cast<char*>(&r);
  size_t got = 0;
  while (got < sizeof r) {
    ssize_t n = read(fds[0], p + got, sizeof r - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (got != sizeof r) {
    std::snprintf(failed.reason, sizeof failed.reason, "launch %d ended without a result (status %d)", run.launch,
                  status);
    return failed;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::snprintf(r.reason, sizeof r.reason, "launch %d exited with status %d", run.launch, status);
    r.status = 'f';
  }
  return r;
}

struct RunSummary {
  bool ok = false;
  int steps = 0, launches = 0, resumeGaps = 0;
  double seconds = 0;
};

RunSummary RunOne(uint64_t seed, const std::string& work, bool verbose) {
  namespace fs = std::filesystem;
  const std::string dir = work + "/seed-" + std::to_string(seed);
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir, ec);
  RunSummary s;
  if (!fs::is_directory(dir)) {
    std::printf("wander: seed %llu FAILED: no folder %s for its game: %s\n", static_cast<unsigned long long>(seed),
                dir.c_str(), ec.message().c_str());
    return s;
  }
  RunState run;
  run.seed = seed;
  // A clock of its own for every seed, inside a year.
  std::string clock = FormatClock(
      platform::FromSeconds(platform::ToSeconds({2026, 3, 1, 9, 0, 0}) + static_cast<double>(seed % 31536000)));
  for (run.launch = 0;; ++run.launch) {
    LaunchResult r = RunLaunch(run, dir, clock, verbose);
    ++s.launches;
    if (r.status == 'f') {
      std::printf("wander: seed %llu FAILED: %s\n  the game's log: %s\n  replay: wander --seeds %llu-%llu --verbose\n",
                  static_cast<unsigned long long>(seed), r.reason, dir.c_str(), static_cast<unsigned long long>(seed),
                  static_cast<unsigned long long>(seed));
      return s;
    }
    run.so = r;
    run.haveDiamonds = true;
    clock = r.clock;
    if (r.status == 'd') run.launch = kQuittingLaunches;  // next: the launch that checks the finished game
    if (r.status == 'c') break;
  }
  s.ok = true;
  s.steps = run.so.steps;
  s.seconds = run.so.seconds;
  s.resumeGaps = run.so.resumeGaps;
  fs::remove_all(dir, ec);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t first = 1, last = 20;
  std::string work = std::filesystem::temp_directory_path().string() + "/zandorix-wander";
  bool verbose = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--seeds" && i + 1 < argc) {
      unsigned long long f = 0, l = 0;
      if (std::sscanf(argv[++i], "%llu-%llu", &f, &l) != 2 || l < f) {
        std::fprintf(stderr, "wander: --seeds needs A-B with A <= B\n");
        return 2;
      }
      first = f;
      last = l;
    } else if (a == "--work" && i + 1 < argc) {
      work = argv[++i];
    } else if (a == "--verbose") {
      verbose = true;
    } else {
      std::fprintf(stderr, "usage: wander --seeds A-B [--work DIR] [--verbose]\n");
      return 2;
    }
  }
  const auto start = std::chrono::steady_clock::now();
  int failed = 0, runs = 0, longest = 0, launches = 0, gaps = 0;
  uint64_t longestSeed = 0;
  double longestSeconds = 0;
  for (uint64_t seed = first; seed <= last; ++seed) {
    RunSummary s = RunOne(seed, work, verbose);
    ++runs;
    if (!s.ok) {
      ++failed;
      continue;
    }
    launches += s.launches;
    gaps += s.resumeGaps;
    std::printf("seed %llu: guide done in %d steps, %.0f s of play, %d launches\n",
                static_cast<unsigned long long>(seed), s.steps, s.seconds, s.launches);
    if (s.steps > longest) {
      longest = s.steps;
      longestSeed = seed;
      longestSeconds = s.seconds;
    }
  }
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf(
      "wander: %d runs, %d failed, %d launches; longest to the guide's end: %d steps (%.0f s of play, seed %llu) "
      "of at most %d; %d texts passed by at a relaunch; %.1f s\n",
      runs, failed, launches, longest, longestSeconds, static_cast<unsigned long long>(longestSeed), kMaxSteps, gaps,
      took);
  return failed == 0 ? 0 : 1;
}
