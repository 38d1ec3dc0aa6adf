#include "app/headless/ScriptRunner.h"

#include <cmath>

#include "platform/Adverts.h"
#include "platform/AudioSource.h"
#include "platform/NumberText.h"
#include "platform/Registry.h"
#include "platform/Services.h"

using platform::Env;
using platform::GameObject;
using platform::Registry;

bool ScriptRunner::Split(const std::string& line, std::vector<std::string>& words, std::string& error,
                         size_t maxWords) {
  words.clear();
  size_t i = 0, n = line.size();
  while (i < n && words.size() < maxWords) {
    while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= n) break;
    std::string w;
    if (line[i] == '"') {
      size_t close = line.find('"', i + 1);
      if (close == std::string::npos) {
        error = "a quoted name is not closed";
        return false;
      }
      w = line.substr(i + 1, close - i - 1);
      i = close + 1;
      if (i < n && line[i] != ' ' && line[i] != '\t') {
        error = "a quoted name must be followed by a space";
        return false;
      }
    } else {
      while (i < n && line[i] != ' ' && line[i] != '\t') w += line[i++];
    }
    words.push_back(w);
  }
  return true;
}

std::string ScriptRunner::Rest(const std::string& line, int skip) {
  size_t i = 0, n = line.size();
  for (int k = 0; k < skip; ++k) {
    while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i < n && line[i] == '"') {
      size_t close = line.find('"', i + 1);
      i = close == std::string::npos ? n : close + 1;
    } else {
      while (i < n && line[i] != ' ' && line[i] != '\t') ++i;
    }
  }
  if (i < n) ++i;  // the one separating blank
  return i < n ? line.substr(i) : std::string();
}

GameObject* ScriptRunner::Resolve(const std::string& name) const {
  auto& scene = platform::TheScene();
  if (GameObject* whole = scene.Find(name)) return whole;
  size_t slash = name.find('/');
  if (slash == std::string::npos) return nullptr;
  GameObject* o = scene.Find(name.substr(0, slash));
  size_t at = slash + 1;
  while (o && at <= name.size()) {
    size_t next = name.find('/', at);
    std::string part = name.substr(at, next == std::string::npos ? std::string::npos : next - at);
    GameObject* child = o->FindChild(part);
    o = child ? child : o->FindDescendant(part);
    if (next == std::string::npos) break;
    at = next + 1;
  }
  return o;
}

bool ScriptRunner::DescribeAudio(const std::string& name, std::string& line) const {
  GameObject* o = Resolve(name);
  if (!o || !o->audio) return false;
  platform::AudioSource player(o);
  line = (player.Clip().empty() ? std::string("-") : player.Clip()) + (player.IsPlaying() ? " playing" : " stopped");
  if (player.Mute()) line += " muted";
  if (player.Loop()) line += " looping";
  return true;
}

int ScriptRunner::Fail(int number, const std::string& what) {
  err_ << "line " << number << ": " << what << "\n";
  return 1;
}

int ScriptRunner::Malformed(int number, const std::string& what) {
  err_ << "line " << number << ": malformed: " << what << "\n";
  return 2;
}

int ScriptRunner::RunBindings(const std::vector<platform::Binding>& bindings, int number) {
  for (auto& b : bindings) {
    if (platform::Status s = Registry::Instance().Call(b.call, b.arg, b.hasArg); !s) return Fail(number, s.Error());
  }
  return -1;
}

