#include "app/Options.h"

#include <cstring>

#include "platform/Clock.h"
#include "platform/NumberText.h"

const char* UsageText() {
  return "usage: zandorix [--headless] [--script FILE] [--data-dir DIR] [--seed N] [--screen WxH]\n"
         "                [--clock \"YYYY-MM-DD HH:MM:SS\"] [--scene FILE] [--renderer software|accelerated]\n"
         "  with no flags the game opens its window; --headless --script FILE plays a script\n"
         "  without a window (see README.md for the script commands).\n";
}

bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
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
    } else if (a == "--renderer") {
      if (!value(o.renderer)) return false;
      if (o.renderer != "software" && o.renderer != "accelerated") {
        error = "--renderer needs software or accelerated, got \"" + o.renderer + "\"";
        return false;
      }
    } else if (a == "--clock") {
      if (!value(o.clock)) return false;
      if (!platform::ParseDateTime(o.clock.c_str())) {
        error = "--clock needs \"YYYY-MM-DD HH:MM:SS\" forming a valid date, got \"" + o.clock + "\"";
        return false;
      }
    } else {
      error = "unknown option \"" + a + "\"";
      return false;
    }
  }
  if (o.headless && o.script.empty() && !o.help) {
    error = "--headless needs --script FILE";
    return false;
  }
  return true;
}
