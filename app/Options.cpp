/*
 * Turns the command line into an Options value and holds the texts for usage, version and strategy
 * names. ParseOptions works in two passes: the loop checks each flag by itself and stores it, then
 * the checks after the loop judge the combination, so the order of flags does not matter there.
 * The first problem ends parsing with a one-line reason, and by then the Options passed in may
 * already be partly filled. Callers elsewhere rely on these checks and use some stored texts
 * without testing them again.
 */
#include "app/Options.h"

#include <cmath>
#include <cstring>

#include "app/device/DatedBackups.h"
#include "platform/Clock.h"
#include "platform/NumberText.h"

#ifndef ZANDORIX_VERSION
// Has to expand to a string literal, because VersionText joins it to its neighbours at compile
// time.
#define ZANDORIX_VERSION "unknown"
#endif

namespace {
// A year of play is the longest balancing run that makes sense.
constexpr double kMaxSimulatedHours = 24 * 366;

// A flag that takes a value must be listed here as well as in the chain in ParseOptions. If it
// were missing here, its branch would see an empty value and the value itself would be read as the
// next flag. The match is on the whole argument, so "--seed=5" is an unknown option.
bool TakesValue(const std::string& a) {
  for (const char* f : {"--script", "--data-dir", "--scene", "--seed", "--screen", "--clock", "--simulate",
                        "--strategy", "--circles-per-second", "--frame-rate", "--report", "--export-save",
                        "--import-save", "--restore-save", "--renderer", "--simd"})
    if (a == f) return true;
  return false;
}
}  // namespace

const char* UsageText() {
  return "usage: zandorix [--headless] [--script FILE] [--data-dir DIR] [--seed N] [--screen WxH]\n"
         "                [--clock \"YYYY-MM-DD HH:MM:SS\"] [--scene FILE] [--renderer software|accelerated]\n"
         "                [--simd scalar|sse2|avx2]\n"
         "       zandorix --simulate HOURS --report FILE.html|FILE.csv [--strategy cheapest|best-return|tools-first]\n"
         "                [--circles-per-second R] [--frame-rate F] [--seed N] [--clock ...]\n"
         "       zandorix --export-save FILE|- | --import-save FILE|- | --list-saves\n"
         "                | --restore-save YYYY-MM-DD[_HHMMSS] [--data-dir DIR] [--clock ...]\n"
         "       zandorix --help | -h | --version\n"
         "  with no flags the game opens its window; --headless --script FILE plays a script\n"
         "  without a window (see README.md for the script commands); --simulate plays HOURS of\n"
         "  the game at full speed with a scripted player and writes a balancing report.\n"
         "  The game is saved in $XDG_DATA_HOME/zandorix (by default ~/.local/share/zandorix),\n"
         "  or in the folder --data-dir names; a script plays in memory unless --data-dir is given.\n";
}

const char* VersionText() { return "zandorix " ZANDORIX_VERSION "\n"; }

// These names must stay equal to the ones --strategy accepts in ParseOptions. Cheapest leaves the
// switch and shares the final return, which also covers a value outside the enum.
const char* StrategyName(BuyStrategy s) {
  switch (s) {
    case BuyStrategy::BestReturn:
      return "best-return";
    case BuyStrategy::ToolsFirst:
      return "tools-first";
    case BuyStrategy::Cheapest:
      break;
  }
  return "cheapest";
}

