/*
 * Turns each line of a text script into an action on the running game or a check of its state. Run
 * feeds lines to RunLine, which finds the command in a table, splits the line the way that entry
 * asks, checks the word count and calls the handler through a member pointer. Handlers share one
 * convention: -1 goes on to the next line, while 0, 1 or 2 ends the script with that exit code.
 * Objects are reached through Resolve, operations and fields through the registry, and frames
 * through the host, so game time moves only on the lines that ask for it. Fail and Malformed write
 * the reason under the number that RunLine stored.
 */
#include "app/headless/ScriptRunner.h"

#include <cmath>

#include "platform/Adverts.h"
#include "platform/AudioSource.h"
#include "platform/NumberText.h"
#include "platform/Registry.h"
#include "platform/Services.h"
#include "platform/TextFile.h"

using platform::Env;
using platform::GameObject;
using platform::Registry;
using platform::Status;

const std::vector<ScriptRunner::Command>& ScriptRunner::Commands() {
  using S = ScriptRunner;
  // RunLine takes the first entry that matches, so the bare "expect" and "print" must stay behind
  // their two-word kinds; placed earlier they would swallow them all. The bare entries accept any
  // number of words, which leaves the error message to their handlers.
  static const std::vector<Command> table = {
      {"frames", 1, 2, false, "frames takes a count and an optional frame time", &S::Frames},
      {"seconds", 1, 2, false, "seconds takes a duration and an optional frame time", &S::Seconds},
      {"press", 1, 1, false, "press takes one object name", &S::Press},
      {"down", 1, 1, false, "down takes one object name", &S::PointerEvent},
      {"up", 1, 1, false, "up takes one object name", &S::PointerEvent},
      {"enter", 1, 1, false, "enter takes one object name", &S::PointerEvent},
      {"exit", 1, 1, false, "exit takes one object name", &S::PointerEvent},
      {"pointer", 2, 2, false, "pointer takes X and Y", &S::Pointer},
      {"call", 1, 2, true, "call takes Class.Operation and an optional argument", &S::Call},
      {"set", 2, 2, true, "set takes Class.Field and a value", &S::Set},
      {"clock", 1, 2, false, "clock takes YYYY-MM-DD HH:MM:SS or +SECONDS", &S::Clock},
      {"focus", 1, 1, false, "focus takes true or false", &S::Focus},
      {"quit", 0, 0, false, "quit takes nothing", &S::Quit},
      {"advert", 2, 3, false, "advert PLACEMENT ready true/false, or advert result finished/skipped/failed",
       &S::Advert},
      {"expect text", 1, 2, true, "expect text takes a name and a text", &S::ExpectText},
      {"expect field", 2, 2, true, "expect field takes Class.Field and a value", &S::ExpectField},
      {"expect exists", 1, 1, false, "expect exists takes one name", &S::ExpectExists},
      {"expect absent", 1, 1, false, "expect absent takes one name", &S::ExpectExists},
      {"expect children", 2, 2, false, "expect children takes a name and a count", &S::ExpectChildren},
      {"expect audio", 2, 2, true, "expect audio takes a player and what it does", &S::ExpectAudio},
      {"expect", 0, SIZE_MAX, false, "", &S::ExpectUnknown},
      {"print text", 1, 1, false, "print text takes one name", &S::PrintText},
      {"print field", 1, 1, false, "print field takes Class.Field", &S::PrintField},
      {"print pref", 1, 1, false, "print pref takes one key", &S::PrintPref},
      {"print audio", 1, 1, false, "print audio takes one player", &S::PrintAudio},
      {"print link", 0, 0, false, "print link takes nothing", &S::PrintLink},
      {"print", 0, SIZE_MAX, false, "", &S::PrintUnknown},
      {"screenshot", 1, 1, false, "screenshot takes a file name", &S::Screenshot},
  };
  return table;
}

// ---- Reading and splitting lines ------------------------------------------------------------

Status ScriptRunner::Read(const std::string& path, std::string& text) {
  if (Status s = platform::ReadRegularFile(path, kMaxScriptBytes, text); !s)
    return "cannot read the script " + path + " (" + s.Error() + ")";
  return {};
}

