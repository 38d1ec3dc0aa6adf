#include "app/Options.h"

#include <cmath>
#include <cstring>

#include "platform/Clock.h"
#include "platform/NumberText.h"

namespace {
// A year of play is the longest balancing run that makes sense.
constexpr double kMaxSimulatedHours = 24 * 366;
}  // namespace

const char* UsageText() {
  return "usage: zandorix [--headless] [--script FILE] [--data-dir DIR] [--seed N] [--screen WxH]\n"
         "                [--clock \"YYYY-MM-DD HH:MM:SS\"] [--scene FILE]\n"
         "       zandorix --simulate HOURS --report FILE.html|FILE.csv [--strategy cheapest|best-return|tools-first]\n"
         "                [--circles-per-second R] [--frame-rate F] [--seed N] [--clock ...]\n"
         "       zandorix --export-save FILE|- | --import-save FILE | --list-saves | --restore-save YYYY-MM-DD\n"
         "                [--data-dir DIR] [--clock ...]\n"
         "  with no flags the game opens its window; --headless --script FILE plays a script\n"
         "  without a window (see README.md for the script commands); --simulate plays HOURS of\n"
         "  the game at full speed with a scripted player and writes a balancing report.\n";
}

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

bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
  bool strategyGiven = false, circlesGiven = false, frameRateGiven = false;
  int jobs = 0;
  auto job = [&](RunMode m) {
    o.mode = m;
    ++jobs;
  };
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& dst) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      dst = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--script") {
      if (!value(o.script)) return false;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return false;
      if (o.dataDir.empty()) {
        error = "--data-dir needs a folder";
        return false;
      }
    } else if (a == "--scene") {
      if (!value(o.scene)) return false;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      auto n = platform::ParseNumber<uint64_t>(v);
      if (!n) {
        error = "--seed needs a whole number, got \"" + v + "\"";
        return false;
      }
      o.seed = *n;
    } else if (a == "--screen") {
      if (!value(v)) return false;
      auto x = v.find('x');
      auto w = x == std::string::npos ? std::nullopt : platform::ParseNumber<int>(v.substr(0, x));
      auto h = x == std::string::npos ? std::nullopt : platform::ParseNumber<int>(v.substr(x + 1));
      if (!w || !h || *w < 100 || *h < 100 || *w > 10000 || *h > 10000) {
        error = "--screen needs WxH with sides from 100 to 10000, got \"" + v + "\"";
        return false;
      }
      o.screenWidth = *w;
      o.screenHeight = *h;
    } else if (a == "--clock") {
      if (!value(o.clock)) return false;
      if (!platform::ParseDateTime(o.clock.c_str())) {
        error = "--clock needs \"YYYY-MM-DD HH:MM:SS\" forming a valid date, got \"" + o.clock + "\"";
        return false;
      }
    } else if (a == "--simulate") {
      if (!value(v)) return false;
      auto h = platform::ParseNumber<double>(v);
      if (!h || !std::isfinite(*h) || !(*h > 0) || *h > kMaxSimulatedHours) {
        error = "--simulate needs a number of hours above 0 and at most " + platform::ShortestText(kMaxSimulatedHours) +
                ", got \"" + v + "\"";
        return false;
      }
      o.simulateHours = *h;
      job(RunMode::Simulate);
    } else if (a == "--strategy") {
      if (!value(v)) return false;
      if (v == "cheapest") {
        o.strategy = BuyStrategy::Cheapest;
      } else if (v == "best-return") {
        o.strategy = BuyStrategy::BestReturn;
      } else if (v == "tools-first") {
        o.strategy = BuyStrategy::ToolsFirst;
      } else {
        error = "--strategy takes cheapest, best-return or tools-first, got \"" + v + "\"";
        return false;
      }
      strategyGiven = true;
    } else if (a == "--circles-per-second") {
      if (!value(v)) return false;
      auto r = platform::ParseNumber<double>(v);
      if (!r || !std::isfinite(*r) || *r < 0) {
        error = "--circles-per-second needs a number from 0, got \"" + v + "\"";
        return false;
      }
      o.circlesPerSecond = *r;
      circlesGiven = true;
    } else if (a == "--frame-rate") {
      if (!value(v)) return false;
      auto f = platform::ParseNumber<int>(v);
      // The income and vault timers tick every 0.166 s, one step a frame at most: frame
      // rates that are multiples of 6 tick them exactly six times a second, as at 60.
      if (!f || *f < 6 || *f > 60 || *f % 6 != 0) {
        error = "--frame-rate takes a multiple of 6 from 6 to 60, got \"" + v + "\"";
        return false;
      }
      o.frameRate = *f;
      frameRateGiven = true;
    } else if (a == "--report") {
      if (!value(o.report)) return false;
    } else if (a == "--export-save") {
      if (!value(o.saveFile)) return false;
      job(RunMode::ExportSave);
    } else if (a == "--import-save") {
      if (!value(o.saveFile)) return false;
      job(RunMode::ImportSave);
    } else if (a == "--list-saves") {
      job(RunMode::ListSaves);
    } else if (a == "--restore-save") {
      if (!value(o.restoreDate)) return false;
      job(RunMode::RestoreSave);
    } else {
      error = "unknown option \"" + a + "\"";
      return false;
    }
  }
  if (o.help) return true;
  if (jobs > 1 || (jobs == 1 && (o.headless || !o.script.empty()))) {
    error = "--simulate, --export-save, --import-save, --list-saves, --restore-save and --script go alone";
    return false;
  }
  if (jobs == 0) {
    if (o.headless && o.script.empty()) {
      error = "--headless needs --script FILE";
      return false;
    }
    if (!o.script.empty()) o.mode = RunMode::Script;
  }
  bool simulating = o.mode == RunMode::Simulate;
  if (!simulating && (strategyGiven || circlesGiven || frameRateGiven || !o.report.empty())) {
    error = "--strategy, --circles-per-second, --frame-rate and --report belong to --simulate";
    return false;
  }
  if (simulating) {
    if (!o.dataDir.empty()) {
      error = "--simulate plays a game of its own in memory and takes no --data-dir";
      return false;
    }
    auto endsWith = [&](const char* ext) {
      size_t n = std::strlen(ext);
      return o.report.size() > n && o.report.compare(o.report.size() - n, n, ext) == 0;
    };
    if (o.report.empty() || !(endsWith(".html") || endsWith(".htm") || endsWith(".csv"))) {
      error = "--simulate needs --report FILE.html or FILE.csv";
      return false;
    }
    if (o.circlesPerSecond > o.frameRate) {
      error = "--circles-per-second can be at most the frame rate (" + std::to_string(o.frameRate) +
              "): one circle is paid per frame";
      return false;
    }
  }
  if (o.mode == RunMode::ExportSave || o.mode == RunMode::ImportSave) {
    if (o.saveFile.empty()) {
      error = "--export-save and --import-save need a file";
      return false;
    }
  }
  if (o.mode == RunMode::RestoreSave) {
    auto d = platform::ParseDateTime((o.restoreDate + " 00:00:00").c_str());
    if (o.restoreDate.size() != 10 || !d) {
      error = "--restore-save needs a date YYYY-MM-DD, got \"" + o.restoreDate + "\"";
      return false;
    }
  }
  return true;
}