platform::Status ParseOptions(int argc, char** argv, Options& o) {
  bool strategyGiven = false, circlesGiven = false, frameRateGiven = false;
  int jobs = 0;
  // A later job flag overwrites the mode of an earlier one, which does no harm because the count
  // makes the check after the loop refuse the pair. The same job flag given twice counts as two.
  auto job = [&](RunMode m) {
    o.mode = m;
    ++jobs;
  };
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    std::string v;
    if (TakesValue(a)) {
      // The next argument is taken whatever it looks like: "--script --headless" names a script
      // called "--headless".
      if (i + 1 >= argc) return a + " needs a value";
      v = argv[++i];
    }
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--script") {
      o.script = v;
    } else if (a == "--data-dir") {
      // An empty dataDir means "not given" to the rest of the program, so an empty value is
      // refused here instead of quietly choosing another store.
      if (v.empty()) return "--data-dir needs a folder";
      o.dataDir = v;
    } else if (a == "--scene") {
      o.scene = v;
    } else if (a == "--seed") {
      auto n = platform::ParseNumber<uint64_t>(v);
      if (!n) return "--seed needs a whole number, got \"" + v + "\"";
      o.seed = *n;
    } else if (a == "--screen") {
      // For "800x600" the x is at index 3, giving 800 and 600. Without an x both sides stay empty
      // and the check below refuses the text.
      auto x = v.find('x');
      auto w = x == std::string::npos ? std::nullopt : platform::ParseNumber<int>(v.substr(0, x));
      auto h = x == std::string::npos ? std::nullopt : platform::ParseNumber<int>(v.substr(x + 1));
      if (!w || !h || *w < 100 || *h < 100 || *w > 10000 || *h > 10000)
        return "--screen needs WxH with sides from 100 to 10000, got \"" + v + "\"";
      o.screenWidth = *w;
      o.screenHeight = *h;
    } else if (a == "--renderer") {
      if (v != "software" && v != "accelerated") return "--renderer needs software or accelerated, got \"" + v + "\"";
      o.renderer = v;
    } else if (a == "--simd") {
      if (v != "scalar" && v != "sse2" && v != "avx2") return "--simd needs scalar, sse2 or avx2, got \"" + v + "\"";
      o.simd = v;
    } else if (a == "--clock") {
      // Parsed only to prove it valid; the text is what gets stored. GameSession::Boot parses it
      // again and dereferences the result unchecked, so this test must not be loosened.
      if (!platform::ParseDateTime(v.c_str()))
        return "--clock needs \"YYYY-MM-DD HH:MM:SS\" forming a valid date, got \"" + v + "\"";
      o.clock = v;
    } else if (a == "--simulate") {
      auto h = platform::ParseNumber<double>(v);
      // The limit works out to 24 * 366 = 8784 hours, itself still allowed.
      if (!h || !std::isfinite(*h) || !(*h > 0) || *h > kMaxSimulatedHours)
        return "--simulate needs a number of hours above 0 and at most " + platform::ShortestText(kMaxSimulatedHours) +
               ", got \"" + v + "\"";
      o.simulateHours = *h;
      job(RunMode::Simulate);
    } else if (a == "--strategy") {
      if (v == "cheapest")
        o.strategy = BuyStrategy::Cheapest;
      else if (v == "best-return")
        o.strategy = BuyStrategy::BestReturn;
      else if (v == "tools-first")
        o.strategy = BuyStrategy::ToolsFirst;
      else
        return "--strategy takes cheapest, best-return or tools-first, got \"" + v + "\"";
      // The default strategy is a valid choice too, so the stored value cannot show whether the
      // flag was given. The two flags like it below are remembered for the same reason.
      strategyGiven = true;
    } else if (a == "--circles-per-second") {
      auto r = platform::ParseNumber<double>(v);
      if (!r || !std::isfinite(*r) || *r < 0) return "--circles-per-second needs a number from 0, got \"" + v + "\"";
      o.circlesPerSecond = *r;
      circlesGiven = true;
    } else if (a == "--frame-rate") {
      auto f = platform::ParseNumber<int>(v);
      // The income and vault timers tick every 0.166 s, one step a frame at most: frame
      // rates that are multiples of 6 tick them exactly six times a second, as at 60.
      if (!f || *f < 6 || *f > 60 || *f % 6 != 0)
        return "--frame-rate takes a multiple of 6 from 6 to 60, got \"" + v + "\"";
      o.frameRate = *f;
      frameRateGiven = true;
    } else if (a == "--report") {
      o.report = v;
    } else if (a == "--export-save") {
      o.saveFile = v;
      job(RunMode::ExportSave);
    } else if (a == "--import-save") {
      o.saveFile = v;
      job(RunMode::ImportSave);
    } else if (a == "--list-saves") {
      job(RunMode::ListSaves);
    } else if (a == "--restore-save") {
      o.restoreDate = v;
      job(RunMode::RestoreSave);
    } else {
      return "unknown option \"" + a + "\"";
    }
  }
  // Help and version skip the combination checks, but not the loop: "--help --simulate 5"
  // succeeds, while an unknown flag beside --help still fails.
  if (o.help || o.version) return {};
  if (jobs > 1 || (jobs == 1 && (o.headless || !o.script.empty())))
    return "--simulate, --export-save, --import-save, --list-saves, --restore-save and --script go alone";
  // Without a job the mode stays Window unless a script is named. A script without --headless is
  // also RunMode::Script.
  if (jobs == 0) {
    if (o.headless && o.script.empty()) return "--headless needs --script FILE";
    if (!o.script.empty()) o.mode = RunMode::Script;
  }
  bool simulating = o.mode == RunMode::Simulate;
  if (!simulating && (strategyGiven || circlesGiven || frameRateGiven || !o.report.empty()))
    return "--strategy, --circles-per-second, --frame-rate and --report belong to --simulate";
  if (simulating) {
    if (!o.dataDir.empty()) return "--simulate plays a game of its own in memory and takes no --data-dir";
    auto endsWith = [&](const char* ext) {
      size_t n = std::strlen(ext);
      // The strict size test demands a name before the extension: "a.csv" is compared from index 1
      // and passes, ".csv" alone does not. Case matters, so "a.CSV" is refused.
      return o.report.size() > n && o.report.compare(o.report.size() - n, n, ext) == 0;
    };
    if (!(endsWith(".html") || endsWith(".htm") || endsWith(".csv")))
      return "--simulate needs --report FILE.html or FILE.csv";
    // Checked here because --frame-rate may come after --circles-per-second. At the default rate
    // of 6, a request for 10 circles fails; it needs a frame rate of 12 or more.
    if (o.circlesPerSecond > o.frameRate)
      return "--circles-per-second can be at most the frame rate (" + std::to_string(o.frameRate) +
             "): one circle is paid per frame";
  }
  if ((o.mode == RunMode::ExportSave || o.mode == RunMode::ImportSave) && o.saveFile.empty())
    return "--export-save and --import-save need a file";
  // A bare date is judged by adding midnight and using the date-time parser. The length test keeps
  // longer or shorter text from reaching that parser.
  if (o.mode == RunMode::RestoreSave && !IsBackupName(o.restoreDate) &&
      (o.restoreDate.size() != 10 || !platform::ParseDateTime((o.restoreDate + " 00:00:00").c_str())))
    return "--restore-save needs a date YYYY-MM-DD or a backup YYYY-MM-DD_HHMMSS as --list-saves shows it, got \"" +
           o.restoreDate + "\"";
  return {};
}