int ScriptRunner::Run(std::istream& script) {
  std::string line;
  int number = 0;
  while (std::getline(script, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    int rc;
    try {
      rc = RunLine(line, number);
    } catch (const platform::SceneFault& e) {
      return Fail(number, e.what());
    }
    if (rc >= 0) return rc;
    if (!host_.Running()) return 0;
  }
  return 0;
}

int ScriptRunner::RunLine(const std::string& line, int number) {
  std::vector<std::string> w;
  std::string error;
  // Texts and values at the end of a line are taken as they stand (they may hold quotes), so
  // only the words before them are split.
  if (!Split(line, w, error, 2)) return Malformed(number, error);
  if (w.empty() || w[0][0] == '#') return -1;
  size_t structural = SIZE_MAX;
  if (w[0] == "set" || w[0] == "call") structural = 2;
  if (w[0] == "expect" && w.size() > 1 && (w[1] == "text" || w[1] == "field" || w[1] == "audio")) structural = 3;
  if (!Split(line, w, error, structural)) return Malformed(number, error);
  if (structural != SIZE_MAX && !Rest(line, static_cast<int>(structural)).empty())
    w.push_back(Rest(line, static_cast<int>(structural)));
  const std::string& cmd = w[0];
  auto need = [&](size_t lo, size_t hi) { return w.size() >= lo && w.size() <= hi; };
  auto& reg = Registry::Instance();

  if (cmd == "frames" || cmd == "seconds") {
    if (!need(2, 3)) return Malformed(number, cmd + " takes a count and an optional frame time");
    float dt = 1.0f / 60.0f;
    if (w.size() == 3) {
      auto d = platform::ParseNumber<float>(w[2]);
      if (!d || !(*d > 0) || *d > 3600) return Malformed(number, "frame time must be a number of seconds above 0");
      dt = *d;
    }
    if (cmd == "frames") {
      auto n = platform::ParseNumber<long>(w[1]);
      if (!n || *n < 0 || *n > 100000000) return Malformed(number, "frames needs a whole number from 0");
      for (long i = 0; i < *n && host_.Running(); ++i) host_.RunFrame(dt);
    } else {
      auto s = platform::ParseNumber<double>(w[1]);
      if (!s || !(*s >= 0) || *s > 1e7) return Malformed(number, "seconds needs a number from 0");
      double t = 0;
      while (t < *s && host_.Running()) {
        host_.RunFrame(dt);
        t += dt;
      }
    }
    return -1;
  }
  if (cmd == "press" || cmd == "down" || cmd == "up" || cmd == "enter" || cmd == "exit") {
    if (!need(2, 2)) return Malformed(number, cmd + " takes one object name");
    GameObject* o = Resolve(w[1]);
    if (!o) return Fail(number, "no active object \"" + w[1] + "\"");
    if (cmd == "press") {
      if (!o->button) return Fail(number, "\"" + w[1] + "\" is not a button");
      return RunBindings(o->button->onClick, number);
    }
    if (!o->pointer) return Fail(number, "\"" + w[1] + "\" has no pointer handlers");
    auto& p = *o->pointer;
    return RunBindings(cmd == "down" ? p.onDown : cmd == "up" ? p.onUp : cmd == "enter" ? p.onEnter : p.onExit, number);
  }
  if (cmd == "pointer") {
    if (!need(3, 3)) return Malformed(number, "pointer takes X and Y");
    auto x = platform::ParseNumber<double>(w[1]), y = platform::ParseNumber<double>(w[2]);
    if (!x || !y) return Malformed(number, "pointer takes two numbers");
    Env().input.touchX = *x;
    Env().input.touchY = *y;
    return -1;
  }
  if (cmd == "call") {
    if (!need(2, 2) && w.size() < 2) return Malformed(number, "call takes Class.Operation and an optional argument");
    if (!reg.HasOp(w[1])) return Malformed(number, "unknown operation \"" + w[1] + "\"");
    bool text = reg.TakesText(w[1]);
    bool hasArg = text || w.size() > 2;
    std::string arg = text ? Rest(line, 2) : (hasArg ? w[2] : "");
    if (!text && hasArg && w[2].find_first_of(" \t") != std::string::npos)
      return Malformed(number, "call takes one argument");
    if (platform::Status s = reg.CheckBinding(w[1], arg, hasArg); !s) return Malformed(number, s.Error());
    if (platform::Status s = reg.Call(w[1], arg, hasArg); !s) return Fail(number, s.Error());
    return -1;
  }
  if (cmd == "set") {
    if (w.size() < 3) return Malformed(number, "set takes Class.Field and a value");
    if (!reg.HasField(w[1])) return Malformed(number, "unknown field \"" + w[1] + "\"");
    if (platform::Status s = reg.SetField(w[1], Rest(line, 2)); !s) return Malformed(number, s.Error());
    return -1;
  }
  if (cmd == "clock") {
    if (w.size() == 2 && (w[1][0] == '+' || w[1][0] == '-')) {
      auto s = platform::ParseNumber<double>(w[1]);
      if (!s || !std::isfinite(*s)) return Malformed(number, "clock +SECONDS needs a number");
      Env().clock->Advance(*s);
      return -1;
    }
    if (w.size() != 3) return Malformed(number, "clock takes YYYY-MM-DD HH:MM:SS or +SECONDS");
    auto t = platform::ParseDateTime((w[1] + " " + w[2]).c_str());
    if (!t) return Malformed(number, "clock needs a valid date and time YYYY-MM-DD HH:MM:SS");
    Env().clock->Set(*t);
    return -1;
  }
  if (cmd == "focus") {
    if (!need(2, 2)) return Malformed(number, "focus takes true or false");
    auto b = platform::Codec<bool>::Parse(w[1]);
    if (!b) return Malformed(number, "focus takes true or false");
    driver_.Focus(*b);
    return -1;
  }
  if (cmd == "quit") {
    if (!need(1, 1)) return Malformed(number, "quit takes nothing");
    driver_.Quit();
    return 0;
  }
  if (cmd == "advert") {
    auto* scripted = dynamic_cast<platform::ScriptableAdverts*>(Env().adverts.get());
    if (!scripted) return Fail(number, "this game's advert service is not driven by the script");
    auto& ads = *scripted;
    if (w.size() == 4 && w[2] == "ready") {
      auto b = platform::Codec<bool>::Parse(w[3]);
      if (!b) return Malformed(number, "advert PLACEMENT ready takes true or false");
      ads.SetReady(w[1], *b);
      return -1;
    }
    if (w.size() == 3 && w[1] == "result") {
      platform::AdvertResult r;
      if (w[2] == "finished")
        r = platform::AdvertResult::Finished;
      else if (w[2] == "skipped")
        r = platform::AdvertResult::Skipped;
      else if (w[2] == "failed")
        r = platform::AdvertResult::Failed;
      else
        return Malformed(number, "advert result takes finished, skipped or failed");
      if (!ads.Finish(r)) return Fail(number, "no advert is showing");
      return -1;
    }
    return Malformed(number, "advert PLACEMENT ready true/false, or advert result finished/skipped/failed");
  }
  if (cmd == "expect") {
    if (w.size() < 3) return Malformed(number, "expect needs a kind and a name");
    const std::string& kind = w[1];
    if (kind == "text") {
      std::string want = Rest(line, 3);
      GameObject* o = Resolve(w[2]);
      if (!o) return Fail(number, "expected text of \"" + w[2] + "\", got no active object");
      if (!o->text) return Fail(number, "expected text of \"" + w[2] + "\", got an object without a label");
      if (o->text->text != want) return Fail(number, "expected \"" + want + "\", got \"" + o->text->text + "\"");
      return -1;
    }
    if (kind == "field") {
      if (w.size() < 4) return Malformed(number, "expect field takes Class.Field and a value");
      if (!reg.HasField(w[2])) return Malformed(number, "unknown field \"" + w[2] + "\"");
      bool equal = false;
      std::string seen;
      std::string want = Rest(line, 3);
      if (platform::Status s = reg.CompareField(w[2], want, equal, seen); !s) return Malformed(number, s.Error());
      if (!equal) return Fail(number, "expected " + w[2] + " " + want + ", got " + seen);
      return -1;
    }
    if (kind == "audio") {
      std::string want = Rest(line, 3), seen;
      if (want.empty()) return Malformed(number, "expect audio takes a player and what it does");
      if (!DescribeAudio(w[2], seen)) return Fail(number, "no active audio player \"" + w[2] + "\"");
      if (seen != want) return Fail(number, "expected " + w[2] + " " + want + ", got " + seen);
      return -1;
    }
    if (kind == "exists" || kind == "absent") {
      if (w.size() != 3) return Malformed(number, "expect " + kind + " takes one name");
      bool found = Resolve(w[2]) != nullptr;
      if (kind == "exists" && !found) return Fail(number, "expected \"" + w[2] + "\" to exist, got none");
      if (kind == "absent" && found) return Fail(number, "expected \"" + w[2] + "\" to be absent, got one");
      return -1;
    }
    if (kind == "children") {
      if (w.size() != 4) return Malformed(number, "expect children takes a name and a count");
      auto n = platform::ParseNumber<int>(w[3]);
      if (!n) return Malformed(number, "expect children needs a whole number");
      GameObject* o = Resolve(w[2]);
      if (!o) return Fail(number, "expected children of \"" + w[2] + "\", got no active object");
      if (o->ChildCount() != *n)
        return Fail(number, "expected " + std::to_string(*n) + " children of \"" + w[2] + "\", got " +
                                std::to_string(o->ChildCount()));
      return -1;
    }
    return Malformed(number, "unknown expectation \"" + kind + "\"");
  }
  if (cmd == "print") {
    if (w.size() != 3 && !(w.size() == 2 && w[1] == "link"))
      return Malformed(number, "print takes text NAME, field Class.Field, pref KEY, audio PLAYER or link");
    if (w[1] == "text") {
      GameObject* o = Resolve(w[2]);
      if (!o || !o->text) return Fail(number, "no active label \"" + w[2] + "\"");
      out_ << o->text->text << "\n";
      return -1;
    }
    if (w[1] == "field") {
      std::string v;
      if (platform::Status s = reg.GetField(w[2], v); !s) return Malformed(number, s.Error());
      out_ << v << "\n";
      return -1;
    }
    if (w[1] == "pref") {
      out_ << Env().prefs->Describe(w[2]) << "\n";
      return -1;
    }
    if (w[1] == "audio") {
      std::string seen;
      if (!DescribeAudio(w[2], seen)) return Fail(number, "no active audio player \"" + w[2] + "\"");
      out_ << seen << "\n";
      return -1;
    }
    if (w[1] == "link") {
      out_ << Env().links->LastOpened() << "\n";
      return -1;
    }
    return Malformed(number, "print takes text, field, pref, audio or link");
  }
  if (cmd == "screenshot") {
    if (w.size() != 2) return Malformed(number, "screenshot takes a file name");
    if (platform::Status s = host_.Screenshot(w[1]); !s) return Fail(number, s.Error());
    return -1;
  }
  return Malformed(number, "unknown command \"" + cmd + "\"");
}