// Only a quote at the start of a word groups: "Big Button" becomes one word, while a"b c gives a"b
// and c. An empty pair of quotes gives an empty word, which still counts as one. On false, words
// holds what was read before the error.
bool ScriptRunner::Split(const std::string& line, std::vector<std::string>& words, std::string& error,
                         size_t maxWords) {
  words.clear();
  size_t i = 0, n = line.size();
  while (i < n && words.size() < maxWords) {
    while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
    // Trailing blanks end here instead of adding an empty word.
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
      // Text glued to a closing quote, as in "A"B, is refused rather than split into two words or
      // joined.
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

// Skips words by the same rules as Split, so both agree on where the rest begins; callers run
// Split first, which has already refused unclosed quotes among the skipped words.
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
  // Further blanks belong to the text: after "expect text Money", two blanks and a 5 leave a blank
  // followed by 5.
  if (i < n) ++i;  // the one separating blank
  return i < n ? line.substr(i) : std::string();
}

std::string ScriptRunner::Printable(const std::string& text) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  // The bytes are read as unsigned because a signed char would make those from 0x80 up negative
  // and so below 0x20. This way UTF-8 text passes unchanged, while a tab, 0x09, comes out as \x09.
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// ---- Running --------------------------------------------------------------------------------

int ScriptRunner::Fail(const std::string& what) {
  err_ << "line " << number_ << ": " << Printable(what) << "\n";
  return 1;
}

int ScriptRunner::Malformed(const std::string& what) {
  err_ << "line " << number_ << ": malformed: " << Printable(what) << "\n";
  return 2;
}

// The first line that returns a code of 0 or more ends the script, and later lines are not run.
// Blank lines and # lines are counted too, so reported numbers match the script's text.
int ScriptRunner::Run(std::istream& script) {
  std::string line;
  int number = 0;
  while (std::getline(script, line)) {
    ++number;
    // Scripts saved with CRLF line ends would otherwise carry the carriage return into the last
    // word or text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    int rc;
    try {
      rc = RunLine(line, number);
    } catch (const platform::SceneFault& e) {
      // RunLine stores the line number before anything can throw, so the message names the line
      // that caused the fault. Other exception types pass through to the caller.
      return Fail(e.what());
    }
    if (rc >= 0) return rc;
    // A window closed in the middle of a script counts as a normal end, not as a failure.
    if (!host_.Running()) return 0;
  }
  return 0;
}

int ScriptRunner::RunLine(const std::string& line, int number) {
  number_ = number;
  std::vector<std::string> w;
  std::string error;
  // Two words are enough to recognise any command. Splitting further at this point would report
  // quotes that a text at the end of the line may rightly hold.
  if (!Split(line, w, error, 2)) return Malformed(error);
  if (w.empty() || w[0][0] == '#') return -1;
  const Command* cmd = nullptr;
  size_t nameWords = 0;
  for (const Command& c : Commands()) {
    std::string_view name = c.name;
    size_t blank = name.find(' ');
    bool two = blank != std::string_view::npos;
    // A two-word name needs both words to match, so "expect foo" passes over every kind and lands
    // on the bare "expect".
    if (two ? w.size() >= 2 && name.substr(0, blank) == w[0] && name.substr(blank + 1) == w[1] : name == w[0]) {
      cmd = &c;
      nameWords = two ? 2 : 1;
      break;
    }
  }
  if (!cmd) return Malformed("unknown command \"" + w[0] + "\"");
  // PointerEvent and ExpectExists each serve several table entries and read this to tell which one
  // is running.
  command_ = cmd->name;
  // A text or value at the end of a line is taken as it stands (it may hold quotes), so only
  // the words before it are split.
  size_t structural = cmd->rest ? nameWords + cmd->maxArgs - 1 : SIZE_MAX;
  // For "expect text" the limit is 2 + 2 - 1 = 3 words: the name and the object. In the line
  // expect text Money "5" left, the third argument word is never split, and Rest returns "5" left
  // with its quotes. Commands without a rest split the whole line.
  if (!Split(line, w, error, structural)) return Malformed(error);
  if (cmd->rest && w.size() == structural) {
    std::string rest = Rest(line, static_cast<int>(structural));
    // An empty rest is not added, so "expect text Label" has one argument and expects an empty
    // label, while "set" without a value fails the count below.
    if (!rest.empty()) w.push_back(rest);
  }
  Args args(w.begin() + static_cast<long>(nameWords), w.end());
  if (args.size() < cmd->minArgs || args.size() > cmd->maxArgs) return Malformed(cmd->usage);
  return (this->*cmd->run)(args);
}

GameObject* ScriptRunner::Resolve(const std::string& name) {
  auto& scene = platform::TheScene();
  // The whole name is tried first, so an object whose own name holds a slash is found before the
  // name is read as a path.
  if (GameObject* whole = scene.Find(name)) return whole;
  size_t slash = name.find('/');
  if (slash == std::string::npos) return nullptr;
  GameObject* o = scene.Find(name.substr(0, slash));
  size_t at = slash + 1;
  while (o && at <= name.size()) {
    size_t next = name.find('/', at);
    std::string part = name.substr(at, next == std::string::npos ? std::string::npos : next - at);
    // A direct child wins over a deeper descendant of the same name. For A/B/C, B is looked up
    // below A and C below that B; one missing step makes the result null.
    GameObject* child = o->FindChild(part);
    o = child ? child : o->FindDescendant(part);
    if (next == std::string::npos) break;
    at = next + 1;
  }
  return o;
}

// ExpectAudio compares this line as a whole, so the order of the words and the "-" for a player
// without a clip are part of the script language. A muted looping player reads "CLIP playing muted
// looping".
bool ScriptRunner::DescribeAudio(const std::string& name, std::string& line) const {
  GameObject* o = Resolve(name);
  if (!o || !o->audio) return false;
  platform::AudioSource player(o);
  line = (player.Clip().empty() ? std::string("-") : player.Clip()) + (player.IsPlaying() ? " playing" : " stopped");
  if (player.Mute()) line += " muted";
  if (player.Loop()) line += " looping";
  return true;
}

// Bindings run in list order and the first refused one ends the script, leaving the later ones
// uncalled.
int ScriptRunner::RunBindings(const std::vector<platform::Binding>& bindings) {
  for (auto& b : bindings)
    if (Status s = Registry::Instance().Call(b.call, b.arg, b.hasArg); !s) return Fail(s.Error());
  return -1;
}

// ---- Frames and time ------------------------------------------------------------------------

std::optional<float> ScriptRunner::FrameTime(const Args& a, size_t at) {
  if (a.size() <= at) return 1.0f / 60.0f;
  auto d = platform::ParseNumber<float>(a[at]);
  // The negated comparison also refuses NaN, for which every ordered comparison is false.
  if (!d || !(*d >= kMinFrameTime) || *d > 3600) {
    Malformed("frame time must be a number of seconds from 0.0001 to 3600");
    return std::nullopt;
  }
  return *d;
}

// Both words are checked before the first frame runs, so a malformed line leaves the game as it
// was. FrameTime has already written its message when it returns nothing, hence the bare 2.
int ScriptRunner::Frames(const Args& a) {
  auto dt = FrameTime(a, 1);
  if (!dt) return 2;
  auto n = platform::ParseNumber<long>(a[0]);
  if (!n || *n < 0 || *n > kMaxFrames)
    return Malformed("frames needs a whole number from 0 to " + std::to_string(kMaxFrames));
  // Closing the window breaks off the loop, and Run then ends the script.
  for (long i = 0; i < *n && host_.Running(); ++i) host_.RunFrame(*dt);
  return -1;
}

int ScriptRunner::Seconds(const Args& a) {
  auto dt = FrameTime(a, 1);
  if (!dt) return 2;
  auto s = platform::ParseNumber<double>(a[0]);
  // NaN fails the first comparison and infinity the second, so the conversion to long below stays
  // in range.
  if (!s || !(*s >= 0) || *s / *dt > static_cast<double>(kMaxFrames))
    return Malformed("seconds needs a number from 0 that takes at most " + std::to_string(kMaxFrames) + " frames");
  // Counted in frames, so the end never depends on sums that stop growing.
  auto frames = static_cast<long>(std::ceil(*s / *dt));
  // Rounding up means at least the asked time passes: "seconds 1 0.3" gives 1 / 0.3 = 3.33, so 4
  // frames and 1.2 seconds of game time.
  for (long i = 0; i < frames && host_.Running(); ++i) host_.RunFrame(*dt);
  return -1;
}

int ScriptRunner::Clock(const Args& a) {
  // A leading sign selects a relative move, and a minus moves the clock back. Anything else must
  // be the date and the time as two words.
  if (a.size() == 1 && (a[0][0] == '+' || a[0][0] == '-')) {
    auto s = platform::ParseNumber<double>(a[0]);
    if (!s || !std::isfinite(*s)) return Malformed("clock +SECONDS needs a number");
    // The target is worked out and checked before the clock is touched, so a refused line does not
    // move it.
    double to = platform::ToSeconds(Env().clock->Now()) + *s;
    if (!(to >= platform::kFirstSecond && to <= platform::kLastSecond))
      return Malformed("clock +SECONDS must keep the date within the years 1 to 9999");
    Env().clock->Advance(*s);
    return -1;
  }
  if (a.size() != 2) return Malformed("clock takes YYYY-MM-DD HH:MM:SS or +SECONDS");
  auto t = platform::ParseDateTime((a[0] + " " + a[1]).c_str());
  if (!t) return Malformed("clock needs a valid date and time YYYY-MM-DD HH:MM:SS");
  Env().clock->Set(*t);
  return -1;
}

// ---- Input and events -----------------------------------------------------------------------

int ScriptRunner::Press(const Args& a) {
  GameObject* o = Resolve(a[0]);
  // A missing object is a failure, code 1, and not a malformed line, since whether it exists
  // depends on the state of the game at that moment.
  if (!o) return Fail("no active object \"" + a[0] + "\"");
  if (!o->button) return Fail("\"" + a[0] + "\" is not a button");
  return RunBindings(o->button->onClick);
}

int ScriptRunner::PointerEvent(const Args& a) {
  GameObject* o = Resolve(a[0]);
  if (!o) return Fail("no active object \"" + a[0] + "\"");
  if (!o->pointer) return Fail("\"" + a[0] + "\" has no pointer handlers");
  auto& p = *o->pointer;
  const std::string& c = command_;
  // The table sends only four names here, so the last branch stands for "exit".
  return RunBindings(c == "down" ? p.onDown : c == "up" ? p.onUp : c == "enter" ? p.onEnter : p.onExit);
}

int ScriptRunner::Pointer(const Args& a) {
  // Both numbers are parsed before either is stored, so a bad Y does not leave a new X behind.
  auto x = platform::ParseNumber<double>(a[0]), y = platform::ParseNumber<double>(a[1]);
  if (!x || !y) return Malformed("pointer takes two numbers");
  Env().input.touchX = *x;
  Env().input.touchY = *y;
  return -1;
}

int ScriptRunner::Focus(const Args& a) {
  auto b = platform::Codec<bool>::Parse(a[0]);
  if (!b) return Malformed("focus takes true or false");
  driver_.Focus(*b);
  return -1;
}

int ScriptRunner::Quit(const Args&) {
  driver_.Quit();
  // Zero ends the script with success; lines after "quit" are not run.
  return 0;
}

int ScriptRunner::Advert(const Args& a) {
  // The cast gives null when the game runs with another kind of advert service, and every advert
  // line then fails.
  auto* ads = dynamic_cast<platform::ScriptableAdverts*>(Env().adverts.get());
  if (!ads) return Fail("this game's advert service is not driven by the script");
  // The word count keeps the two forms apart: "advert result ready true" has three words and sets
  // a placement called result, while "advert result finished" has two and ends the showing advert.
  if (a.size() == 3 && a[1] == "ready") {
    auto b = platform::Codec<bool>::Parse(a[2]);
    if (!b) return Malformed("advert PLACEMENT ready takes true or false");
    ads->SetReady(a[0], *b);
    return -1;
  }
  if (a.size() == 2 && a[0] == "result") {
    static const std::pair<const char*, platform::AdvertResult> results[] = {
        {"finished", platform::AdvertResult::Finished},
        {"skipped", platform::AdvertResult::Skipped},
        {"failed", platform::AdvertResult::Failed}};
    for (auto& [word, result] : results) {
      if (a[1] != word) continue;
      if (!ads->Finish(result)) return Fail("no advert is showing");
      return -1;
    }
    return Malformed("advert result takes finished, skipped or failed");
  }
  return Malformed("advert PLACEMENT ready true/false, or advert result finished/skipped/failed");
}

// ---- The registry ---------------------------------------------------------------------------

int ScriptRunner::Call(const Args& a) {
  auto& reg = Registry::Instance();
  if (!reg.HasOp(a[0])) return Malformed("unknown operation \"" + a[0] + "\"");
  bool text = reg.TakesText(a[0]);
  // An operation that takes text is given an empty one when the line has none, so it is called
  // with an argument either way.
  bool hasArg = text || a.size() > 1;
  std::string arg = a.size() > 1 ? a[1] : "";
  // The argument arrives as the unsplit rest of the line, so "1 2" would reach a non-text
  // operation as one value; a trailing blank is refused for the same reason.
  if (!text && hasArg && arg.find_first_of(" \t") != std::string::npos) return Malformed("call takes one argument");
  if (Status s = reg.CheckBinding(a[0], arg, hasArg); !s) return Malformed(s.Error());
  if (Status s = reg.Call(a[0], arg, hasArg); !s) return Fail(s.Error());
  return -1;
}

int ScriptRunner::Set(const Args& a) {
  auto& reg = Registry::Instance();
  if (!reg.HasField(a[0])) return Malformed("unknown field \"" + a[0] + "\"");
  if (Status s = reg.SetField(a[0], a[1]); !s) return Malformed(s.Error());
  return -1;
}

// ---- Checks and output ----------------------------------------------------------------------

int ScriptRunner::ExpectText(const Args& a) {
  std::string want = a.size() > 1 ? a[1] : "";
  GameObject* o = Resolve(a[0]);
  if (!o) return Fail("expected text of \"" + a[0] + "\", got no active object");
  if (!o->text) return Fail("expected text of \"" + a[0] + "\", got an object without a label");
  if (o->text->text != want) return Fail("expected \"" + want + "\", got \"" + o->text->text + "\"");
  return -1;
}

int ScriptRunner::ExpectField(const Args& a) {
  auto& reg = Registry::Instance();
  if (!reg.HasField(a[0])) return Malformed("unknown field \"" + a[0] + "\"");
  bool equal = false;
  std::string seen;
  // A failed status means the comparison could not be made and gives code 2; a value that merely
  // differs gives code 1 and shows what was seen.
  if (Status s = reg.CompareField(a[0], a[1], equal, seen); !s) return Malformed(s.Error());
  if (!equal) return Fail("expected " + a[0] + " " + a[1] + ", got " + seen);
  return -1;
}

int ScriptRunner::ExpectExists(const Args& a) {
  bool found = Resolve(a[0]) != nullptr;
  if (command_ == "expect exists" && !found) return Fail("expected \"" + a[0] + "\" to exist, got none");
  if (command_ == "expect absent" && found) return Fail("expected \"" + a[0] + "\" to be absent, got one");
  return -1;
}

int ScriptRunner::ExpectChildren(const Args& a) {
  // The count is checked before the object is looked up, so a malformed line is reported as such
  // even when the object is missing.
  auto n = platform::ParseNumber<int>(a[1]);
  if (!n) return Malformed("expect children needs a whole number");
  GameObject* o = Resolve(a[0]);
  if (!o) return Fail("expected children of \"" + a[0] + "\", got no active object");
  if (o->ChildCount() != *n)
    return Fail("expected " + std::to_string(*n) + " children of \"" + a[0] + "\", got " +
                std::to_string(o->ChildCount()));
  return -1;
}

int ScriptRunner::ExpectAudio(const Args& a) {
  std::string seen;
  if (!DescribeAudio(a[0], seen)) return Fail("no active audio player \"" + a[0] + "\"");
  if (seen != a[1]) return Fail("expected " + a[0] + " " + a[1] + ", got " + seen);
  return -1;
}

// Receives the words after "expect": "expect foo" is told that a name is missing, and "expect foo
// bar" that foo is unknown.
int ScriptRunner::ExpectUnknown(const Args& a) {
  if (a.size() < 2) return Malformed("expect needs a kind and a name");
  return Malformed("unknown expectation \"" + a[0] + "\"");
}

int ScriptRunner::PrintText(const Args& a) {
  GameObject* o = Resolve(a[0]);
  if (!o || !o->text) return Fail("no active label \"" + a[0] + "\"");
  out_ << o->text->text << "\n";
  return -1;
}

int ScriptRunner::PrintField(const Args& a) {
  std::string v;
  if (Status s = Registry::Instance().GetField(a[0], v); !s) return Malformed(s.Error());
  out_ << v << "\n";
  return -1;
}

int ScriptRunner::PrintPref(const Args& a) {
  out_ << Env().prefs->Describe(a[0]) << "\n";
  return -1;
}

int ScriptRunner::PrintAudio(const Args& a) {
  std::string seen;
  if (!DescribeAudio(a[0], seen)) return Fail("no active audio player \"" + a[0] + "\"");
  out_ << seen << "\n";
  return -1;
}

int ScriptRunner::PrintLink(const Args&) {
  out_ << Env().links->LastOpened() << "\n";
  return -1;
}

int ScriptRunner::PrintUnknown(const Args&) {
  return Malformed("print takes text NAME, field Class.Field, pref KEY, audio PLAYER or link");
}

int ScriptRunner::Screenshot(const Args& a) {
  // HeadlessHost keeps the base class's refusal, so without a window this line ends the script
  // with code 1.
  if (Status s = host_.Screenshot(a[0]); !s) return Fail(s.Error());
  return -1;
}
