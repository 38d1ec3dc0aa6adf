#include "app/Options.h"

#include <cstring>

#include "platform/Clock.h"
#include "platform/NumberText.h"

const char* UsageText() {
  return "usage: zandorix [--headless] [--script FILE] [--data-dir DIR] [--seed N] [--screen WxH]\n"
         "                [--clock \"YYYY-MM-DD HH:MM:SS\"] [--scene FILE]\n"
         "  with no flags the game opens its window; --headless --script FILE plays a script\n"
         "  without a window (see README.md for the script commands).\n";
}

platform::Status ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    std::string v;
    if (a == "--script" || a == "--data-dir" || a == "--scene" || a == "--seed" || a == "--screen" || a == "--clock") {
      if (i + 1 >= argc) return a + " needs a value";
      v = argv[++i];
    }
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--script") {
      o.script = v;
    } else if (a == "--data-dir") {
      if (v.empty()) return "--data-dir needs a folder";
      o.dataDir = v;
    } else if (a == "--scene") {
      o.scene = v;
    } else if (a == "--seed") {
      auto n = platform::ParseNumber<uint64_t>(v);
      if (!n) return "--seed needs a whole number, got \"" + v + "\"";
      o.seed = *n;
    } else if (a == "--screen") {
      auto x = v.find('x');
      auto w = x == std::string::npos ? std::nullopt : platform::ParseNumber<int>(v.substr(0, x));
      auto h = x == std::string::npos ? std::nullopt : platform::ParseNumber<int>(v.substr(x + 1));
      if (!w || !h || *w < 100 || *h < 100 || *w > 10000 || *h > 10000)
        return "--screen needs WxH with sides from 100 to 10000, got \"" + v + "\"";
      o.screenWidth = *w;
      o.screenHeight = *h;
    } else if (a == "--clock") {
      if (!platform::ParseDateTime(v.c_str()))
        return "--clock needs \"YYYY-MM-DD HH:MM:SS\" forming a valid date, got \"" + v + "\"";
      o.clock = v;
    } else {
      return "unknown option \"" + a + "\"";
    }
  }
  if (o.headless && o.script.empty() && !o.help) return "--headless needs --script FILE";
  return {};
}
